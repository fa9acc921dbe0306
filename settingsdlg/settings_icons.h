// The pictures of the settings dialog's page buttons, as XPM data.
#pragma once

extern const char* mainPageIconXpm[];       // a ticked check box: the main options
extern const char* statusBarPageIconXpm[];  // a window with its status bar marked
extern const char* titlePageIconXpm[];      // a window with its title bar marked
extern const char* savingPageIconXpm[];     // a diskette
extern const char* keyboardPageIconXpm[];  // a keyboard
extern const char* gradesPageIconXpm[];  // six grade buttons of growing height
extern const char* difficultItemsPageIconXpm[];  // a warning sign
extern const char* duplicatesPageIconXpm[];  // two equal cards, one over the other
extern const char* colorsPageIconXpm[];  // four colour swatches
extern const char* multimediaPageIconXpm[];  // a musical note
extern const char* quotesPageIconXpm[];  // a speech bubble with quotation marks
