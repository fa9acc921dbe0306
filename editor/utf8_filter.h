// Malformed UTF-8 taken out of texts before a text widget sees them.
#pragma once
#include <fx.h>

// Walks text and removes the first byte of every sequence that the lenient
// UTF-8 rule refuses (more than six leading one-bits, a sequence running past
// the end, a following byte below 0x20), testing the same place again. When
// styles is given it holds one byte per text byte and loses the same bytes.
// Returns the number of bytes removed.
FXint filterMalformedUtf8(FXString& text, FXString* styles);
