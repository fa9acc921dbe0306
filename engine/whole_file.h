// A file written in place of another only once whole: its bytes go to a
// temporary beside the target that takes the target's name once written and
// synced. Every export writes its file this way, and so do the custom
// quotes.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

// The temporary is "<name>.tessavoran-part" (numbered while another writer
// holds that name), readable and writable by its owner alone while it is
// written, and locked while a writer holds it. It is synced on a thread of
// its own, so that the disk's pace never holds a caller that writes a slice
// at a time, and then moved to the target's name with the permissions of the
// file it replaces (a new file gets those the file-creation mask leaves).
// A writer dropped or killed on its way leaves the target as it was; the
// temporary a killed one left is taken over by the next writer of the name.
// The temporary's name is renamed, linked or removed only while it still
// names the file the writer holds open.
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
    FILE* stream() const;
    // Hands the last bytes to the system, closes the stream and starts the
    // sync.
    void close();
    // Waits a moment for the sync close() started: true once it has ended.
    bool synced();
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
    struct state;
    std::unique_ptr<state> s;  // the temporary, its stream and its sync
};
