// Encoding detection, a part at a time as in one go, and the reading of a
// file opened once as UTF-8, converted as it is read.
#include "engine/encoding.h"
#include "file_fixture.h"
#include <gtest/gtest.h>

#include "engine/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iconv.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A text of Windows-1250's letters with one byte that code page leaves
// undefined is never read as Windows-1250: 0x81, 0x88, 0x90 and 0x98 tell
// the detection it is not that page; 0x83 tells it nothing, and the reading
// fails on its line.
TEST_F(EncodingDir, EveryUndefinedWindows1250ByteKeepsTheTextFromBeingReadAsIt) {
    const std::string letters = "m\xB9ka \xF3sma, m\xB9\xBF \xF3smy \xB9\xF3\n";
    ASSERT_EQ(detect_text_encoding(put("clean.txt", letters).c_str()), ENC_CP1250);
    struct {
        unsigned char byte;
        int detected;
    } rows[] = {{0x81, ENC_UNKNOWN}, {0x83, ENC_CP1250}, {0x88, ENC_UNKNOWN}, {0x90, ENC_UNKNOWN}, {0x98, ENC_UNKNOWN}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << (int)row.byte);
        text_file file(put("undefined.txt", letters + "dwa " + (char)row.byte + " trzy\n" + letters).c_str());
        file.detect_encoding(SIZE_MAX);
        EXPECT_EQ(file.encoding(), row.detected);
        if (row.detected == ENC_UNKNOWN) {
            EXPECT_FALSE(file.convertible());
            continue;
        }
        text_reading reading(file);
        char buf[256];
        while (reading.read(buf, sizeof buf) > 0) {
        }
        EXPECT_EQ(reading.failed(), EILSEQ);
        EXPECT_EQ(file.invalid_line(), 2u);
    }
}

// The file's text as UTF-8 through a stream, read a few bytes at a time and
// once more after a rewind; empty when it cannot be read.
std::string textOf(text_file& file) {
    FILE* f = file.open_stream();
    if (!f) return "";
    std::string first, again;
    char buf[7];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) first.append(buf, n);
    rewind(f);
    for (int c; (c = fgetc(f)) != EOF;) again += (char)c;
    close_read_stream(f, file.path().c_str());
    EXPECT_EQ(first, again) << "the text after a rewind";
    return first;
}

// The names in a folder.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

// Every encoding is read as UTF-8 from the one file, however often: other
// encodings converted as they are read, with nothing written anywhere (the
// folder of the file, where copies went, holds what it held).
TEST_F(EncodingDir, TextsAreReadAsUtf8WithNoCopyWritten) {
    const std::string expect = "\xEF\xBB\xBF" + kPolish;  // the converted mark stays for the readers to drop
    struct { const char* name; std::string bytes; int encoding; std::string text; } cases[] = {
        {"u16be", utf16(kPolish32, false), ENC_UTF16BE, expect},
        {"u16le", utf16(kPolish32, true), ENC_UTF16LE, expect},
        {"u32be", utf32(kPolish32, false), ENC_UTF32BE, expect},
        {"u32le", utf32(kPolish32, true), ENC_UTF32LE, expect},
        {"plain", "plain UTF-8 \xC5\xBC\n", ENC_UTF8, "plain UTF-8 \xC5\xBC\n"},
        {"marked", "\xEF\xBB\xBFwith mark\n", ENC_UTF8_BOM, "\xEF\xBB\xBFwith mark\n"},
    };
    for (auto& c : cases) {
        const std::string src = put(c.name, c.bytes);
        const std::set<std::string> before = namesIn(dir);
        text_file file(src.c_str());
        ASSERT_TRUE(file.opened()) << c.name;
        EXPECT_TRUE(file.detect_encoding(SIZE_MAX));
        EXPECT_EQ(file.encoding(), c.encoding) << c.name;
        EXPECT_TRUE(file.convertible()) << c.name;
        EXPECT_EQ(textOf(file), c.text) << c.name;
        EXPECT_EQ(file.utf8_size(), c.encoding <= ENC_UTF8_BOM ? c.bytes.size() : 0u) << c.name;
        EXPECT_EQ(namesIn(dir), before) << c.name;
        EXPECT_EQ(file.read_errno(), 0);
    }

    text_file latin(put("latin.txt", "caf\xE9\n").c_str());
    latin.detect_encoding(SIZE_MAX);
    EXPECT_EQ(latin.encoding(), ENC_UNKNOWN);
    EXPECT_FALSE(latin.convertible());
    EXPECT_EQ(latin.open_stream(), nullptr);

    // Only a regular file is opened, and a pipe's opening waits on no writer.
    text_file missing((dir + "/missing.txt").c_str());
    EXPECT_FALSE(missing.opened());
    EXPECT_EQ(missing.open_errno(), ENOENT);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    for (const std::string& other : {dir + "/pipe", dir, std::string("/dev/null")}) {
        text_file file(other.c_str());
        EXPECT_FALSE(file.opened()) << other;
        EXPECT_EQ(file.open_errno(), 0) << other;
        EXPECT_STREQ(file.why_unreadable(), "not a regular file");
        EXPECT_EQ(file.open_stream(), nullptr);
    }
}

