// Rules over the texts of an item being typed or saved that need no display:
// where a text may be cut, the elements a question or answer may not hold,
// the media tags appended to the markup, and the duplicate look-up by the
// user's duplicate option.
#pragma once
#include <fx.h>

#include "engine/items.h"

// Bytes a text typed into a new item keeps (the engine keeps no more), and
// bytes an edited item's question or answer keeps.
const int NEW_ITEM_TEXT_LIMIT = MAX_TEXT_CREATE - 1;
const int EDITED_TEXT_LIMIT = MAX_TEXT_LOAD - 1;

// The longest prefix of text, at most limit bytes, that ends on a UTF-8
// character boundary and outside any markup tag and any "<img>...</img>" or
// "<snd>...</snd>" element; its length.
int markupCutPoint(const char* text, int length, int limit);
// Cuts text at markupCutPoint when it is longer than limit; true when it did.
bool cutMarkup(FXString& text, int limit);

// The markup followed by "<img>image</img>" and "<snd>sound</snd>" for the
// paths that are set (a path inside the database folder without that
// prefix), at most limit bytes: the markup is cut to leave room for the
// tags. *cut tells whether anything was cut.
FXString textWithMedia(const FXString& markup, const FXString& image, const FXString& sound, int limit, bool* cut);

// The two strings a question or answer may not hold: they close the question
// and answer blocks of the queue file.
extern const char* const forbiddenElements[2];
// ` "</q>", "</a>"` for the warning text.
FXString forbiddenElementsList();
// Position of the first forbidden element of the table found in text (the
// table's order first), its length in *length; -1 when none.
FXint findForbiddenElement(const FXString& text, FXint* length);
// Each forbidden element's angle brackets made square: "</q>" becomes "[/q]".
void defuseForbiddenElements(char* text);

// The learning item, else the queued item, that duplicates the pair by the
// duplicate option (1 question in the category, 2 question and answer in the
// category, 3 question anywhere, 4 question and answer anywhere; any other
// value finds nothing). True when one was found.
bool findDuplicate(const char* question, const char* answer, int category, int mode, elem** item,
                   elem_queue** queued);
