// Texts of the main window's screens that need no display: the idle screen's
// status line, the grade buttons' captions and their generic help texts.
#pragma once

// The idle screen's status text by the status-bar verbosity (0 and 1 full
// texts, 2 short ones, 3 none), from the engine's counts. A static buffer,
// valid until the next call.
const char* learningStatusText(int verbosity);
// A grade button's caption (grade 0-5) by the captions option: 1 digits,
// 2 letters (5 "A" .. 0 "F"), any other value the grade's word (the digits
// with the Polish interface).
const char* gradeCaption(int grade, int captionsMode);
// A grade button's help text outside Review and New, by verbosity: 3 none,
// 2 short texts, any other value long ones.
const char* gradeHelpGeneric(int grade, int verbosity);
