// The one-line label of an item text in the collection trees: markup tags
// dropped, media blocks shown as a marker, lines joined, long texts cut.
#pragma once

// Bytes a label keeps before it is cut and "..." is appended.
const int TREE_LABEL_LIMIT = 313;

// The label of a markup text, in a buffer of the function's own that the next
// call overwrites.
const char* treeLabel(const char* text);
