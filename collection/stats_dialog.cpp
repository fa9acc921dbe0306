// The statistics dialog: its pages, the histograms' painting and the
// general text's Copy menu.
#include "collection/stats_dialog.h"

#include "collection/histogram.h"
#include "collection/stats_text.h"
#include "framework/button_row.h"
#include "framework/dialog_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/pointer_menu.h"

// Builds a dialog of three switched pages and answers the paint and menu messages its widgets send
// back. The constructor first takes the figures and both histograms' counts from the engine, then
// builds widgets that show them, so paging and repainting read only the dialog's own copies. The
// page buttons talk straight to the switcher. Each canvas sends its paint message through this map
// to a handler that passes the matching counts to one shared drawing helper. The general text's
// right-click message arrives the same way and opens a menu that the dialog owns and deletes
// itself.
FXDEFMAP(Stats) StatsMap[] = {
    FXMAPFUNC(SEL_PAINT, Stats::ID_REVIEWS_CANVAS, Stats::onPaintReviews),
    FXMAPFUNC(SEL_PAINT, Stats::ID_INTERVALS_CANVAS, Stats::onPaintIntervals),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, Stats::ID_GENERAL_TEXT, Stats::onTextMenu),
};

// Messages that StatsMap does not list go on to FXDialogBox, which is how the Close button's
// ID_ACCEPT ends the dialog without a handler here.
FXIMPLEMENT(Stats, FXDialogBox, StatsMap, ARRAYNUMBER(StatsMap))

