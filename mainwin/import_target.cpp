// The scan that tells whether an import file needs a target category.
#include "mainwin/import_target.h"
#include "engine/file_io.h"
#include "engine/qa_formats.h"

#include <cstring>

// Looks through a tagged file in slices, following how deeply categories are nested, until a
// question outside every category shows that a target is needed or the input ends. For other
// formats the answer is yes at once and nothing is read.
importTargetScan::importTargetScan(FILE* f, int format)
    : f_(f), needed_(format != IMPORT_FORMAT_TAGGED), done_(needed_) {}

// Call again until it returns true; each call handles at most the given number of lines, so the
// caller can do other work in between.
bool importTargetScan::step(size_t lines) {
    char line[8192];
    for (size_t read = 0; !done_ && read < lines; read++) {
        if (read_line(f_, line, sizeof line) <= 0) {
            done_ = true;
            break;
        }
        if (first_) strip_utf8_bom(line);
        first_ = false;
        if (strncmp(line, "<category name=\"", 16) == 0)
            depth_++;
        else if (strncmp(line, "</category>", 11) == 0)
            depth_--;
        else if (strncmp(line, "<q>", 3) == 0 && depth_ < 1)
            needed_ = done_ = true;
    }
    return done_;
}
