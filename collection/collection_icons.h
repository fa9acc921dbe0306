// The small pictures of the collection windows, as XPM data for FXXPMIcon.
#pragma once

extern const char* itemStatsIconXpm[];  // 16x16 bar chart: the item statistics window
extern const char* duplicatesIconXpm[];  // two overlapping cards: the duplicate manager
extern const char* difficultIconXpm[];   // a card with an exclamation mark: the difficult items manager
extern const char* editIconXpm[];        // a pencil: edit an item in the main window
extern const char* deleteIconXpm[];      // a red cross: delete items
extern const char* toQueueIconXpm[];     // an arrow into an hourglass: move items to the queue
extern const char* exportIconXpm[];      // a page with an arrow out: export items
extern const char* parentFolderIconXpm[];  // 16x16 folder with a page in front: a category with sub-categories
extern const char* newCategoryIconXpm[];   // 16x16 folder with a star: creating a category
extern const char* renameIconXpm[];        // 16x16 pencil over a speech bubble: renaming
extern const char* searchResultsIconXpm[];  // 16x16 magnifying glass: the search results window
extern const char* soundIconXpm[];          // 16x16 loudspeaker: setting sounds
