// Which menu entries the screen mode and the database allow, apart from the
// window: the main window's update handlers read their answers here.
#pragma once

struct menuStateInput {
    unsigned char mode = 0;          // screenMode
    bool learningItems = false;      // the database holds a learning item
    bool queuedItems = false;        // ... a queued item
    bool searchResultsOpen = false;  // the search results window exists
    bool questionEditable = false;   // the question area takes typing
    bool answerShown = false;        // the shown item's answer is on the screen
    bool itemShown = false;          // currentElem or currentElq is set
};

// For the entries of export, statistics, schedule, history, find, switching
// question and answer, the category fonts and images and the category
// colours (the Sticking and Current Category submenus go with the colours).
bool menuEntryEnabled(int id, const menuStateInput& s);
