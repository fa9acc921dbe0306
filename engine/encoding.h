// Guessing a text file's encoding and reading the file as UTF-8, so that
// every reader of the system can expect UTF-8: the file is opened once and
// read from that one descriptor, its bytes converted as they are read when
// they are not UTF-8, with no copy of it written anywhere.
#pragma once
#include "engine/file_io.h"
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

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

// Whether bytes met a part at a time are well-formed UTF-8: each sequence
// has the continuation bytes 0x80-0xBF, and the ranges its lead byte allows
// rule out overlong forms, surrogates and code points above U+10FFFF. A
// sequence may run on into the next part.
class utf8_check {
public:
    // Takes the next `got` bytes: the offset among them of the first byte
    // that breaks the form, or `got` when none does.
    size_t take(const unsigned char* b, size_t got);
    // Whether the bytes so far end inside a sequence.
    bool inside() const { return continuations_ > 0; }

private:
    int continuations_ = 0;                   // continuation bytes the sequence under way still needs
    unsigned char low_ = 0x80, high_ = 0xBF;  // the range the next of them must lie in
};

// A text file opened once, at its path, and read from that one descriptor
// as often as its readers start over, so that every reading sees the same
// file. Until detect_encoding() finds otherwise its text is taken for UTF-8
// and read as it is; a text in another encoding is converted to UTF-8 as its
// bytes are read.
class text_file {
public:
    // Opens the file: when `regular_only`, only a regular one, the opening
    // never waiting on a pipe's writer, and a link at its name followed or
    // refused as `link` says; else whatever the path names, as open(2) opens
    // it (a pipe's text is then read once, as it comes).
    explicit text_file(const char* path, bool regular_only = true, link_at_name link = FOLLOW_LINK);
    ~text_file();
    text_file(const text_file&) = delete;
    text_file& operator=(const text_file&) = delete;

    const std::string& path() const { return path_; }
    bool opened() const { return fd_ >= 0; }
    // Why the file is not open: the open's errno, or 0 when the path names
    // something other than a regular file.
    int open_errno() const { return open_errno_; }
    // Why its text cannot be read, for the log: why it is not open, or that
    // its encoding does not convert.
    const char* why_unreadable() const;

    // Detects the encoding a part at a time, reading up to `bytes` more
    // bytes of the file: true once the encoding is known (the code
    // detect_text_encoding gives), or a read failed (read_errno()).
    bool detect_encoding(size_t bytes);
    // One of the ENC_* codes; ENC_UTF8 until detected.
    int encoding() const { return encoding_; }
    // Whether the text can be read as UTF-8: false for ENC_UNKNOWN, and for
    // an encoding this system has no converter from.
    bool convertible() const;

    // A stream over the text as UTF-8 from its start, with a position of its
    // own, lent io_buffer as open_io_stream lends it; closed (fclose or
    // close_read_stream) before this object goes. Null when the file is not
    // open or its text cannot be read as UTF-8.
    FILE* open_stream();
    // The text's bytes as UTF-8 when known without reading it: the file's
    // size while its text is read as it is; 0 otherwise.
    size_t utf8_size() const;

    // The errno of the first read of the file that failed; 0 while none
    // did. A reading of the text ends where a read fails. A sequence that
    // the text's encoding does not allow fails its reading too, as EILSEQ:
    // a text read in part, or with what it held replaced, is not the file.
    int read_errno() const { return read_errno_; }
    // The line (from 1) of the text where a reading met the first sequence
    // its encoding does not allow; 0 while none did.
    size_t invalid_line() const { return invalid_line_; }
    // Reads up to n bytes of the file from `offset` into buf: fewer only at
    // its end or where a read failed, the failure then in *error and noted.
    size_t read_at(void* buf, size_t n, size_t offset, int* error);

private:
    friend class text_reading;
    // A reading met a sequence the encoding does not allow on that line.
    void note_invalid(size_t line);

