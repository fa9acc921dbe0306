// The knowledge manager's pictures, as XPM data for FXXPMIcon: 16x16 except
// the 32x32 window icon.
#pragma once

extern const char* kmEmptyCategoryXpm[];  // a category without items in its subtree
extern const char* kmCategoryXpm[];  // a category holding items
extern const char* kmQueuedXpm[];  // a queued item
extern const char* kmItemXpm[];  // a learning item
extern const char* kmPartnerXpm[];  // the stick partner of the chosen item
extern const char* kmMoveUpXpm[];
extern const char* kmMoveDownXpm[];
extern const char* kmEditXpm[];
extern const char* kmDeleteXpm[];
extern const char* kmColorXpm[];
extern const char* kmNewCategoryXpm[];
extern const char* kmChangeCategoryXpm[];
extern const char* kmCopyInvertedXpm[];
extern const char* kmMoveToQueueXpm[];
extern const char* kmRemoveStickXpm[];
extern const char* kmFontXpm[];
extern const char* kmSettingsXpm[];
extern const char* kmImagesXpm[];
extern const char* kmExportXpm[];
extern const char* kmWindowXpm[];  // the window
