// The values the options hand to the learning engine and the server client
// when they load, and take back from them when they are saved. Every contact of
// the options with those two layers goes through here.
#pragma once
#include <fx.h>

void handOverNewDayTime(int hour, int minute);
// Percents of the multipliers of grades 0 to 5; the engine corrects them.
void handOverGradePercents(int percents[6]);
void currentGradePercents(int percents[6]);
void handOverServerAddress(const char* address);
FXString currentServerAddress();
void handOverCredentials(const char* login, const char* password);
// False when the client has no complete credentials.
bool currentCredentials(FXString& login, FXString& password);
// The open database folder, ending in '/' (empty while none is open).
FXString openDataFolder();
