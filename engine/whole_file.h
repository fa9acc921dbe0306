// A file written in place of another only once whole, through a buffered
// stream: a replacing_file whose bytes go through stdio and whose sync runs
// on a thread of its own, so that a caller that writes a slice at a time
// never waits for the disk. Every export writes its file this way.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "engine/replacing_file.h"

// The temporary is replacing_file's ("<name>.tessavoran-part", numbered while
// another writer holds that name, private while written, taken over from a
// killed writer); the file takes the target's name with the permissions of
// the file it replaces (a new file gets those the file-creation mask leaves).
// A writer dropped or killed on its way leaves the target as it was.
class whole_file {
public:
    // `replace`: a file of the target's name is replaced once the new one is
    // whole; without it, such a file ends the writing (-2).
    whole_file(const std::string& path, bool replace);
    // Drops a temporary not yet moved to the target.
    ~whole_file();
    // Makes an empty temporary to write (one made before is dropped): 0, -2
    // a file has the target's name (without `replace`), -3 no temporary can
    // be had beside it (errno says why).
    int open();
    // The temporary's buffered stream, from open() until close().
    FILE* stream() const { return stream_; }
    // Hands the last bytes to the system, closes the stream and starts the
    // sync.
    void close();
    // Waits a moment for the sync close() started: true once it has ended.
    bool synced() { return file_.sync_ended(); }
    // Gives the whole file the target's name, once it is closed and synced
    // (it waits for both): 0, -2 a file came under the target's name
    // meanwhile (without `replace`), -3 a write, the sync or the move failed
    // (logged; errno says why). No temporary is left either way.
    int commit();
    // Removes the temporary, if there is one.
    void drop();

private:
    whole_file(const whole_file&);
    whole_file& operator=(const whole_file&);

    std::string path_;                // the target
    bool replace_;                    // a file of the target's name may be replaced
    replacing_file file_;             // the temporary, its sync and its move
    FILE* stream_ = nullptr;          // the temporary's stream while it is written
    std::unique_ptr<char[]> buffer_;  // the stream's buffer
    int error_ = 0;                   // errno of the first failed write; 0 while none
};
