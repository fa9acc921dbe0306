// The small pictures of the collection windows, as XPM data for FXXPMIcon.
#pragma once

extern const char* itemStatsIconXpm[];  // 16x16 bar chart: the item statistics window
extern const char* parentFolderIconXpm[];  // 16x16 folder with a page in front: a category with sub-categories
extern const char* newCategoryIconXpm[];   // 16x16 folder with a star: creating a category
extern const char* renameIconXpm[];        // 16x16 pencil over a speech bubble: renaming
