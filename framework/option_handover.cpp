// Hand-over of loaded options to the learning engine (new-day time, grade
// multipliers) and the server client (address, credentials), and the values
// taken back from them for saving.
#include "framework/option_handover.h"
#include "engine/ann.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "netclient/connection.h"

void handOverNewDayTime(int hour, int minute) {
    set_new_day_time(hour, minute);
}

void handOverGradePercents(int percents[6]) {
    set_grade_multipliers(percents);
}

void currentGradePercents(int percents[6]) {
    get_grade_multipliers(percents);
}

void handOverServerAddress(const char* address) {
    set_server_ip(address);
}

FXString currentServerAddress() {
    return get_server_ip();
}

void handOverCredentials(const char* login, const char* password) {
    set_net_credentials(login, password);
}

bool currentCredentials(FXString& login, FXString& password) {
    if (net_credentials_missing()) return false;
    login = get_net_login();
    // Whole, so that a password too long to be sent is kept for the user to
    // see and mend rather than cut down to a wrong one.
    password = get_net_password_given();
    return true;
}

FXString openDataFolder() {
    return path_to_data_dir;
}