    std::string path_;               // the file's path, as chosen
    int fd_ = -1;                    // the file; -1 when it could not be opened
    bool seekable_ = false;          // read at offsets; else a pipe's bytes in the order they come
    int open_errno_ = 0;             // why not; 0 when open, or when no regular file
    size_t size_ = 0;                // the file's bytes when opened
    int encoding_ = ENC_UTF8;        // the text's encoding (ENC_*)
    int read_errno_ = 0;             // the first failed read's errno; 0 = none
    size_t invalid_line_ = 0;        // where a reading met the first invalid sequence; 0 = nowhere
    // The detection, a part at a time: the byte-order marks, then the UTF-8
    // test over the whole file, then the code pages' letters counted over it.
    enum { DETECT_MARKS, DETECT_UTF8, DETECT_LETTERS, DETECT_DONE } phase_ = DETECT_MARKS;
    size_t detected_to_ = 0;         // bytes of the file the phase under way has seen
    utf8_check utf8_;                // the UTF-8 test where it stands
    std::vector<size_t> letters_;    // how often each byte value occurs, once counted
    std::vector<unsigned char> chunk_;  // the detection's read buffer
};

// For tests: when set, asked before each read of a text_file with the
// read's offset; a non-zero answer is the errno that read fails with.
extern int (*text_file_read_fault)(size_t offset);

// The encoding of the file at path, detected in one go; ENC_UTF8 also when
// it cannot be opened or read. The program detects a part at a time
// (text_file::detect_encoding); the tests state a file's encoding by this.
int detect_text_encoding(const char* file);

// The name a message gives the encoding ("UTF-16LE", "Windows-1250"); null
// for ENC_UNKNOWN.
const char* encoding_name(int encoding);

// One reading of a text_file's text from its start, as UTF-8. A sequence
// the text's encoding does not allow (a lone UTF-16 surrogate, a UTF-32
// value beyond Unicode, a byte undefined in the code page, a text ending
// inside a character, a UTF-8 text marked as such that breaks its form)
// ends the reading as a failed read does, before its line is handed out.
class text_reading {
public:
    // The file must outlive the reading.
    explicit text_reading(text_file& file);
    ~text_reading();
    text_reading(const text_reading&) = delete;
    text_reading& operator=(const text_reading&) = delete;

    // Whether the text can be read: the file open and its encoding one that
    // converts here.
    bool ready() const { return ready_; }
    // Up to n more bytes of the text into buf: fewer only at its end, or
    // where a read of the file failed (failed() then tells).
    size_t read(char* buf, size_t n);
    // The errno of the read of the file that failed; 0 while none did.
    int failed() const { return failed_; }
    // Bytes of the text handed out so far.
    size_t position() const { return handed_; }
    // Back to the text's start.
    void restart();

private:
    // Reads a block of the file and converts it into out_; at the file's end
    // sets at_end_.
    void convert_block();
    // The text met a sequence its encoding does not allow, `bytes` bytes
    // into `before`, the text since the lines were last counted: the
    // reading fails, and the file notes the line.
    void fail_invalid(const char* before, size_t bytes);

    text_file& file_;              // the file read
    bool ready_ = false;           // see ready()
    int failed_ = 0;               // see failed()
    void* converter_;              // the iconv converter of the file's encoding; (iconv_t)-1 when read as it is
    size_t offset_ = 0;            // bytes of the file read so far
    size_t handed_ = 0;            // bytes of the text handed out so far
    size_t lines_ = 0;             // line feeds in the text converted or checked so far
    bool checked_ = false;         // a text read as it is is checked for UTF-8's form (a marked one)
    utf8_check utf8_;              // that check where it stands
    std::vector<char> in_;         // bytes read and not yet converted: pending_ of them, at the start
    size_t pending_ = 0;           // see in_
    std::string out_;              // converted bytes not yet handed out, from out_at_ on
    size_t out_at_ = 0;            // see out_
    bool at_end_ = false;          // the file's end was read
};