// The file read as it is at its opening, whatever its name comes to mean.
TEST_F(EncodingDir, TheFileOpenedIsTheFileRead) {
    const std::string path = put("chosen.txt", utf16(kPolish32, true));
    text_file file(path.c_str());
    ASSERT_EQ(rename(path.c_str(), (dir + "/moved.txt").c_str()), 0);
    put("chosen.txt", "another file\n");
    file.detect_encoding(SIZE_MAX);
    EXPECT_EQ(file.encoding(), ENC_UTF16LE);
    EXPECT_EQ(textOf(file), "\xEF\xBB\xBF" + kPolish);
}

// A read that fails ends the text there and is told, in the detection and
// in a reading: a text read in part is never taken for the file.
TEST_F(EncodingDir, AFailedReadIsTold) {
    std::string big;
    while (big.size() < 300000) big += kPolish;
    for (const std::string& bytes : {big, utf16(U"\uFEFF" + std::u32string(150000, U'ż'), true)}) {
        const std::string path = put("big.txt", bytes);
        text_file_read_fault = [](size_t offset) { return offset >= 100000 ? EIO : 0; };
        text_file file(path.c_str());
        file.detect_encoding(SIZE_MAX);
        if (file.encoding() == ENC_UTF8) {
            EXPECT_EQ(file.read_errno(), EIO) << "the UTF-8 test reads the whole file";
            continue;
        }
        EXPECT_EQ(file.read_errno(), 0) << "the mark alone tells UTF-16";
        text_reading reading(file);
        std::string text;
        char buf[4096];
        for (size_t n; (n = reading.read(buf, sizeof buf)) > 0;) text.append(buf, n);
        EXPECT_EQ(reading.failed(), EIO);
        EXPECT_EQ(file.read_errno(), EIO);
        EXPECT_LT(text.size(), 200000u) << "the text of the reads before the failure";
        FILE* f = file.open_stream();
        ASSERT_NE(f, nullptr);
        while (fgetc(f) != EOF) {
        }
        EXPECT_TRUE(ferror(f)) << "the stream tells the failure";
        close_read_stream(f, path.c_str());
    }
    text_file_read_fault = nullptr;
}

TEST_F(EncodingDir, PolishLettersOfBothCodePages) {
    const std::string letters = "ĄąĆćĘęŁłŃńÓóŚśŹźŻż";
    const std::string cp1250 = "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
    const std::string iso = "\xA1\xB1\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\xA6\xB6\xAC\xBC\xAF\xBF";
    std::string win, is, expect;
    for (int i = 0; i < 20; i++) {
        win += cp1250 + "\n";
        is += iso + "\n";
        expect += letters + "\n";
    }
    text_file w(put("w.txt", win).c_str()), i(put("i.txt", is).c_str());
    w.detect_encoding(SIZE_MAX);
    i.detect_encoding(SIZE_MAX);
    EXPECT_EQ(w.encoding(), ENC_CP1250);
    EXPECT_EQ(i.encoding(), ENC_ISO8859_2);
    EXPECT_EQ(textOf(w), expect);
    EXPECT_EQ(textOf(i), expect);
}

