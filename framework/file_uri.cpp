// Addresses that other programs hand over by drag and drop or the clipboard:
// the first address of a "text/uri-list", and the local path of a file address.
#include "framework/file_uri.h"

#include <strings.h>

namespace {

// Turns a dropped or pasted address list into a local path in steps: firstUriOf picks a line, and
// fileUriToPath checks its scheme and host, then decodes the rest through percentDecoded. The
// digit helper returns -1 for a character that is not hexadecimal, which leaves the '%' literal.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

FXString firstUriOf(const FXString& list) {
    FXint start = 0;
    while (start < list.length()) {
        FXint end = start;
        while (end < list.length() && list[end] != '\r' && list[end] != '\n') end++;
        if (end > start && list[start] != '#') return list.mid(start, end - start);
        // After CR LF the next line starts at the LF and is empty, so the test above skips it.
        start = end + 1;
    }
    return FXString();
}

FXString percentDecoded(const FXString& text) {
    FXString out;
    for (FXint i = 0; i < text.length(); i++) {
        int hi, lo;
        // The length test comes first so both digits exist before they are read; "%41%zz" gives
        // "A%zz".
        if (text[i] == '%' && i + 2 < text.length() && (hi = hexValue(text[i + 1])) >= 0 &&
            (lo = hexValue(text[i + 2])) >= 0) {
            out.append(FXchar(hi * 16 + lo));
            i += 2;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

bool fileUriToPath(const FXString& uri, FXString& path) {
    static const char scheme[] = "file://";
    static const char localhost[] = "localhost";
    const FXint schemeLen = sizeof(scheme) - 1, hostLen = sizeof(localhost) - 1;
    if (uri.length() < schemeLen || strncasecmp(uri.text(), scheme, schemeLen) != 0) return false;
    FXint start = schemeLen;
    if (uri.length() >= start + hostLen && strncasecmp(uri.text() + start, localhost, hostLen) == 0) start += hostLen;
    // Requiring '/' here rejects other hosts, including longer names such as "localhost2".
    if (start >= uri.length() || uri[start] != '/') return false;
    FXString decoded = percentDecoded(uri.mid(start, uri.length() - start));
    // Checked after decoding, since "%00" becomes a zero byte only then; path stays untouched on
    // failure.
    for (FXint i = 0; i < decoded.length(); i++)
        if (decoded[i] == '\0') return false;
    path = decoded;
    return true;
}
