// The main window of a test run once in English and once in Polish: the
// test's parameter is the "language" option (1 English, 2 Polish).
#pragma once
#include "main_window_fixture.h"

#include <string>

class LanguageWindowTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=520\nx=0\ny=0\n" +
               moreSettings();
    }
    // Further SETTINGS lines of a test class.
    virtual std::string moreSettings() const { return ""; }
    bool polish() const { return GetParam() == 2; }
    const char* text(const char* english, const char* polishText) const { return polish() ? polishText : english; }
    std::string status() const { return window->statusLine->getText().text(); }
    // Ends the names of screenshots.
    std::string suffix() const { return polish() ? "_pl" : "_en"; }
};
