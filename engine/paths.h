// The open folder's path, the helpers that build file names from it, and
// the one comparison of paths.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// The open database folder, always ending in '/'; empty while none is open.
extern char path_to_data_dir[256];
// Set while a database folder is open; the folder code tells the logger then.
extern int database_open;

char* data_dir_path(const char* name);
// The same, as a string of its own.
std::string folder_file(const char* name);
// Whether the file can be opened for reading; asking never waits on a pipe.
int file_exists(const char* path);
time_t data_file_mtime(const char* name);
// Makes the folder and every missing one above it; those it made are added
// to *made (when given), the outermost first.
void make_dirs(const char* path, std::vector<std::string>* made = nullptr);
// The same for the folder of a file's path; 1 when that folder is there.
int create_dirs_for_fname(const char* path, std::vector<std::string>* made = nullptr);
// The folder part of a file path, and a prefix joined with a relative name
// (backslashes taken for '/'): path helpers the engine's interface names
// beside the others; the program's own joins take names from outside
// through the checked join below.
char* getPathFromFname(const char* path);
char* constructAbsPath(const char* prefix, const char* relative);

// Joins folder and a name that came from outside (server, imported file).
// Returns null, and logs, when the name is empty, absolute, holds a ".."
// component, or would otherwise land outside the folder. Backslashes count as '/'.
char* safe_join(const char* folder, const char* name);
// The same for a name of known length, as it arrives from the wire: a NUL
// byte inside the name is refused too.
char* safe_join_len(const char* folder, const char* name, size_t len);
// The check of safe_join_len without its log line, for callers that report
// refusals together: null with *refusal saying why ("it leads outside the
// folder", ...).
char* join_inside(const char* folder, const char* name, size_t len, const char** refusal);

// The one comparison of paths for the whole program. A folder or a file may
// be spelled many ways (a final '/', "./", "//", "..", a symbolic link on
// the way); these tell the place itself. Relative paths are taken from the
// working folder.

// The path with "//" and "." components gone and each ".." taken with the
// name before it; no final '/' but the root's. Nothing is looked up.
std::string simplified_path(const char* path);
// Whether a and b name the same folder or file: the same device and inode
// when both can be looked up, else the same simplified path.
bool same_path(const char* a, const char* b);
// Whether a and b name the same entry of the same folder: equal last names
// in folders that same_path finds the same. The names are compared first,
// so that many paths are told apart without a look at the disk.
bool same_entry(const char* a, const char* b);
// Whether `name` still names the file open as fd, so that what is done
// by the name (a rename, a removal, a lock's worth) reaches that file and
// not one put in its place meanwhile: the same device and inode. With
// follow_links a symbolic link is followed, as the open that gave fd
// followed it; without, the name itself must be the file.
bool name_holds_open_file(const char* name, int fd, bool follow_links);
// Whether the absolute path lies inside folder, below one of its own
// folders that same_path finds the same as folder; *rest (when not null)
// is then the simplified rest of the path below it.
bool path_inside(const char* path, const char* folder, std::string* rest);

void paths_reset();
