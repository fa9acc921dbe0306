// Item texts turned into one-line captions and plain searchable text, the image
// path of a text, UTF-8 lower-casing, the short form of a text for labels and
// a text made safe for a label. Pure functions over bytes: they read no
// engine data.
#pragma once
#include <fx.h>

#include <string>

// True when s begins with prefix.
bool startsWith(const char* s, const char* prefix);

// Writes the caption of text into dst, which must hold dstSize + 1 bytes.
// Returns the number of text bytes copied; an "<exec" marker is not counted.
int plainCaption(char* dst, const char* text, int dstSize);
// A question and answer as one key of their captions: two items give equal
// keys when both questions, then both answers, give equal captions. A null
// text counts as empty.
std::string plainQAKey(const char* q, const char* a);
// Lower-cases a text in place as the toolkit's lower() does, without its
// character-by-character rebuilding.
void lowerText(FXString& text);
// The `length` bytes at text lower-cased into out, character by character
// through the toolkit's Unicode table as its lower() does; false when they
// are not well-formed UTF-8 (which the toolkit reads its own way), out then
// holding nothing of use.
bool lowerUtf8(const char* text, int length, std::string& out);
// The character at text, of at most `length` bytes: its code point, with
// `bytes` its length in bytes, or -1 for a byte that begins no well-formed
// UTF-8 character (`bytes` 1).
long utf8CharAt(const char* text, int length, int& bytes);
// True when the `length` bytes at text are well-formed UTF-8; otherwise out
// holds them with every byte that begins no character replaced by U+FFFD.
bool wellFormedUtf8(const char* text, int length, std::string& out);
// Removes formatting, span, link and media tags in place; with cutAtMedia the
// text ends before its first image or sound tag.
void stripMarkup(FXString& text, bool cutAtMedia);
// The same over the `length` bytes at text; returns the length left.
int stripMarkup(char* text, int length, bool cutAtMedia);
// Copy of the path between the first "<img>" and the "</img>" after it, or
// null; the caller frees it with free.
char* extractImgPath(const char* text);
// The same, but null for an absolute path.
char* extractRelativeImgPath(const char* text);
// A text of at most 13 bytes whole, a longer one as its first 9 bytes (never
// part of a UTF-8 character) and "..."; one static buffer, overwritten by the
// next call.
const char* shortenText(const char* text);
// The text for a label, button, check button or menu entry that is to show
// it as it is: the toolkit takes an '&' there for the mark of a hot key (and
// draws an underline in its place), so every '&' is doubled. Item texts,
// category, file and font names and messages that hold them all pass here.
FXString literalLabel(const FXString& text);
// Entries before the -1 ending a category set; -1 for a null set.
int intListLength(const int* list);
