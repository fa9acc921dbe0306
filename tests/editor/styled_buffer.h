// The styled text model over a plain buffer, standing in for the text widget:
// the tests, the fuzz target and the benchmark read and write markup through it.
#pragma once
#include "editor/styled_text.h"

#include <cstdio>
#include <string>

class styledBuffer : public styledText {
public:
    std::string text;        // the content's bytes
    std::string styleBytes;  // one style byte per content byte
    FXColor textColour;      // the widget's text colour
    FXColor backColour;      // the widget's background colour
    FXint lastMalformed;     // malformed bytes left out by the last setMarkup

    explicit styledBuffer(FXColor text = 0xFF000000, FXColor back = 0xFFFFFFFF)
        : textColour(text), backColour(back), lastMalformed(0) {
        initStyles({text, back, 0xFFFFFFFF, 0xFF800000, 0xFF0000FF, 0xFF00FFFF, 0xFFEEEEEE});
    }

    void setContent(const std::string& bytes, const std::string& styles) {
        text = bytes;
        styleBytes = styles;
        styleBytes.resize(text.size(), '\0');
    }

protected:
    void contentView(const FXchar*& t, const FXuchar*& s, FXint& length) const override {
        t = text.data();
        s = reinterpret_cast<const FXuchar*>(styleBytes.data());
        length = (FXint)text.size();
    }
    FXColor contentTextColor() const override { return textColour; }
    FXColor contentBackColor() const override { return backColour; }
    void replaceContent(const FXString& t, const FXString& s, FXint malformed) override {
        text.assign(t.text(), t.length());
        styleBytes.assign(s.text(), s.length());
        lastMalformed = malformed;
    }
};

inline std::string hex6(FXColor c) {
    char buf[8];
    snprintf(buf, sizeof(buf), "%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

// What a byte looks like, by value rather than by index: "B U S" flags, then
// the colour ("fg"/"bg" and its digits) or the link ("a=" and its address).
inline std::string lookOf(const styledBuffer& area, unsigned char style) {
    std::string look;
    if (style & MT_BOLD) look += "B";
    if (style & MT_UNDERLINE) look += look.empty() ? "U" : " U";
    if (style & MT_STRIKEOUT) look += look.empty() ? "S" : " S";
    int index = style & MT_INDEX_MASK;
    if (!index) return look;
    if (!look.empty()) look += ";";
    auto link = area.links.find(index);
    if (link != area.links.end()) return look + "a=" + std::string(link->second.text(), link->second.length());
    return look + (area.backColourStyle[index] ? "bg" : "fg") + hex6(area.styleColour(index));
}

// The content as plain runs and "{text:look}" runs.
inline std::string describeStyled(const styledBuffer& area) {
    std::string out;
    for (size_t i = 0; i < area.text.size();) {
        std::string look = lookOf(area, area.styleBytes[i]);
        size_t j = i;
        while (j < area.text.size() && lookOf(area, area.styleBytes[j]) == look) j++;
        std::string run = area.text.substr(i, j - i);
        out += look.empty() ? run : "{" + run + ":" + look + "}";
        i = j;
    }
    return out;
}
