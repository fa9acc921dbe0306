// File path helpers, the scaling of an image size into a box, and the power
// source the autosave counters and image scaling ask about.
#include "framework/path_utils.h"

bool isRelativePath(const char* path) {
    return path[0] != '/';
}

bool isRelativePath(const FXString& path) {
    return isRelativePath(path.text());
}

FXString folderName(const FXString& folder) {
    FXString name = FXPath::simplify(folder);
    while (name.length() > 1 && name[name.length() - 1] == '/') name.trunc(name.length() - 1);
    return name;
}

void normalizeDirName(FXString& dir) {
    dir.substitute('\\', '/');
    if (!dir.empty() && dir[dir.length() - 1] != '/') dir.append('/');
}

bool fitSize(int* w, int* h, int maxW, int maxH) {
    if (*w <= maxW && *h <= maxH) return false;
    float fh = float(maxH) / float(*h);
    float fw = float(maxW) / float(*w);
    float f = fh < fw ? fh : fw;
    *w = int(float(*w) * f);
    *h = int(float(*h) * f);
    return true;
}
