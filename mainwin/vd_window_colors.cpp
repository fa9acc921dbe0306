// The colours and fonts of the main window: what a category gives the two
// text areas and image views (its own or inherited), the default question
// and answer fonts, the interface font, and the colours the settings dialog
// changes live (grade buttons, default background, base colour).
#include "mainwin/vd_window.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "framework/app.h"
#include "framework/button_row.h"
#include "framework/button_push.h"
#include "framework/language.h"
#include "framework/search_panel.h"
#include "mainwin/category_looks.h"
#include "mainwin/dif_panel.h"
#include <cstdlib>
#include <cstring>

void applyButtonColor(FXButton* button, const FXColor* colour) {
    if (!colour) return;
    button->setBackColor(*colour);
    button->setHiliteColor(makeHiliteColor(*colour));
    button->setShadowColor(makeShadowColor(*colour));
}

// Whether font is described by desc. A description reads back in the
// toolkit's own spelling (sizes, weight and slant as numbers), so both are
// compared in that spelling; the font object made here only parses.
static bool describes(FXFont* font, const char* desc) {
    return font && desc && font->getFont() == FXFont(font->getApp(), FXString(desc)).getFont();
}

bool fontDescMatches(FXText* area, const char* desc, const char* fallbackDesc) {
    return describes(area->getFont(), desc ? desc : fallbackDesc);
}

// The background an item without a colour of its own gets.
static FXColor defaultBackColor(FXApp* app) {
    return app->reg().readColorEntry("SETTINGS", "backcolor", FXColor(-1));
}

static bool validCategory(int index) {
    return index >= 0 && index < categories_count;
}

void vd_window::applyCategoryColors(int categoryIndex) {
    applyCategoryFontColor(categoryIndex);
    applyCategoryBackColor(categoryIndex);
}

void vd_window::applyCategoryBackColor(int categoryIndex) {
    FXColor question = defaultBackColor(getApp()), answer = 0;
    if (categoryIndex != -1) {
        if (FXColor own = inheritedColor(categoryIndex, &category::qbgclr)) question = own;
        answer = inheritedColor(categoryIndex, &category::abgclr);
    }
    if (!answer) answer = question;
    FXWindow* questionSide[3] = {questionArea, questionImageView, questionCatImageView};
    FXWindow* answerSide[3] = {answerArea, answerImageView, answerCatImageView};
    for (FXWindow* w : questionSide) w->setBackColor(question);
    for (FXWindow* w : answerSide) w->setBackColor(answer);
    // Only the strip's own frame: its labels and buttons keep the base colour.
    difficultPanel->FXHorizontalFrame::setBackColor(question);
}

void vd_window::applyCategoryFontColor(int categoryIndex) {
    const FXColor black = FXRGB(0, 0, 0);
    FXColor question = categoryIndex == -1 ? 0 : inheritedColor(categoryIndex, &category::qfntclr);
    FXColor answer = categoryIndex == -1 ? 0 : inheritedColor(categoryIndex, &category::afntclr);
    questionArea->setTextColor(question ? question : black);
    answerArea->setTextColor(answer ? answer : black);
}

void vd_window::applyCategoryFonts(int categoryIndex) {
    if (categoryIndex == -1) {
        if (theApp->qfont) questionArea->setFont(theApp->qfont);
        if (theApp->afont) answerArea->setFont(theApp->afont);
        return;
    }
    applyCategoryQuestionFont(inheritedFont(categoryIndex, &category::qfont));
    applyCategoryAnswerFont(inheritedFont(categoryIndex, &category::afont));
}

// One area's font for a category's description (null: the default font).
// The font object of the category in use is kept, so showing items of one
// category after another creates no font; it is replaced only after the
// area has switched to its successor.
static void applyAreaFont(FXApp* app, myText* area, FXFont* defaultFont, FXFont*& categoryFont, const char* desc) {
    FXFont* fallback = defaultFont ? defaultFont : app->getNormalFont();
    if (fontDescMatches(area, desc, fallback->getFont().text())) return;
    if (!desc) {
        area->setFont(fallback);
        return;
    }
    // The idle screen may have stood between two items of the category.
    if (describes(categoryFont, desc)) {
        area->setFont(categoryFont);
        return;
    }
    FXFont* font = new FXFont(app, FXString(desc));
    font->create();
    area->setFont(font);
    delete categoryFont;
    categoryFont = font;
}

