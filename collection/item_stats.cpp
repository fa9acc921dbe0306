// The item statistics window: its text pulled from the shown item at every
// interface update, its position kept in the "Item Statistics" section.
#include "collection/item_stats.h"

#include "collection/collection_icons.h"
#include "collection/manager_dialogs.h"
#include "framework/item_names.h"
#include "framework/item_stats_text.h"
#include "framework/language.h"
#include "framework/text_utils.h"

// The label's update message arrives here because the constructor makes this window its target
// with ID_LABEL as the selector.
FXDEFMAP(item_stats) item_statsMap[] = {
    FXMAPFUNC(SEL_UPDATE, item_stats::ID_LABEL, item_stats::onUpdLabel),
};

FXIMPLEMENT(item_stats, FXDialogBox, item_statsMap, ARRAYNUMBER(item_statsMap))

namespace {

const char* const SECTION = "Item Statistics";

// The longest text the window shows, which sets its default size.
const char* sizingText() {
    // Serves only to measure: the first update replaces it with the real statistics or hides the
    // window.
    return langText("Introduced on:\nLifetime: 0 days\nReviews: 128 (excluding forced reviews)\n"
                    "Last interval computed by ANN: 2048\nLast real interval: 2048\n"
                    "Current interval computed by ANN: 2048\nNext scheduled review: 2088-12-31\nLast grade: 0\n"
                    "Item is hard-sticked to 1274035119 (0123456789012).\n"
                    "Item is hard-sticked from 1274035119 (0123456789012).",
                    "Wprowadzony:\nIstnieje: 0 dni\nPowtórek: 128 (bez wymuszonych powtórek)\n"
                    "Ostatni interwał wyznaczony przez SSN: 2048\nOstatni faktyczny interwał: 2048\n"
                    "Aktualny interwał wyznaczony przez SSN: 2048\nNastępna wyznaczona powtórka: 2088-12-31\n"
                    "Ostatnia ocena: 0\nelement jest mocno doklejony do 1274035119 (01234567890123).\n"
                    "element jest mocno doklejony z 1274035119 (01234567890123).");
}

}  // namespace

// Keeps the addresses of the owner's two pointers, not the items, so a change of item shows up
// without a call. Both pointers must outlive this window.
item_stats::item_stats(FXWindow* owner, elem* const* elemAt, elem_queue* const* elqAt)
    : FXDialogBox(owner, langText("Item's Statistics", "Statystyki elementu"),
                  DECOR_TITLE | DECOR_CLOSE | DECOR_MAXIMIZE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0),
      elemRef(elemAt),
      elqRef(elqAt),
      label(NULL),
      icon(NULL) {
    placeAsStored(this, SECTION, 0, 0);
    icon = new FXXPMIcon(getApp(), itemStatsIconXpm);
    setIcon(icon);
    label = new FXLabel(this, sizingText(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    label->setTarget(this);
    label->setSelector(ID_LABEL);
}

item_stats::~item_stats() { delete icon; }

FXuint item_stats::execute(FXuint placement) {
    // The window must exist on the display before it is moved and shown.
    create();
    FXint x = getApp()->reg().readIntEntry(SECTION, "xpos", 0);
    FXint y = getApp()->reg().readIntEntry(SECTION, "ypos", 0);
    // Zero in both entries counts as nothing stored, so a window left exactly at the top left
    // corner opens at `placement` next time. One positive coordinate is enough to use the stored
    // pair.
    if (x > 0 || y > 0) {
        move(x, y);
        show(PLACEMENT_DEFAULT);
    } else {
        show(placement);
    }
    getApp()->refresh();
    return getApp()->run();
}

// Being virtual, this also runs when the toolkit's cancel command hides the dialog, so the
// position is stored on that way out too.
void item_stats::hide() {
    getApp()->reg().writeIntEntry(SECTION, "xpos", getX());
    getApp()->reg().writeIntEntry(SECTION, "ypos", getY());
    FXDialogBox::hide();
}

void item_stats::toggle(item_stats*& instance, FXWindow* owner, elem* const* elemRef, elem_queue* const* elqRef) {
    if (!instance) {
        // The pointer has to be set before execute, which does not return until the application
        // stops. Commands handled inside that loop then find the window and toggle it instead of
        // creating a second one.
        instance = new item_stats(owner, elemRef, elqRef);
        instance->execute(PLACEMENT_CURSOR);
    } else if (instance->shown()) {
        instance->hide();
    } else {
        // No new event loop here: the one started by the first use is still running. The window
        // reappears where it was hidden.
        instance->show();
    }
}

long item_stats::onUpdLabel(FXObject*, FXSelector, void*) {
    FXString text;
    int categoryIndex;
    // The pointers are read afresh at each update, and the queued item wins when both are set.
    if (*elqRef) {
        queueItemStatsText(text, *elqRef);
        categoryIndex = (*elqRef)->ctgr;
    } else if (*elemRef) {
        itemStatsText(text, *elemRef);
        categoryIndex = (*elemRef)->ctgr;
    } else {
        // Cancelling hides the window but leaves it allocated, so the next toggle can show it
        // again.
        handle(this, FXSEL(SEL_COMMAND, ID_CANCEL), NULL);
        return 1;
    }
    // Room for the category's path, which the window only widens for.
    FXString categoryLine = FXStringFormat(langText("Category: %s", "Kategoria: %s"), categoryPath(categoryIndex));
    FXint wanted = label->getFont()->getTextWidth(categoryLine) + 5;
    // The window grows but never shrinks: at 300 pixels wide, a category line of 340 makes it 345,
    // and it stays so for shorter paths, keeping any larger size the user chose.
    if (getWidth() < wanted) resize(wanted, getHeight());
    label->setText(literalLabel(text));
    // Focus gained by a click goes back to the owner at the next update.
    if (hasFocus() && getOwner()) getOwner()->setFocus();
    return 1;
}
