// A GIF file whose image declares another size than its screen, and whose
// data ends after its first bytes, as a damaged or hostile file's do: the
// toolkit's reader fills the rest of the image it allocated.
#pragma once
#include <string>

inline std::string gifDeclaring(int screenW, int screenH, int w, int h) {
    auto le16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    return "GIF89a" + le16(screenW) + le16(screenH) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) + "," + le16(0) +
           le16(0) + le16(w) + le16(h) + std::string("\0\x02\x02\x44\x01\0;", 7);
}
