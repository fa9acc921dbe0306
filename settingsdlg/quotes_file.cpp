// Reading and writing the custom quotes file.
#include "settingsdlg/quotes_file.h"

#include "engine/whole_file.h"
#include "framework/quotes.h"
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FXString quotesFilePath(const char* folder) {
    return FXString(folder) + "quotes.txt";
}

bool readQuotesFile(const FXString& path, FXString& text) {
    int fd = open(path.text(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = open(path.text(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    text = FXString();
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

bool writeQuotesFile(const FXString& path, const FXString& text) {
    // Written whole beside the old file, which it replaces only then: a full
    // disk or a crash on the way loses none of the quotes the user had.
    whole_file file(path.text(), true);
    if (file.open() != 0) return false;
    fwrite(text.text(), 1, (size_t)text.length(), file.stream());
    return file.commit() == 0;
}

FXString builtInQuotes() {
    FXString text;
    for (unsigned k = 0; const char* quote = getQuote(k); k++) {
        if (k) text += "\n";
        text += quote;
    }
    return text;
}
