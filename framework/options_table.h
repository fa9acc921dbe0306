// The options that are stored one key each, with their section, type, default
// and saving rule, loaded and saved by walking one table both ways.
#pragma once
#include "framework/app.h"

enum OptionKind {
    OPT_INT,     // integer entry
    OPT_FLAG,    // integer entry 0 or 1, held as a bool
    OPT_BOOL,    // boolean entry of the store (true/false)
    OPT_COLOR,   // colour entry
    OPT_STRING,  // string entry
};

enum SaveRule {
    SAVE_DEFAULT,        // deleted when equal to the default, written otherwise
    SAVE_ALWAYS,         // written whatever the value
    SAVE_GEOMETRY,       // written while the main window is not maximized and has a size; never deleted
    SAVE_ZERO_WHEN_OFF,  // 0 written when off; left alone when on
};

struct OptionSpec {
    const char* section;
    const char* key;
    OptionKind kind;
    SaveRule rule;
    int myApp::*intMember;
    bool myApp::*boolMember;
    FXColor myApp::*colorMember;
    FXString myApp::*stringMember;
    FXuint numberDefault;     // int, flag, bool and colour options
    const char* textDefault;  // string options; null means the user's home folder
};

// Every option of the table from the store, with its default when missing.
void loadTableOptions(myApp& app, FXSettings& store);
// Every option of the table to the store by its rule.
void saveTableOptions(myApp& app, FXSettings& store);
