// The scan that tells whether an import file needs a target category.
#include "mainwin/import_target.h"
#include "engine/file_io.h"
#include "engine/qa_formats.h"

#include <cstdio>
#include <cstring>

bool importNeedsTarget(const char* path, int format) {
    FILE* f = fopen(path, "rbe");
    if (!f) return true;
    char line[8192];
    int depth = 0;
    bool first = true, needed = false;
    while (read_line(f, line, sizeof line) > 0) {
        if (first) strip_utf8_bom(line);
        first = false;
        if (strncmp(line, "<category name=\"", 16) == 0)
            depth++;
        else if (strncmp(line, "</category>", 11) == 0)
            depth--;
        else if (strncmp(line, "<q>", 3) == 0 && depth < 1) {
            needed = true;
            break;
        }
    }
    fclose(f);
    return needed || format != IMPORT_FORMAT_TAGGED;
}
