// Breaks for the windows in a synchronisation's long steps: the progress
// callback the main window installs (net_idle_callback) runs between parts
// of a step that does not wait on the socket, so that no part keeps the
// windows from answering for long, whatever the size of the database.
#pragma once
#include <chrono>

// Parts end after `records` records, whatever the time, when it is not 0.
// A seam kept on purpose: tests cross many parts' ends in a small import.
void set_sync_part_records(unsigned records);

// A step that frees many small blocks has shorter parts: what each part
// freed is merged before the windows answer, which takes about twice as long
// as the freeing.
enum class sync_part { usual, freeing };

class sync_breaks {
public:
    explicit sync_breaks(sync_part kind = sync_part::usual);
    // Asked once per record or change: true once the part has run long
    // enough. The caller then brings what it changes to a state a window may
    // read, and calls take().
    bool due();
    // Runs the callback, when one is installed, and starts the next part.
    void take();
    // due() and take() in one, for a step that leaves the database readable
    // after every record.
    void offer() {
        if (due()) take();
    }

private:
    std::chrono::steady_clock::duration part;  // how long a part runs
    unsigned asked = 0;                         // due() calls, so the clock is read every few
};
