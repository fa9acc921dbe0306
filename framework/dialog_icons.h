// The small 16x16 pictures of the shared dialogs, as XPM data for FXXPMIcon.
#pragma once

extern const char* cutIconXpm[];     // scissors
extern const char* copyIconXpm[];    // two pages
extern const char* pasteIconXpm[];   // a page over a clipboard
extern const char* itemIconXpm[];    // a card: an item in learning
extern const char* queuedIconXpm[];  // a card with an hourglass: an item waiting in the queue