namespace {

// A histogram page: its explanation above a sunken frame with the canvas.
FXCanvas* histogramPage(FXComposite* page, const char* explanation, FXObject* target, FXSelector id) {
    new FXLabel(page, explanation, NULL, FRAME_SUNKEN | JUSTIFY_LEFT | LAYOUT_FILL_X);
    // Zero padding lets the canvas reach the sunken border; the frame fills what the label above
    // leaves.
    FXVerticalFrame* frame =
        new FXVerticalFrame(page, FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // The canvas draws nothing itself: it sends SEL_PAINT with this id to target, so the id must
    // have an entry in StatsMap. The pointer is returned because the handler needs the canvas for
    // its size and drawing context.
    return new FXCanvas(frame, target, id, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// Redraws the whole histogram on each paint message, scaled to the canvas's size at that moment,
// so stretching the dialog needs no other code. Constructing the context from the event limits the
// drawing to the exposed area.
void paintCanvas(FXCanvas* canvas, void* ptr, const std::vector<u32>& counts, const char* xCaption) {
    FXDCWindow dc(canvas, static_cast<FXEvent*>(ptr));
    drawHistogram(dc, canvas->getApp(), canvas->getWidth(), canvas->getHeight(), counts.data(), (int)counts.size(),
                  xCaption);
}

}  // namespace

Stats::Stats(FXWindow* owner)
    : FXDialogBox(owner, langText("Statistics", "Statystyki bazy nauki"), DECOR_TITLE | DECOR_BORDER | DECOR_STRETCHABLE,
                  0, 0, 630, 440, 0, 0, 0, 0),
      rpCounts(128),
      ivlCounts(2048),
      textMenu(NULL),
      copyIcon(NULL) {
    get_stats(&stats);
    // The call gets bare pointers without lengths, so both vectors must already have their full
    // size from the initializer list: 128 entries for review counts and 2048 for intervals.
    // Shrinking either would let the count write past its end.
    count_rp_ivl(rpCounts.data(), ivlCounts.data());

    // The packer hands out space in the order of creation: the button row and the separator take
    // the bottom edge first, and the body then fills the rest.
    FXHorizontalFrame* buttons =
        new myHorizontalFrame(this, LAYOUT_RESERVED_1 | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    FXButton* close = new myButton(buttons, langText("&Close", "&Zamknij"), NULL, this, ID_ACCEPT,
                                   BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X);
    new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);

    FXHorizontalFrame* body =
        new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // Created before the buttons, which need it as their message target.
    pages = new FXSwitcher(body, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    tabs = new FXVerticalFrame(body, FRAME_SUNKEN | LAYOUT_RIGHT | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH |
                                         PACK_UNIFORM_HEIGHT);
    const char* tabTexts[3] = {langText("General", "Ogólne"), langText("Items\nReviews", "Jednostki\nPowtórki"),
                               langText("Items\nIntervals", "Jednostki\nInterwały")};
    // ID_OPEN_FIRST + page opens the switcher's child of that index, so the captions must follow
    // the order in which the pages are created below: 0 general, 1 reviews, 2 intervals. A page
    // inserted between them shifts the later numbers.
    for (int page = 0; page < 3; page++)
        new myButton(tabs, tabTexts[page], NULL, pages, FXSwitcher::ID_OPEN_FIRST + page,
                     FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);

    general = new FXVerticalFrame(pages, FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    generalText = new FXText(general, this, ID_GENERAL_TEXT, TEXT_READONLY | FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    generalText->setSelBackColor(FXRGB(100, 100, 100));
    // The queue's length comes from a call of its own and is passed beside the figures.
    generalText->setText(generalStatsText(stats, get_elq_count()));
    FXHorizontalFrame* gaugeRow = new FXHorizontalFrame(general, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // In a FOX label the part after the tab is the tooltip: the formula appears only when the
    // pointer rests on the caption.
    new FXLabel(gaugeRow,
                langText("Very approximate retention:\n(percent of items you remember)\t"
                         "min_retention = 100 * (items_remembered / total_items)\n"
                         "items_remembered = items that got grade above 2 on last review\n"
                         "total_items doesn't include items in queue",
                         "Bardzo przybliżona retencja:\n(procent pamiętanej wiedzy)\t"
                         "min_retencja = 100 * (liczba_pamiętanych / liczba_wszystkich_jednostek)\n"
                         "liczba_pamiętanych = suma jednostek, które dostały ocenę powyżej 2 na ostatniej powtórce\n"
                         "liczba_wszystkich_jednostek nie zawiera elementów z kolejki"),
                NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_CENTER_Y);
    retentionGauge = new FXProgressBar(gaugeRow, NULL, 0,
                                       PROGRESSBAR_HORIZONTAL | PROGRESSBAR_PERCENTAGE | FRAME_SUNKEN | FRAME_THICK |
                                           LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    // With a total of 100 the retention figure is itself the percentage shown: 87 fills 87 parts
    // of 100.
    retentionGauge->setTotal(100);
    retentionGauge->setProgress((FXuint)stats.retention);

    reviewsPage = new FXVerticalFrame(pages, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    reviewsCanvas = histogramPage(reviewsPage,
                                  langText("How many items had specific number of scheduled-and-executed reviews\n"
                                           "(not counting forced reviews ahead of scheduled time).",
                                           "Ile jednostek miało daną liczbę wyznaczonych-i-przerobionych powtórek\n"
                                           "(nie liczą się powtórki wymuszone)."),
                                  this, ID_REVIEWS_CANVAS);
    intervalsPage = new FXVerticalFrame(pages, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    intervalsCanvas = histogramPage(intervalsPage,
                                    langText("How many items have specific interval (scheduled by ANN).",
                                             "Ile jednostek ma dany interwał (wyznaczony przez sieć neuronową)."),
                                    this, ID_INTERVALS_CANVAS);

    // With the focus here the keyboard can close the dialog at once, instead of going to the
    // read-only text.
    close->setFocus();

    textMenu = new FXMenuPane(this);
    copyIcon = new FXXPMIcon(getApp(), copyIconXpm);
    // The command goes straight to the text widget, which copies its own selection, so the dialog
    // needs no copy handler.
    new FXMenuCommand(textMenu, langText("Copy\tCtrl+C", "Kopiuj\tCtrl+C"), copyIcon, generalText, FXText::ID_COPY_SEL);
}

Stats::~Stats() {
    // A menu pane is a top-level popup, not a child widget of the dialog, and a menu command does
    // not delete its icon, so neither would go with the dialog's children. The menu goes first, as
    // its entry points at the icon.
    delete textMenu;
    delete copyIcon;
}

long Stats::onPaintReviews(FXObject*, FXSelector, void* ptr) {
    paintCanvas(reviewsCanvas, ptr, rpCounts, langText("reviews", "powtórek"));
    return 1;
}

long Stats::onPaintIntervals(FXObject*, FXSelector, void* ptr) {
    paintCanvas(intervalsCanvas, ptr, ivlCounts, langText("interval", "interwał"));
    return 1;
}

// Shows the one menu built in the constructor; returning 0 leaves the message unhandled.
long Stats::onTextMenu(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // A drag with the right button is no request for the menu.
    if (event->moved) return 0;
    popUpAtPointer(textMenu, event);
    return 1;
}
