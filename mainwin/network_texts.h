// The words the main window's network commands report their results in, the
// media counts of a synchronisation as text, and the UTC time of the
// network dialogs. No window is needed for any of them.
#pragma once
#include <ctime>

enum netCommand { NET_COMMAND_EXPORT, NET_COMMAND_IMPORT, NET_COMMAND_AUTOSYNC };
enum netBox { NET_BOX_NONE, NET_BOX_WARNING, NET_BOX_ERROR };

// What the user is told about one result of one command, in the interface
// language. status null leaves the status line as it is; a status with %s
// takes the media text (and, for Autosync, the items text after it).
struct netResultWords {
    const char* status = nullptr;
    netBox box = NET_BOX_NONE;
    const char* title = nullptr;
    const char* text = nullptr;
    bool recordFailure = false;  // the server could not be reached: the time is noted
    bool followUp = true;        // Autosync at start: the chores it replaced are queued after it
};
netResultWords netResultText(netCommand command, int result);

// The status and progress texts of a command while it runs.
const char* netRunningStatus(netCommand command);
const char* netProgressMessage(netCommand command);

// Appends nothing for media_result < 1; else the text of the media phase
// (buffer of 254 bytes).
void mediaSyncText(char* buffer, int media_result, unsigned char mode, int received, int sent, int too_big);
// "%Y-%m-%d %H:%M UTC".
void formatUtcTime(char* buffer, int size, time_t time);
// The Autosync-at-start items text: learning items and the reviews left.
void itemsText(char* buffer, int size, int items, int due);
