// The program's window icon, as XPM data for FXXPMIcon: a flash card with a
// question mark, for every top-level window of the program.
#pragma once

extern const char* programIconXpm[];
