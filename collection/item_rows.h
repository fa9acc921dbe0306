// The rows of the lists that show items: "[category path] question caption",
// in lists that never scroll sideways (itemList, itemRow).
#pragma once
#include <fx.h>

#include "framework/item_list.h"

// "[%s] %s": the category's path and the question as a one-line caption,
// of at most 1,024 bytes (never part of a UTF-8 character). The path comes
// from paths when given (one entry per category index, made once for many
// rows), else from categoryPath.
FXString itemRowText(int category, const char* question, const FXString* paths = nullptr);
