// Reading and writing the custom quotes file.
#include "settingsdlg/quotes_file.h"

#include "engine/file_io.h"
#include "engine/replacing_file.h"
#include "framework/quotes.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FXString quotesFilePath(const char* folder) {
    return FXString(folder) + "quotes.txt";
}

bool readQuotesFile(const FXString& path, FXString& text) {
    text = FXString();
    // Only a regular file is read: a pipe of the name would keep the dialog
    // waiting on its writer. A link at the name is not followed, as the
    // writing follows none.
    const int fd = open_regular_file(path.text(), nullptr, REFUSE_LINK);
    if (fd < 0) {
        if (!errno) errno = EINVAL;
        return false;
    }
    char buffer[8192];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t k = 0; k < n; k++)
            if (buffer[k] != '\r') text.append(buffer[k]);
    }
    close(fd);
    return true;
}

bool makeQuotesFile(const FXString& path) {
    // Made only where nothing has the name: a file there, or a link, stays as it is.
    const int fd = open(path.text(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Through a temporary renamed over the old file once whole: the quotes a
// user typed are never lost to a kill or a full disk part way.
bool writeQuotesFile(const FXString& path, const FXString& text) {
    return write_whole_file(path.text(), text.text(), size_t(text.length()), 0666) == 0;
}

FXString builtInQuotes() {
    FXString text;
    for (unsigned k = 0; const char* quote = getQuote(k); k++) {
        if (k) text += "\n";
        text += quote;
    }
    return text;
}
