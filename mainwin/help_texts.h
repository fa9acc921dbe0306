// The fixed texts of the Help menu, in the interface language.
#pragma once
#include <fx.h>

FXString generalHelpText();
// The auto-grab-clipboard help names the cloze string the user set.
FXString clipboardModeHelpText(const FXString& clozeString);
FXString tipsText();
FXString licenseText();
