// The rows of the lists that show items: "[category path] question caption",
// in lists that never scroll sideways.
#pragma once
#include <fx.h>

// "[%s] %s": the category's path and the question as a one-line caption,
// of at most 1,024 bytes (never part of a UTF-8 character). The path comes
// from paths when given (one entry per category index, made once for many
// rows), else from categoryPath.
FXString itemRowText(int category, const char* question, const FXString* paths = nullptr);

// A list row whose width is never measured: a list without a horizontal
// scroll bar draws every row across its whole width anyway, and measuring
// the text of many thousands of rows costs more than filling them.
class itemRow : public FXListItem {
public:
    itemRow(const FXString& text, FXIcon* icon, void* data) : FXListItem(text, icon, data) {}
    virtual FXint getWidth(const FXList*) const { return 0; }
};