TEST_F(EncodingDir, SurrogatePairAcrossABlockSeam) {
    // The mark and 32,767 letters fill 65,536 bytes: the pair straddles the
    // first block's end.
    std::u32string text = U"\uFEFF" + std::u32string(32766, U'a') + U"\U0001F600b";
    text_file pair(put("pair.txt", utf16(text, true)).c_str());
    pair.detect_encoding(SIZE_MAX);
    EXPECT_EQ(textOf(pair), "\xEF\xBB\xBF" + std::string(32766, 'a') + "\xF0\x9F\x98\x80" "b");
}

namespace {
// The text in an encoding a text_file reads; the code pages' bytes are
// given as they are.
std::string encoded(int encoding, const std::u32string& text) {
    switch (encoding) {
    case ENC_UTF16BE: return utf16(text, false);
    case ENC_UTF16LE: return utf16(text, true);
    case ENC_UTF32BE: return utf32(text, false);
    case ENC_UTF32LE: return utf32(text, true);
    default: break;
    }
    std::string out;  // UTF-8
    for (char32_t c : text) {
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | c >> 18);
            out += (char)(0x80 | (c >> 12 & 0x3F));
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Every line of a reading, read `bytes` at a time, until it ends.
std::string readAll(text_reading& reading, size_t bytes) {
    std::string text;
    std::vector<char> buf(bytes);
    for (size_t n; (n = reading.read(buf.data(), bytes)) > 0;) text.append(buf.data(), n);
    return text;
}
}  // namespace

// A sequence the encoding does not allow, in each encoding that converts and
// in a UTF-8 text marked as such, ends the reading as a failed read does:
// EILSEQ, on the line it stands (counted across the readings' blocks), with
// no replacement character handed out. The same text without it reads
// whole. A stream over the text tells the failure too.
TEST_F(EncodingDir, AnInvalidSequenceFailsTheReadingNamingItsLine) {
    const std::u32string head = U"\uFEFFpierwszy\ndrugi ż\ntrzeci ", tail = U" wiersz\nczwarty\n";
    std::u32string many = U"\uFEFF";  // 5,000 lines: more than one block of the reading
    for (int i = 0; i < 5000; i++) many += U"wiersz numer " + std::u32string(1, U'0' + i % 10) + U"\n";
    auto be32 = [](uint32_t v) { return utf32(std::u32string(1, (char32_t)v), false); };
    auto le32 = [](uint32_t v) { return utf32(std::u32string(1, (char32_t)v), true); };
    const std::string cpHead = "m\xB9ka \xF3sma\nm\xB9\xBF \xF3smy\n\xB9\xF3 ", cpTail = " koniec\n";
    struct Row {
        const char* name;
        int encoding;
        std::string before, fault, after;
        size_t line;  // where the fault stands
    };
    // The fault between the third line's words, or after the whole text.
    auto between = [&](const char* name, int encoding, const std::string& fault) -> Row {
        return {name, encoding, encoded(encoding, head), fault, encoded(encoding, tail), 3};
    };
    auto atTheEnd = [&](const char* name, int encoding, const std::string& fault) -> Row {
        return {name, encoding, encoded(encoding, head + tail), fault, "", 5};
    };
    const Row rows[] = {
        between("UTF-16LE lone low surrogate", ENC_UTF16LE, std::string("\x00\xDC", 2)),
        between("UTF-16LE lone high surrogate", ENC_UTF16LE, std::string("\x00\xD8", 2)),
        between("UTF-16LE reversed surrogates", ENC_UTF16LE, std::string("\x00\xDC\x00\xD8", 4)),
        {"UTF-16LE high surrogate at the end", ENC_UTF16LE, encoded(ENC_UTF16LE, head), "\x3D\xD8", "", 3},
        atTheEnd("UTF-16LE odd trailing byte", ENC_UTF16LE, "z"),
        {"UTF-16LE far into the file", ENC_UTF16LE, encoded(ENC_UTF16LE, many), std::string("\x00\xDC", 2),
         encoded(ENC_UTF16LE, U"x\n"), 5001},
        between("UTF-16BE lone high surrogate", ENC_UTF16BE, "\xD8\x3D"),
        between("UTF-16BE reversed surrogates", ENC_UTF16BE, std::string("\xDE\x00\xD8\x3D", 4)),
        atTheEnd("UTF-16BE odd trailing byte", ENC_UTF16BE, "z"),
        between("UTF-32LE beyond Unicode", ENC_UTF32LE, le32(0x110000)),
        between("UTF-32LE surrogate", ENC_UTF32LE, le32(0xD800)),
        atTheEnd("UTF-32LE trailing bytes", ENC_UTF32LE, "ab"),
        between("UTF-32BE beyond Unicode", ENC_UTF32BE, be32(0xFFFFFFFF)),
        between("UTF-32BE surrogate", ENC_UTF32BE, be32(0xDFFF)),
        atTheEnd("UTF-32BE trailing bytes", ENC_UTF32BE, "abc"),
        // 0x83 is undefined in Windows-1250, yet tells nothing against it.
        {"Windows-1250 undefined byte", ENC_CP1250, cpHead, "\x83", cpTail, 3},
        between("marked UTF-8 bad continuation", ENC_UTF8_BOM, "\xC3"),
        between("marked UTF-8 lone continuation", ENC_UTF8_BOM, "\x80"),
        between("marked UTF-8 overlong", ENC_UTF8_BOM, "\xC0\xAF"),
        between("marked UTF-8 surrogate", ENC_UTF8_BOM, "\xED\xA0\x80"),
        between("marked UTF-8 beyond Unicode", ENC_UTF8_BOM, "\xF4\x90\x80\x80"),
        {"marked UTF-8 cut at the end", ENC_UTF8_BOM, encoded(ENC_UTF8_BOM, head), "\xC5", "", 3},
        {"marked UTF-8 far into the file", ENC_UTF8_BOM, encoded(ENC_UTF8_BOM, many), "\xFF", "x\n", 5001},
    };
    for (const Row& row : rows) {
        for (size_t bytes : {(size_t)7, (size_t)65536}) {
            const std::string bad = put("bad.txt", row.before + row.fault + row.after);
            text_file file(bad.c_str());
            file.detect_encoding(SIZE_MAX);
            ASSERT_EQ(file.encoding(), row.encoding) << row.name;
            ASSERT_TRUE(file.convertible()) << row.name;
            text_reading reading(file);
            const std::string text = readAll(reading, bytes);
            EXPECT_EQ(reading.failed(), EILSEQ) << row.name << " read " << bytes << " bytes at a time";
            EXPECT_EQ(file.read_errno(), EILSEQ) << row.name;
            EXPECT_EQ(file.invalid_line(), row.line) << row.name << " read " << bytes << " bytes at a time";
            EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << row.name << ": a replacement handed out";

            text_file good(put("good.txt", row.before + row.after).c_str());
            good.detect_encoding(SIZE_MAX);
            text_reading whole(good);
            const std::string all = readAll(whole, bytes);
            EXPECT_EQ(whole.failed(), 0) << row.name << " without its fault";
            EXPECT_EQ(good.invalid_line(), 0u) << row.name;
            EXPECT_EQ(all.compare(0, text.size(), text), 0) << row.name << ": the text before the fault as it is";
        }
        text_file again(put("bad.txt", row.before + row.fault + row.after).c_str());
        again.detect_encoding(SIZE_MAX);
        FILE* f = again.open_stream();
        ASSERT_NE(f, nullptr) << row.name;
        while (fgetc(f) != EOF) {
        }
        EXPECT_TRUE(ferror(f)) << row.name << ": the stream tells the failure";
        close_read_stream(f, again.path().c_str());
    }
    EXPECT_STREQ(encoding_name(ENC_UTF16LE), "UTF-16LE");
    EXPECT_STREQ(encoding_name(ENC_CP1250), "Windows-1250");
    EXPECT_STREQ(encoding_name(ENC_UTF8_BOM), "UTF-8");
}

namespace {
// The one-go detection and conversion the readings a part at a time
// replaced, as they were: the oracle of the differential test below.
namespace before {
// The offset of the first sequence that breaks UTF-8's form; npos when none does.
size_t utf8_break_at(const std::string& data) {
    const unsigned char* b = (const unsigned char*)data.data();
    const size_t size = data.size();
    for (size_t i = 0; i < size;) {
        unsigned char c = b[i];
        if (c < 0x80) {
            i++;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else return i;
        if (size - i < length || b[i + 1] < low || b[i + 1] > high) return i;
        for (size_t k = 2; k < length; k++)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
        i += length;
    }
    return std::string::npos;
}

bool passes_utf8_test(const std::string& data) { return utf8_break_at(data) == std::string::npos; }

int guess_code_page(const std::string& data) {
    bool cp1250_defined = true, no_c1_controls = true;
    long w = 0, iso = 0, common = 0;
    for (unsigned char c : data) {
        if (c == 0x81 || c == 0x88 || c == 0x90 || c == 0x98) cp1250_defined = false;
        if (c >= 0x80 && c <= 0x9F) no_c1_controls = false;
        switch (c) {
            case 0xA5: case 0x8C: case 0x9C: case 0x9F: case 0xB9: case 0x8F: w++; break;
            case 0xA1: case 0xB1: case 0xB6: case 0xBC: case 0xAC: case 0xA6: iso++; break;
            case 0xA3: common += 2; break;
            case 0xF3: case 0xEA: case 0xCA: case 0xB3: case 0xE6: case 0xC6: case 0xF1: case 0xD1: case 0xBF:
                common++;
                break;
            default: break;
        }
    }
    if (cp1250_defined && w > 0 && iso == 0 && 2 * common > w) return ENC_CP1250;
    if (no_c1_controls && iso > 0 && w == 0 && 2 * common > iso) return ENC_ISO8859_2;
    return ENC_UNKNOWN;
}

int detect(const std::string& data) {
    if (data.size() >= 4) {
        const unsigned char* b = (const unsigned char*)data.data();
        if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return ENC_UTF8_BOM;
        if (b[0] == 0xFE && b[1] == 0xFF) return ENC_UTF16BE;
        if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return ENC_UTF32LE;
        if (b[0] == 0xFF && b[1] == 0xFE) return ENC_UTF16LE;
        if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return ENC_UTF32BE;
    }
    if (passes_utf8_test(data)) return ENC_UTF8;
    return guess_code_page(data);
}

// The conversion in blocks of 128 bytes, as the UTF-8 copy was written:
// a sequence the converter cannot read, or one the file's end cuts, became
// U+FFFD.
std::string convert(const std::string& data, int encoding) {
    const char* from;
    size_t unit;
    switch (encoding) {
        case ENC_UTF16BE: from = "UTF-16BE"; unit = 2; break;
        case ENC_UTF16LE: from = "UTF-16LE"; unit = 2; break;
        case ENC_UTF32BE: from = "UTF-32BE"; unit = 4; break;
        case ENC_UTF32LE: from = "UTF-32LE"; unit = 4; break;
        case ENC_ISO8859_2: from = "ISO-8859-2"; unit = 1; break;
        case ENC_CP1250: from = "CP1250"; unit = 1; break;
        default: return data;
    }
    iconv_t cd = iconv_open("UTF-8", from);
    std::string out;
    char inbuf[128 + 8];
    char outbuf[1024];
    size_t pending = 0;
    for (size_t at = 0;;) {
        const size_t got = std::min<size_t>(128, data.size() - at);
        memcpy(inbuf + pending, data.data() + at, got);
        at += got;
        if (got == 0) break;
        char* src = inbuf;
        size_t left = pending + got;
        while (left > 0) {
            char* dst = outbuf;
            size_t room = sizeof outbuf;
            size_t r = iconv(cd, &src, &left, &dst, &room);
            out.append(outbuf, dst - outbuf);
            if (r != (size_t)-1 || errno == E2BIG) continue;
            if (errno == EINVAL) break;
            size_t skip = left < unit ? left : unit;
            src += skip;
            left -= skip;
            out += "\xEF\xBF\xBD";
        }
        memmove(inbuf, src, left);
        pending = left;
    }
    if (pending > 0) out += "\xEF\xBF\xBD";
    iconv_close(cd);
    return out;
}
}  // namespace before

// Where a reading now fails, the one difference from the old readings: the
// line (from 1) of the first sequence the text's encoding does not allow,
// which the old conversion replaced, or which a marked UTF-8 text, read as
// it was, held; 0 when there is none. `converted` is what the old reading gave.
size_t firstInvalidLine(const std::string& data, int encoding, const std::string& converted) {
    size_t at = std::string::npos;
    const std::string* text = &converted;
    if (encoding == ENC_UTF8_BOM) {
        at = before::utf8_break_at(data);
        text = &data;
    } else if (encoding != ENC_UTF8) {
        at = converted.find("\xEF\xBF\xBD");
    }
    if (at == std::string::npos) return 0;
    return (size_t)std::count(text->begin(), text->begin() + at, '\n') + 1;
}

// Random bytes drawn mostly from those that decide: ASCII, lead and
// continuation bytes, the code pages' letters, surrogates' halves, zeros;
// behind a mark of each kind or none, and for the code pages with enough of
// their letters to be recognised now and then.
std::string randomText(std::mt19937& random, int kind) {
    static const unsigned char decisive[] = {'a', ' ', '\n', 0x00, 0x80, 0xBF, 0xC2, 0xC5, 0xDF, 0xE0, 0xED,
                                             0xEF, 0xF0, 0xF4, 0xF5, 0xA0, 0x9F, 0x8F, 0xA5, 0xB9, 0xB1, 0xA3,
                                             0xF3, 0xEA, 0xBF, 0x81, 0x85, 0xD8, 0xDC, 0xDF, 0xFE, 0xFF};
    static const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE", std::string("\xFF\xFE\0\0", 4),
                                        std::string("\0\0\xFE\xFF", 4)};
    std::string out = kind < 6 ? marks[kind] : "";
    const char* letters = kind == 6 ? "\xB9\xF3" : "\xB1\xF3";  // Windows-1250's or ISO-8859-2's
    const size_t length = random() % 600;
    for (size_t i = 0; i < length; i++) {
        if (kind >= 6 && random() % 2) out += letters[random() % 2];
        else if (kind >= 6) out += (char)('a' + random() % 26);
        else out += (char)decisive[random() % sizeof decisive];
    }
    return out;
}
}  // namespace

// The detection a part at a time and the reading converted as it goes give
// what the one-go detection and the 128-byte-block copy gave, byte for
// byte, for random files, in parts and reads of any size; except that where
// the copy held a replacement character for a sequence the encoding does
// not allow (or a marked UTF-8 text broke its form), the reading fails on
// that line, having handed out no more than the copy held before it.
TEST_F(EncodingDir, PartsAgreeWithTheOneGoDetectionAndCopy) {
    std::mt19937 random(86);
    std::map<int, int> seen;
    int valid = 0, invalid = 0;  // readings that agree whole, readings that fail
    for (int round = 0; round < 2000; round++) {
        const std::string bytes = randomText(random, round % 8);
        const std::string path = put("random.txt", bytes);
        const int expected = before::detect(bytes);
        seen[expected]++;
        text_file file(path.c_str());
        const size_t part = 1 + random() % 9;
        while (!file.detect_encoding(part)) {
        }
        ASSERT_EQ(file.encoding(), expected) << "round " << round << " in parts of " << part;
        ASSERT_EQ(detect_text_encoding(path.c_str()), expected);
        if (!file.convertible()) continue;
        text_reading reading(file);
        std::string text;
        char buf[64];
        for (size_t n; (n = reading.read(buf, 1 + random() % sizeof buf)) > 0;) text.append(buf, n);
        const std::string old = before::convert(bytes, expected);
        const size_t line = firstInvalidLine(bytes, expected, old);
        ASSERT_EQ(file.invalid_line(), line) << "round " << round;
        if (line) {
            invalid++;
            ASSERT_EQ(reading.failed(), EILSEQ) << "round " << round;
            ASSERT_LE(text.size(), old.size()) << "round " << round;
            ASSERT_EQ(old.compare(0, text.size(), text), 0) << "round " << round;
            ASSERT_LT((size_t)std::count(text.begin(), text.end(), '\n'), line) << "round " << round;
        } else {
            valid++;
            ASSERT_EQ(reading.failed(), 0) << "round " << round;
            ASSERT_EQ(text, old) << "round " << round;
        }
    }
    EXPECT_GT(invalid, 100);
    EXPECT_GT(valid, 100);
    for (int encoding : {ENC_UTF8, ENC_UTF8_BOM, ENC_UTF16BE, ENC_UTF16LE, ENC_UTF32BE, ENC_UTF32LE, ENC_UNKNOWN,
                         ENC_ISO8859_2, ENC_CP1250})
        EXPECT_GT(seen[encoding], 0) << "no random file was of encoding " << encoding;
}
