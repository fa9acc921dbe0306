// The small pictures of the collection windows, as XPM data for FXXPMIcon.
#pragma once

extern const char* itemStatsIconXpm[];  // 16x16 bar chart: the item statistics window
