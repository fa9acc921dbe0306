// The commands of <exec> tags that the user has allowed to run, remembered
// by their exact text in the options store ("Approved Commands").
#pragma once
#include <fx.h>

// The store key of a command: its bytes in hexadecimal, so any text (with
// "=", blanks or line breaks) makes a key the store reads back unchanged.
FXString execApprovalKey(const char* command);
bool execCommandApproved(FXApp* app, const char* command);
void approveExecCommand(FXApp* app, const char* command);
