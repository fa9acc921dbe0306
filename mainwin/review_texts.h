// The status-line prompts of Review, New and Force and the grade buttons'
// help texts while an item is reviewed or learnt, by the status-bar
// verbosity (0 and 1 full texts, 2 short ones, 3 none). Pure texts over
// numbers the caller takes from the engine; each result lives in a static
// buffer until the next call of the same function.
#pragma once

// The first question of Review: "Press OK to see the answer (%d reviews left)."
const char* reviewStartPrompt(int verbosity, int dueToday);
// A question after a grade in Review: "... (%d reviews left for today)."
const char* reviewNextPrompt(int verbosity, int dueToday);
// The answer shown in Review: "Grade? (%d reviews left for today)."
const char* reviewGradePrompt(int verbosity, int dueToday);
// "Press OK to see the answer." in New and Force at their start (0 and 1 only).
const char* pressOkPrompt(int verbosity);
// "Grade?" of New and of an added queued item (empty at verbosity 3).
const char* gradePrompt(int verbosity);
// The next queued item in New: "... (%ld items in queue left; %d reviews left for today)."
const char* newNextPrompt(int verbosity, long queued, int dueToday);
// Another random queued item after a right click on Stop.
const char* newRandomPrompt(int verbosity, long queued, int dueToday);
// Force's prompts; left < 0 outside random order (no " %d left." suffix).
// Null leaves the status line as it is.
const char* forcedQuestionPrompt(int verbosity, int left);
const char* forcedAnswerPrompt(int verbosity, int left);
// The question area's text when Review has nothing left; chosen is the
// number of chosen categories (0 for all), name the one chosen category's.
const char* noMoreReviewsText(int chosen, const char* name);
// The question area's text when Force has nothing left, by chosen categories.
const char* allForcedText(int chosen);
// A grade button's help text for a reviewed item; interval < 0 gives the
// text without the predicted interval.
const char* gradeHelpReviewText(int grade, int verbosity, int interval);
// The same for a new item's first grade.
const char* gradeHelpNewText(int grade, int verbosity, int interval);
