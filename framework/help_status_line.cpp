// The status line that expands a help text "@" into its widget's tooltip.
#include "framework/help_status_line.h"

FXDEFMAP(helpStatusLine) helpStatusLineMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE, helpStatusLine::onCmdSetStringValue),
};
FXIMPLEMENT(helpStatusLine, FXStatusLine, helpStatusLineMap, ARRAYNUMBER(helpStatusLineMap))

helpStatusLine::helpStatusLine(FXComposite* p, FXObject* tgt, FXSelector sel) : FXStatusLine(p, tgt, sel) {}

FXString shownHelp(const FXString& help, const FXString& tip) {
    if (help[0] != '@') return help;
    if (!tip.empty() && tip[tip.length() - 1] == '.') return tip;
    return tip + ".";
}

long helpStatusLine::onCmdSetStringValue(FXObject* sender, FXSelector sel, void* ptr) {
    // Labels and buttons hand over their help text when the pointer rests on
    // them; the program's own calls come from no widget of that kind.
    if (ptr && sender && sender->isMemberOf(FXMETACLASS(FXLabel))) {
        FXString help = shownHelp(*static_cast<FXString*>(ptr), static_cast<FXLabel*>(sender)->getTipText());
        return FXStatusLine::onCmdSetStringValue(sender, sel, &help);
    }
    return FXStatusLine::onCmdSetStringValue(sender, sel, ptr);
}
