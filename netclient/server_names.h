// The one gate for names of files the server sends into the database folder
// (media downloads, ready-made databases): names leading outside the folder
// and names of the folder's own files are refused, and one reply's refusals
// are logged together in one line.
#pragma once
#include <cstddef>
#include <string>

struct name_refusals {
    int count = 0;          // names refused in this reply
    std::string first;      // the first of them, as sent
    std::string first_why;  // and why it was refused
};

// The full path for `name` (length `len`, as it came from the wire) inside
// `folder`, or null when refused (counted in *refusals).
char* server_file_path(const char* folder, const char* name, size_t len, name_refusals* refusals);
// One log line for the refusals of a reply, nothing when there were none.
void log_name_refusals(const name_refusals& refusals, const char* reply);