void vd_window::applyCategoryQuestionFont(const char* desc) {
    applyAreaFont(getApp(), questionArea, theApp->qfont, questionCategoryFont, desc);
}

void vd_window::applyCategoryAnswerFont(const char* desc) {
    applyAreaFont(getApp(), answerArea, theApp->afont, answerCategoryFont, desc);
}

// The program's font dialog over a starting font; false when cancelled.
static bool askFont(FXWindow* owner, const char* title, FXFont* start, FXFontDesc& chosen) {
    myFontDialog dialog(owner, title, DECOR_TITLE | DECOR_BORDER, 0, 0, 600, 380);
    FXFontDesc desc;
    start->getFontDesc(desc);
    dialog.setFontSelection(desc);
    if (!dialog.execute(PLACEMENT_OWNER)) return false;
    dialog.getFontSelection(chosen);
    return true;
}

void vd_window::defaultFontCommand(bool question) {
    FXFont*& option = question ? theApp->qfont : theApp->afont;
    myText* area = question ? questionArea : answerArea;
    FXFontDesc desc;
    if (!askFont(this,
                 question ? langText("Questions Font", "Czcionka pytań") : langText("Answers Font", "Czcionka odpowiedzi"),
                 option ? option : area->getFont(), desc))
        return;
    FXFont* font = new FXFont(getApp(), desc);
    font->create();
    FXFont* old = option;
    option = font;
    int index = currentCategoryIndex();
    const char* own = validCategory(index) ? (question ? categories[index]->qfont : categories[index]->afont) : nullptr;
    // The area may show the old default (idle, or a category that inherits
    // its font): it must not keep a font that is deleted below.
    if ((screenMode != SCREEN_IDLE && !(own && *own)) || area->getFont() == old) area->setFont(font);
    delete old;
}

void vd_window::categoryFontCommand(bool question) {
    int index = currentCategoryIndex();
    if (!validCategory(index)) return;
    char*& own = question ? categories[index]->qfont : categories[index]->afont;
    myText* area = question ? questionArea : answerArea;
    FXFont* start = own && *own ? new FXFont(getApp(), FXString(own)) : nullptr;
    FXFontDesc desc;
    bool accepted = askFont(this,
                            question ? langText("Questions Font For Current Category", "Czcionka pytań aktualnej kategorii")
                                     : langText("Answers Font For Current Category",
                                                "Czcionka odpowiedzi aktualnej kategorii"),
                            start ? start : area->getFont(), desc);
    delete start;
    if (!accepted) return;
    FXFont* font = new FXFont(getApp(), desc);
    font->create();
    area->setFont(font);
    free(own);
    own = strdup(font->getFont().text());
    FXFont*& kept = question ? questionCategoryFont : answerCategoryFont;
    delete kept;
    kept = font;
    mark_db_modified();
}

long vd_window::onCmdDefaultQuestionFont(FXObject*, FXSelector, void*) {
    defaultFontCommand(true);
    return 1;
}

long vd_window::onCmdDefaultAnswerFont(FXObject*, FXSelector, void*) {
    defaultFontCommand(false);
    return 1;
}

long vd_window::onCmdCategoryQuestionFont(FXObject*, FXSelector, void*) {
    categoryFontCommand(true);
    return 1;
}

long vd_window::onCmdCategoryAnswerFont(FXObject*, FXSelector, void*) {
    categoryFontCommand(false);
    return 1;
}

long vd_window::onCmdInterfaceFont(FXObject*, FXSelector, void*) {
    FXFontDesc desc;
    if (!askFont(this, langText("Change Interface Font", "Zmiana czcionki intefejsu"), getApp()->getNormalFont(), desc))
        return 1;
    FXFont* font = new FXFont(getApp(), desc);
    font->create();
    interfaceFonts.push_back(font);
    getApp()->setNormalFont(font);
    applyInterfaceFont(font);
    return 1;
}

// The font on every menu entry of a pane but its separators.
static void setMenuFont(FXMenuPane* pane, FXFont* font) {
    if (!pane) return;
    for (FXWindow* entry = pane->getFirst(); entry; entry = entry->getNext()) {
        if (entry->isMemberOf(FXMETACLASS(FXMenuCaption))) static_cast<FXMenuCaption*>(entry)->setFont(font);
    }
}

