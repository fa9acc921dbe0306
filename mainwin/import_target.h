// Whether an import file needs a target category: a tagged text file whose
// questions all lie inside category blocks brings its own categories.
#pragma once
#include <cstddef>
#include <cstdio>

// The file is read by lines counting category blocks; a question outside
// every block needs a target. Other formats (not IMPORT_FORMAT_TAGGED)
// always need one, with nothing read. The scan goes a part at a time over
// a stream of the file's text from its start, which stays the caller's.
class importTargetScan {
public:
    importTargetScan(FILE* f, int format);
    // Reads up to `lines` more lines; true once the answer is known.
    bool step(size_t lines);
    // Whether a target is needed, once step() said it is known.
    bool needed() const { return needed_; }

private:
    FILE* f_;             // the file's text
    bool needed_;         // a target is needed; else not so far
    bool done_;           // the answer is known
    bool first_ = true;   // no line was read yet
    int depth_ = 0;       // category blocks open
};
