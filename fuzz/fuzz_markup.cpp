// Fuzz target: arbitrary bytes as an item's markup, read into an area, written
// and read again. What the writer makes of a styled text must read back to the
// same styled text: equal bytes, flags, addresses and colours as far as the
// three written digits hold them. Since nothing in markup is escaped, this
// holds for texts in which no tag stands as literal text; the first pass may
// still leave such text, from tags that were put together out of pieces. A
// link without an address is written as its plain name, so it is left out too.
#include "tests/editor/styled_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool holdsEmptyLink(const styledBuffer& area) {
    for (unsigned char s : area.styleBytes) {
        auto link = area.links.find(s & MT_INDEX_MASK);
        if ((s & MT_INDEX_MASK) && link != area.links.end() && link->second.empty()) return true;
    }
    return false;
}

const char* const TAG_STARTS[] = {"<b>", "<u>", "<s>", "</b>", "</u>", "</s>", "</span>", "<span style=", "<a href="};

bool holdsLiteralTags(const std::string& text) {
    for (const char* tag : TAG_STARTS)
        if (text.find(tag) != std::string::npos) return true;
    return false;
}

// The value a byte's index stands for, with colours cut to what markup writes.
std::string valueOf(const styledBuffer& area, unsigned char style) {
    int index = style & MT_INDEX_MASK;
    if (!index) return "";
    auto link = area.links.find(index);
    if (link != area.links.end()) return "a=" + std::string(link->second.text(), link->second.length());
    return std::string(area.backColourStyle[index] ? "bg" : "fg") + hex6(area.styleColour(index) & 0xF0F0F0);
}

bool sameStyledText(const styledBuffer& a, const styledBuffer& b) {
    if (a.text != b.text) return false;
    for (size_t i = 0; i < a.text.size(); i++) {
        unsigned char s = a.styleBytes[i], t = b.styleBytes[i];
        if ((s & ~MT_INDEX_MASK) != (t & ~MT_INDEX_MASK) || valueOf(a, s) != valueOf(b, t)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= (size_t)MT_MARKUP_LIMIT) return 0;
    FXString markup(reinterpret_cast<const FXchar*>(data), (FXint)size);

    styledBuffer read;
    read.setMarkup(markup);
    FXString written = read.getMarkup(0);

    // The reader proper, without the blank bold pair that showing an item drops.
    FXchar styles[MT_MARKUP_LIMIT];
    auto readInto = [&styles](styledBuffer& area, const FXString& text) {
        FXString plain = area.parseMarkup(text.text(), styles);
        area.setContent(std::string(plain.text(), plain.length()), std::string(styles, plain.length()));
    };
    if (written.length() < MT_MARKUP_LIMIT) {
        styledBuffer styled, reread;
        readInto(styled, written);
        FXString rewritten = styled.getMarkup(0);
        if (rewritten.length() < MT_MARKUP_LIMIT) {
            readInto(reread, rewritten);
            if (!holdsLiteralTags(styled.text) && !holdsEmptyLink(styled) && !sameStyledText(styled, reread)) abort();
        }
    }

    // Markup pasted into an area that already holds styled text.
    std::string asText(markup.text(), markup.length());
    FXString plain = read.parseMarkup(asText.c_str(), styles);
    for (FXint i = 0; i < plain.length(); i++) {
        FXint index = styles[i] & MT_INDEX_MASK;
        if (index && read.styleColour(index) == 0) abort();
    }
    for (FXint pos = 0; pos <= (FXint)read.text.size(); pos += 1 + pos / 8) {
        read.linkAtPos(pos);
        read.linkUrlAt(pos);
        read.styleRunText(pos);
    }
    return 0;
}
