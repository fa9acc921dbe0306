// Guessing a text file's encoding and making a UTF-8 copy of it for one read,
// so that every reader of the system can expect UTF-8.
#pragma once
#include <string>

enum {
    ENC_UTF8 = 0,          // also an empty or unreadable file
    ENC_UTF8_BOM = 1,
    ENC_UTF16BE = 2,
    ENC_UTF16LE = 3,
    ENC_UTF32BE = 4,
    ENC_UTF32LE = 5,
    ENC_UNKNOWN = 6,
    ENC_ISO8859_2 = 7,
    ENC_CP1250 = 8,
};

int detect_text_encoding(const char* file);

// Writes source, read in the given encoding (2-5, 7 or 8), to destination as
// UTF-8. Returns 0 when done, 1 when either file cannot be opened or the
// encoding is not one that converts.
int convert_to_utf8(const char* destination, const char* source, int encoding);

// A file made readable as UTF-8 for one read: path names the file itself, a
// temporary UTF-8 copy (deleted with the object), or is empty when the
// encoding was not recognised.
class utf8File {
public:
    utf8File(const char* file, const char* temporary);
    ~utf8File();
    utf8File(const utf8File&) = delete;
    utf8File& operator=(const utf8File&) = delete;

    std::string path;
    bool isTemporary;
};
