// elements.bin: the compact store of a database's categories and learning
// items (format version 12, little-endian, no padding, texts unterminated).
#pragma once

#define BIN_FORMAT_VERSION 12

// Reads the file into the empty item list and category array; 0 on success,
// 1 when the caller should try elements.xml instead (nothing is left loaded;
// a damaged file is noted as such), LOAD_UNREADABLE when reading failed.
int load_bin(const char* path);
// Writes the open database to path (categories sorted first). 0 when every
// byte was written and the file closed; 1 after logging the failure.
int save_bin(const char* path);
