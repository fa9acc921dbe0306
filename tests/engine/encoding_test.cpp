// Encoding detection and the temporary UTF-8 copies.
#include "engine/encoding.h"
#include "file_fixture.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct EncodingDir : ::testing::Test {
    TempDir tmp;
    const std::string dir = tmp.path();
    std::string put(const std::string& name, const std::string& bytes) {
        write_file(tmp.file(name), bytes);
        return tmp.file(name);
    }
    static std::string slurp(const std::string& p) { return read_file(p); }
    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }
};

const std::string kPolish = "Zażółć gęślą jaźń\tĄĆĘŁŃÓŚŹŻ\n";

std::string utf16(const std::u32string& text, bool little) {
    std::string out;
    auto unit = [&](unsigned u) {
        out += little ? (char)(u & 0xFF) : (char)(u >> 8);
        out += little ? (char)(u >> 8) : (char)(u & 0xFF);
    };
    for (char32_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::string utf32(const std::u32string& text, bool little) {
    std::string out;
    for (char32_t c : text)
        for (int i = 0; i < 4; i++) out += (char)(c >> (8 * (little ? i : 3 - i)));
    return out;
}

const std::u32string kPolish32 = U"\uFEFFZażółć gęślą jaźń\tĄĆĘŁŃÓŚŹŻ\n";

}  // namespace

TEST_F(EncodingDir, DetectionTable) {
    struct { const char* name; std::string bytes; int code; } cases[] = {
        {"utf8.txt", kPolish, ENC_UTF8},
        {"utf8bom.txt", "\xEF\xBB\xBF" + kPolish, ENC_UTF8_BOM},
        {"utf16be.txt", utf16(kPolish32, false), ENC_UTF16BE},
        {"utf16le.txt", utf16(kPolish32, true), ENC_UTF16LE},
        {"utf32be.txt", utf32(kPolish32, false), ENC_UTF32BE},
        {"utf32le.txt", utf32(kPolish32, true), ENC_UTF32LE},  // its mark starts like UTF-16LE's
        {"empty.txt", "", ENC_UTF8},
        {"short.txt", "\xC5\xBC\n", ENC_UTF8},                  // three bytes: no mark test
        {"short_mark.txt", "\xFF\xFE", ENC_UNKNOWN},            // two bytes are no mark
        {"cp1250.txt", "m\xB9ka \xF3sma, m\xB9\xBF \xF3smy \xB9\xF3\n", ENC_CP1250},
        {"iso.txt", "m\xB1ka \xF3sma, m\xB1\xBF \xF3smy \xB1\xF3\n", ENC_ISO8859_2},
        {"latin1.txt", "caf\xE9\n", ENC_UNKNOWN},
        {"mixed.txt", "\xB9\xB1\xF3\xF3\n", ENC_UNKNOWN},        // letters of both pages at once
        {"cp1250_undefined.txt", "\xB9\xF3\xF3\x81\n", ENC_UNKNOWN},
        {"iso_c1.txt", "\xB1\xF3\xF3\x85\n", ENC_UNKNOWN},
        {"few_common.txt", "\xB9\xB9\xB9\x9C\n", ENC_UNKNOWN},  // Windows-only letters outnumber the shared ones
        {"lone_continuation.txt", "abc\x80", ENC_UNKNOWN},
        // Only sequences that are well formed make a file UTF-8.
        {"four_bytes.txt", "smile \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\n", ENC_UTF8},
        {"bad_continuation.txt", "\xC3\x41xyz", ENC_UNKNOWN},
        {"overlong_two.txt", "\xC0\xAFxyz", ENC_UNKNOWN},
        {"overlong_three.txt", "\xE0\x80\xAFxyz", ENC_UNKNOWN},
        {"overlong_four.txt", "\xF0\x80\x80\xAFxyz", ENC_UNKNOWN},
        {"surrogate.txt", "\xED\xA0\x80xyz", ENC_UNKNOWN},
        {"above_unicode.txt", "\xF4\x90\x80\x80xyz", ENC_UNKNOWN},
        {"five_bytes.txt", "\xF8\x88\x80\x80\x80xyz", ENC_UNKNOWN},
        // Polish text whose only letters are \u00F3, \u0144, \u0107 and \u0119: their
        // bytes are alike in both code pages, and a letter followed by other
        // letters once passed for UTF-8.
        {"cp1250_common_letters.txt", "\xF3smy dzie\xF1 pi\xEA\xE6 \xF3smych\n", ENC_UNKNOWN},
        {"iso_common_letters.txt", "Pi\xEA\xE6 \xF3semek, cie\xF1 b\xEA" "dzie\n", ENC_UNKNOWN},
    };
    for (auto& c : cases) EXPECT_EQ(detect_text_encoding(put(c.name, c.bytes).c_str()), c.code) << c.name;
    EXPECT_EQ(detect_text_encoding((dir + "/missing.txt").c_str()), ENC_UTF8);
}

TEST_F(EncodingDir, CopiesAreUtf8AndGoAwayAfterTheRead) {
    const std::string expect = "\xEF\xBB\xBF" + kPolish;  // the converted mark stays for the readers to drop
    struct { const char* name; std::string bytes; } cases[] = {
        {"u16be", utf16(kPolish32, false)},
        {"u16le", utf16(kPolish32, true)},
        {"u32be", utf32(kPolish32, false)},
        {"u32le", utf32(kPolish32, true)},
    };
    const std::string tmp = dir + "/import.tmp";
    for (auto& c : cases) {
        std::string src = put(c.name, c.bytes);
        {
            utf8File f(src.c_str(), tmp.c_str());
            EXPECT_TRUE(f.isTemporary) << c.name;
            EXPECT_EQ(f.path, tmp);
            EXPECT_EQ(slurp(f.path), expect) << c.name;
        }
        EXPECT_FALSE(exists(tmp)) << c.name;
        EXPECT_TRUE(exists(src));
    }

    for (const char* bytes : {"plain UTF-8 \xC5\xBC\n", "\xEF\xBB\xBFwith mark\n"}) {
        std::string src = put("in_place.txt", bytes);
        {
            utf8File f(src.c_str(), tmp.c_str());
            EXPECT_FALSE(f.isTemporary);
            EXPECT_EQ(f.path, src);
        }
        EXPECT_TRUE(exists(src));
        EXPECT_FALSE(exists(tmp));
    }

    std::string latin = put("latin.txt", "caf\xE9\n");
    utf8File unknown(latin.c_str(), tmp.c_str());
    EXPECT_TRUE(unknown.path.empty());
    EXPECT_FALSE(unknown.isTemporary);
    EXPECT_FALSE(exists(tmp));
}

TEST_F(EncodingDir, PolishLettersOfBothCodePages) {
    const std::string letters = "ĄąĆćĘęŁłŃńÓóŚśŹźŻż";
    const std::string cp1250 = "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
    const std::string iso = "\xA1\xB1\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\xA6\xB6\xAC\xBC\xAF\xBF";
    const std::string out = dir + "/out.txt";
    // Longer than one 128-byte block, so block seams are crossed too.
    std::string win, is, expect;
    for (int i = 0; i < 20; i++) {
        win += cp1250 + "\n";
        is += iso + "\n";
        expect += letters + "\n";
    }
    ASSERT_EQ(convert_to_utf8(out.c_str(), put("w.txt", win).c_str(), ENC_CP1250), 0);
    EXPECT_EQ(slurp(out), expect);
    ASSERT_EQ(convert_to_utf8(out.c_str(), put("i.txt", is).c_str(), ENC_ISO8859_2), 0);
    EXPECT_EQ(slurp(out), expect);
    EXPECT_EQ(convert_to_utf8(out.c_str(), (dir + "/missing").c_str(), ENC_CP1250), 1);
    EXPECT_EQ(convert_to_utf8(out.c_str(), put("x.txt", "x").c_str(), ENC_UTF8), 1);
}

TEST_F(EncodingDir, SurrogatePairAcrossABlockSeamAndBrokenUnits) {
    // Mark + 62 letters fill 126 bytes: the pair occupies bytes 126-129.
    std::u32string text = U"\uFEFF" + std::u32string(62, U'a') + U"\U0001F600b";
    const std::string out = dir + "/out.txt";
    ASSERT_EQ(convert_to_utf8(out.c_str(), put("pair.txt", utf16(text, true)).c_str(), ENC_UTF16LE), 0);
    EXPECT_EQ(slurp(out), "\xEF\xBB\xBF" + std::string(62, 'a') + "\xF0\x9F\x98\x80" "b");

    // A lone low surrogate and a trailing odd byte become replacement characters.
    std::string broken = utf16(U"\uFEFFx", true) + std::string("\x00\xDC", 2) + utf16(U"y", true) + "z";
    ASSERT_EQ(convert_to_utf8(out.c_str(), put("broken.txt", broken).c_str(), ENC_UTF16LE), 0);
    EXPECT_EQ(slurp(out), "\xEF\xBB\xBFx\xEF\xBF\xBDy\xEF\xBF\xBD");
}
