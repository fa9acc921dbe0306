// The reader thread of a large file and the few buffers it fills ahead of
// the decoding thread: which of them each thread holds, and the waits by
// which one hands a piece to the other.
#include "engine/read_ahead.h"
#include "engine/file_io.h"
#include "engine/helper_thread.h"
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/types.h>
#include <system_error>
#include <thread>

namespace {
// Pieces read ahead at most: a few, so that a thread held up by a busy
// machine is seldom waited for, and their buffers stay small.
const int kSlots = 4;
}  // namespace

struct read_ahead::state {
    // A buffer, and what the reading put in it.
    struct slot {
        unsigned char* buffer = nullptr;  // room, then a piece, then tail bytes
        size_t got = 0;                   // bytes of the piece read
        int error = 0;                    // errno of a failed read; 0 = none
        bool ready = false;               // read and not yet given back: the decoding thread's
    };
    int fd;                        // the file, read with pread
    size_t from;                   // offset of its first byte read
    size_t size;                   // offset the reading ends at
    size_t room;                   // bytes before each piece
    size_t bytes;                  // bytes mapped for the slots' buffers, which lie one after another
    std::mutex lock;               // guards what follows but the thread
    std::condition_variable wake;  // a slot was read or given back, or reading is to stop
    slot slots[kSlots];            // piece k lies in slots[k % kSlots]
    bool reader_waits = false;     // the thread waits for a slot to be given back
    bool decoder_waits = false;    // the decoding thread waits for a piece
    bool stop = false;             // the reading is to end
    int handed = -1;               // slot of the piece handed out last; -1 = none yet
    std::thread thread;            // the reading

    void run() {
        size_t offset = from;
        for (int k = 0;; k = (k + 1) % kSlots) {
            slot& s = slots[k];
            {
                std::unique_lock<std::mutex> held(lock);
                while (s.ready && !stop) {
                    reader_waits = true;
                    wake.wait(held);
                    reader_waits = false;
                }
                if (stop) return;
            }
            // The slot is the thread's now.
            int error = 0;
            size_t got = pread_fully(fd, s.buffer + room, std::min(kPiece, size - offset), offset, &error);
            offset += got;
            bool last = error || got < kPiece;
            std::lock_guard<std::mutex> held(lock);
            s.got = got;
            s.error = error;
            s.ready = true;
            if (decoder_waits) wake.notify_all();
            if (last) return;
        }
    }
};

read_ahead::read_ahead(int fd, size_t from, size_t size, size_t room, size_t tail) : s_(new state) {
    s_->fd = fd;
    s_->from = from;
    s_->size = size;
    s_->room = room;
    // The buffers are mapped apart from the C library's heap: blocks this
    // large, taken from it and freed, would change how it serves the
    // allocations of the windows opened later.
    s_->bytes = kSlots * (room + kPiece + tail);
    void* buffers = mmap(nullptr, s_->bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffers == MAP_FAILED) {
        delete s_;
        s_ = nullptr;
        return;
    }
    for (int k = 0; k < kSlots; k++) s_->slots[k].buffer = (unsigned char*)buffers + k * (room + kPiece + tail);
    try {
        s_->thread = start_helper_thread("read ahead", [s = s_] { s->run(); });
    } catch (const std::system_error&) {
        munmap(buffers, s_->bytes);
        delete s_;
        s_ = nullptr;
    }
}

read_ahead::~read_ahead() {
    if (!s_) return;
    {
        std::lock_guard<std::mutex> held(s_->lock);
        s_->stop = true;
    }
    s_->wake.notify_all();
    s_->thread.join();
    munmap(s_->slots[0].buffer, s_->bytes);
    delete s_;
}

unsigned char* read_ahead::next(const unsigned char* kept, size_t keep, size_t* n, int* error) {
    std::unique_lock<std::mutex> held(s_->lock);
    int before = s_->handed, k = (before + 1) % kSlots;
    state::slot& s = s_->slots[k];
    // Once the last piece is handed out, only the kept bytes are (a piece
    // that failed is never handed out).
    if (before >= 0 && s_->slots[before].got < kPiece) {
        *n = keep;
        return (unsigned char*)kept;
    }
    while (!s.ready) {
        s_->decoder_waits = true;
        s_->wake.wait(held);
        s_->decoder_waits = false;
    }
    held.unlock();
    if (s.error) {
        *error = s.error;
        return nullptr;
    }
    unsigned char* start = s.buffer + s_->room - keep;
    if (keep) memcpy(start, kept, keep);
    *n = keep + s.got;
    held.lock();
    s_->handed = k;
    if (before >= 0) {
        s_->slots[before].ready = false;
        if (s_->reader_waits) s_->wake.notify_all();
    }
    return start;
}
