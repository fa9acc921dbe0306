// Reading a large regular file in pieces on a thread of its own, a few
// pieces ahead of the thread that decodes them: the kernel's copying of a
// file into memory is otherwise the decoding thread's, and at a million
// items it is as long as the decoding.
#pragma once
#include <cstddef>

class read_ahead {
public:
    static constexpr size_t kPiece = 128u << 10;  // bytes of the file read at a time
    // Reads the bytes from offset `from` up to offset `size` of the regular
    // file fd (kept open by the caller while this lives). Each piece is
    // handed out with up to `room` bytes of room before it and `tail` bytes
    // after it.
    read_ahead(int fd, size_t from, size_t size, size_t room, size_t tail);
    ~read_ahead();
    read_ahead(const read_ahead&) = delete;
    read_ahead& operator=(const read_ahead&) = delete;
    // False when no thread could be had: the caller reads the file itself.
    bool reading() const { return s_ != nullptr; }
    // The next piece, waited for, with the `keep` bytes at `kept` (at most
    // room, often the unused end of the piece before) copied in front of
    // it; the piece handed out before is given back. Returns where the kept
    // bytes now start, and sets *n to them and the piece's bytes together:
    // only the kept ones once the file ends (or ended early, as a file cut
    // meanwhile does). Null when reading failed, *error telling why.
    unsigned char* next(const unsigned char* kept, size_t keep, size_t* n, int* error);

private:
    struct state;
    state* s_;  // the reading thread and its buffers; null when none runs
};
