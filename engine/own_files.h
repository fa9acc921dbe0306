// The files a database folder keeps for itself. Files that arrive from
// outside (the server's downloads) must never take one of these names: the
// next start would read them as the database, or finish a "save" with them.
#pragma once
#include <cstddef>

// 1 when the last component of `name` (of length `len`, '/' or '\\'
// separated) is one of the folder's own files, a temporary or kept copy of
// one ("<own name>.<anything>"), or a weekday backup; letter case does not
// matter, as the folder may live on a file system that ignores it.
int is_own_file_name(const char* name, size_t len);
