// Hand-over of loaded options to the learning engine and the server client,
// and the values taken back from them for saving. The grade multipliers and
// the server's address and credentials are held here until the grading module
// and the server client take them over.
#include "framework/option_handover.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include <cstring>

namespace {
int gradePercents[6] = {40, 60, 80, 90, 100, 125};
FXString serverAddress;
FXString serverLogin;
FXString serverPassword;
}  // namespace

void handOverNewDayTime(int hour, int minute) {
  set_new_day_time(hour, minute);
}

void handOverGradePercents(int percents[6]) {
  memcpy(gradePercents, percents, sizeof gradePercents);
}

void currentGradePercents(int percents[6]) {
  memcpy(percents, gradePercents, sizeof gradePercents);
}

void handOverServerAddress(const char* address) {
  serverAddress = FXString(address).left(15);
}

FXString currentServerAddress() {
  return serverAddress;
}

void handOverCredentials(const char* login, const char* password) {
  serverLogin = FXString(login).left(63);
  serverPassword = FXString(password).left(15);
}

bool currentCredentials(FXString& login, FXString& password) {
  if (serverLogin.empty() || serverPassword.empty()) return false;
  login = serverLogin;
  password = serverPassword;
  return true;
}

FXString openDataFolder() {
  return path_to_data_dir;
}
