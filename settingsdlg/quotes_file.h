// The custom quotes of a database: the file "quotes.txt" in its folder, one
// quote a line, kept as the user typed it (UTF-8, lines ending in '\n').
#pragma once
#include <fx.h>

// The quotes file of the database folder folder (ending in '/').
FXString quotesFilePath(const char* folder);
// The file's text without carriage returns. False when it cannot be read
// (errno ENOENT: it is missing), is no regular file or is a symbolic link,
// which is not followed; reading never makes or changes it.
bool readQuotesFile(const FXString& path, FXString& text);
// Makes the missing file, empty, as custom quotes are switched on; false
// when it cannot be made, or when anything (a link too) has the name.
bool makeQuotesFile(const FXString& path);
// Replaces the file by one that holds text, once that one is whole,
// creating it when missing, keeping its permissions; false (the file as it
// was) when it cannot be written whole.
bool writeQuotesFile(const FXString& path, const FXString& text);
// The built-in quotes of the interface language, one a line, with no line
// end after the last.
FXString builtInQuotes();
