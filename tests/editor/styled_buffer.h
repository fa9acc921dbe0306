// The styled text model over a plain buffer, standing in for the text widget:
// the tests, the fuzz target and the benchmark read and write markup through it.
#pragma once
#include "editor/styled_text.h"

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
