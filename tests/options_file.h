// What a test reads back from an options file the program wrote: an entry as
// the toolkit reads it, and who may read the file.
#pragma once
#include <fx.h>
#include <string>
#include <sys/stat.h>

// The entry's value, "" when the file or the entry is missing.
inline std::string optionsEntry(const std::string& file, const char* section, const char* key) {
    FXSettings options;
    options.parseFile(file.c_str(), true);
    return options.readStringEntry(section, key, "");
}

// The login and password the file keeps for the server, as "login/password".
inline std::string storedServerLogin(const std::string& file) {
    return optionsEntry(file, "Network", "login") + "/" + optionsEntry(file, "Network", "password");
}

// The file's permission bits (0600: its owner alone reads and writes it); 0 when it is missing.
inline unsigned permissionBits(const std::string& file) {
    struct stat st = {};
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}
