// Approved <exec> commands in the options store.
#include "framework/exec_approvals.h"

// Keeps approvals as integer entries of one section, reading and writing them through the same key
// function so that both agree.
static const char* const SECTION = "Approved Commands";

FXString execApprovalKey(const char* command) {
    static const char digits[] = "0123456789abcdef";
    FXString key;
    // Unsigned bytes keep both digit indexes within 0 to 15; "a=" becomes "613d".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(command); *p; p++) {
        key.append(digits[*p >> 4]);
        key.append(digits[*p & 15]);
    }
    return key;
}

bool execCommandApproved(FXApp* app, const char* command) {
    return app->reg().readIntEntry(SECTION, execApprovalKey(command).text(), 0) == 1;
}

void approveExecCommand(FXApp* app, const char* command) {
    app->reg().writeIntEntry(SECTION, execApprovalKey(command).text(), 1);
}
