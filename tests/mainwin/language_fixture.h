// The main window of a test run once in English and once in Polish: the
// test's parameter is the "language" option (1 English, 2 Polish).
#pragma once
#include "main_window_fixture.h"

#include <string>

// The language's side of such a test; language() says which it is.
class LanguageWindowBase : public MainWindowTest {
protected:
    // The "language" option: 1 English, 2 Polish.
    virtual int language() const = 0;
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(language()) + "\nwidth=760\nheight=520\nx=0\ny=0\n" +
               moreSettings();
    }
    // Further SETTINGS lines of a test class.
    virtual std::string moreSettings() const { return ""; }
    bool polish() const { return language() == 2; }
    const char* text(const char* english, const char* polishText) const { return polish() ? polishText : english; }
    std::string status() const { return window->statusLine->getText().text(); }
    // Ends the names of screenshots.
    std::string suffix() const { return polish() ? "_pl" : "_en"; }
};

class LanguageWindowTest : public LanguageWindowBase, public ::testing::WithParamInterface<int> {
protected:
    int language() const override { return GetParam(); }
};
