// The pictures of the settings dialog's page buttons, as XPM data.
#pragma once

extern const char* mainPageIconXpm[];       // a ticked check box: the main options
extern const char* statusBarPageIconXpm[];  // a window with its status bar marked
extern const char* titlePageIconXpm[];      // a window with its title bar marked
extern const char* savingPageIconXpm[];     // a diskette