void vd_window::applyInterfaceFont(FXFont* font) {
    for (FXLabel* label : counterLabels)
        if (label) label->setFont(font);
    categoryLabel->setFont(font);
    statusLine->setFont(font);
    for (FXWindow* title = menuBar->getFirst(); title; title = title->getNext())
        if (title->isMemberOf(FXMETACLASS(FXMenuCaption))) static_cast<FXMenuCaption*>(title)->setFont(font);
    for (FXMenuPane* pane : panes) setMenuFont(pane, font);
    setMenuFont(questionPopup, font);
    setMenuFont(answerPopup, font);
    for (FXButton* b : formatButtons) b->setFont(font);
    FXButton* column[] = {okButton, stopButton, hintButton, reviewButton, inputButton, newButton, forceButton};
    for (FXButton* b : column) b->setFont(font);
    for (FXButton* b : gradeButtons) b->setFont(font);
    searchBar->setFont(font);
    if (screenMode == SCREEN_IDLE || screenMode == SCREEN_FIND) questionArea->setFont(font);
}

// The base colour on a window and everything inside it, but for the grade
// buttons, the text areas (their scroll-bar corner takes it) and the image
// views, which keep their own colours; text fields keep their white field.
static void recolorTree(FXWindow* w, FXColor colour, const vd_window* window) {
    bool areaOrView = w->isMemberOf(FXMETACLASS(FXScrollArea));
    for (FXButton* b : window->gradeButtons)
        if (w == b) return;
    if (w->isMemberOf(FXMETACLASS(FXScrollCorner)) || (!areaOrView && !w->isMemberOf(FXMETACLASS(FXScrollBar)))) {
        if (w->isMemberOf(FXMETACLASS(FXFrame))) {
            FXFrame* frame = static_cast<FXFrame*>(w);
            frame->setBaseColor(colour);
            frame->setHiliteColor(makeHiliteColor(colour));
            frame->setShadowColor(makeShadowColor(colour));
        }
        if (!w->isMemberOf(FXMETACLASS(FXTextField))) w->setBackColor(colour);
    }
    for (FXWindow* child = w->getFirst(); child; child = child->getNext()) recolorTree(child, colour, window);
}

void vd_window::applyBaseColor(FXColor colour) {
    getApp()->setBaseColor(colour);
    recolorTree(this, colour, this);
    for (FXMenuPane* pane : panes)
        if (pane) recolorTree(pane, colour, this);
    recolorTree(questionPopup, colour, this);
    recolorTree(answerPopup, colour, this);
}

long vd_window::onCmdColor(FXObject*, FXSelector sel, void* ptr) {
    FXColor colour = static_cast<FXColor>(reinterpret_cast<FXuval>(ptr));
    FXSelector id = FXSELID(sel);
    if (id >= ID_GRADE0_COLOR && id <= ID_GRADE5_COLOR) {
        int grade = id - ID_GRADE0_COLOR;
        FXColor* options[6] = {&theApp->grade0color, &theApp->grade1color, &theApp->grade2color,
                               &theApp->grade3color, &theApp->grade4color, &theApp->grade5color};
        applyButtonColor(gradeButtons[grade], &colour);
        *options[grade] = colour;
    } else if (id == ID_BACK_COLOR) {
        getApp()->setBackColor(colour);
        setBackColor(colour);
        if (screenMode == SCREEN_IDLE || screenMode == SCREEN_FIND) {
            questionArea->setBackColor(colour);
            answerArea->setBackColor(colour);
            searchBar->setBackColor(colour);
        } else if ((screenMode >= SCREEN_REVIEW && screenMode <= SCREEN_FORCE) || (screenMode >= SCREEN_SHOWN && screenMode <= SCREEN_BROWSE)) {
            int index = currentCategoryIndex();
            if (!inheritedColor(index, &category::qbgclr)) questionArea->setBackColor(colour);
            if (!inheritedColor(index, &category::abgclr)) answerArea->setBackColor(colour);
        }
    } else if (id == ID_BASE_COLOR) {
        applyBaseColor(colour);
    }
    return 1;
}

void vd_window::apply_fonts() {
    answerArea->setFont(getApp()->getNormalFont());
    questionArea->setFont(getApp()->getNormalFont());
}
