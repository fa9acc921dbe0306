// The main window's geometry rules as plain arithmetic, so they can be
// checked without a display: grade-button heights from the user's weights,
// the mode buttons' padding on a short column and the question pane's height
// under "Q/A autoscale".
#pragma once

// Heights of grade buttons 0 (Null) to 5 sharing `available` pixels in
// proportion to `weights`. Buttons 5 down to 1 are rounded; Null takes the
// rest, so the heights add up to `available` exactly. All weights zero count
// as equal weights; a negative weight counts as zero; a column with no room
// (available below 0) gives every button 0.
void gradeButtonHeights(const int weights[6], int available, int heights[6]);

// What the mode-button fit needs to know about the button column.
struct modeButtonsMetrics {
    bool reviewShown;   // Review counts as two buttons of Force's height
    bool inputShown;
    bool newShown;
    bool forceShown;
    int forceHeight;    // natural heights
    int inputHeight;
    int newHeight;
    int inputPadTop;    // current top paddings of Input and New
    int newPadTop;
};

// Pixels by which the shown mode buttons, at a vertical padding of 20,
// exceed columnHeight; 0 when they fit.
int modeButtonsOverflow(const modeButtonsMetrics& m, int columnHeight);

// Top and bottom padding of Input and New for an overflow: 20 when they fit,
// less by a quarter (New shown) or half of the overflow, never below 6.
int modeButtonPadding(int overflow, bool newShown);

// What the autoscaled question pane depends on.
struct questionPaneMetrics {
    int frameHeight;        // the frame of both panes
    int questionContent;    // tallest of the question text and its images
    int answerContent;      // the same for the answer
    int minimumHeight;      // the question area's margins plus one line
    bool halfFrame;         // typing, finding or an editable question: half the frame
    bool answerShown;       // the answer or a hint is on the screen
    bool autohideAnswer;    // the question takes the whole frame until the answer shows
};

// The question pane's height under "Q/A autoscale".
int autoscaledQuestionHeight(const questionPaneMetrics& m);

// The window's height at a start with no saved height (the option's default
// is 0): the natural height, about 200 pixels, leaves no room to read an item
// beside the grade buttons. 480, less where the screen has less room below
// the window's top edge, never below the natural height.
int firstStartHeight(int naturalHeight, int roomBelowTop);
