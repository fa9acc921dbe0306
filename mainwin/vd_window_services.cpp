// What the main window does for the other windows besides the screen states:
// the status line and title, the image views, quotations, the progress dialog,
// and the operations whose work belongs to commands the window does not
// carry out yet.
#include "mainwin/vd_window.h"
#include "framework/media_paths.h"
#include "collection/knowledge_manager.h"
#include "mainwin/category_names.h"
#include "editor/image_view_window.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/image_files.h"
#include "framework/path_utils.h"
#include "framework/progress_dialog.h"
#include "netclient/connection.h"

void vd_window::setStatusText(const char* text) {
    statusLine->setNormalText(text);
    statusLine->setText(text);
    if (statusLine->id()) {
        statusLine->update();
        statusLine->repaint();
    }
}

// Puts the status bar and its separator on one side of the main frame; the
// separator is only shown when the bar sits on top, the drag corner only
// when it sits at the window's bottom corner.
static void placeStatusBar(FXStatusBar* bar, FXWindow* separator, FXuint side) {
    FXWindow* both[2] = {bar, separator};
    for (FXWindow* w : both) w->setLayoutHints((w->getLayoutHints() & ~LAYOUT_SIDE_BOTTOM) | side);
    bar->setCornerStyle(side != LAYOUT_SIDE_TOP);
    if (side == LAYOUT_SIDE_TOP) separator->show();
    else separator->hide();
}

void vd_window::moveStatusBarUp() {
    placeStatusBar(statusBar, statusSeparator, LAYOUT_SIDE_TOP);
    mainFrame->recalc();
}

void vd_window::moveStatusBarDown() {
    placeStatusBar(statusBar, statusSeparator, LAYOUT_SIDE_BOTTOM);
    mainFrame->recalc();
}

// Whether the title's category codes name the screen's category now, beside
// the knowledge manager when one is open.
static bool titleNamesCategory() {
    switch (screenMode) {
    case SCREEN_REVIEW:
    case SCREEN_NEW:
    case SCREEN_INPUT:
    case SCREEN_FORCE:
    case SCREEN_SHOWN:
    case SCREEN_EDIT:
    case SCREEN_ADDING: return true;
    case SCREEN_BROWSE:
        return currentElem || currentElq ||
               (openKnowledgeManager && openKnowledgeManager->currentCategoryIndex() >= 0);
    }
    return false;
}

FXString vd_window::expandTitle(const FXString& templ) {
    FXString title = templ;
    int index = currentCategoryIndex();
    bool named = titleNamesCategory() && index >= 0 && index < categories_count;
    title.substitute("%p", path_to_data_dir);
    title.substitute("%i", FXStringVal(get_elem_count()));
    title.substitute("%q", FXStringVal(get_elq_count()));
    if (title.find("%r") >= 0) title.substitute("%r", FXStringVal(count_due_within(0, nullptr)));
    title.substitute("%c", named ? catNameForMode(2, index) : "");
    title.substitute("%t", named ? catNameForMode(1, index) : "");
    title.substitute("%C", named ? catNameForMode(3, index) : "");
    if (title.find("%s") >= 0) title.substitute("%s", FXStringVal(selectedForReviewCount()));
    title.substitute("%v", CORE_VERSION);
    title.substitute("%u", net_login);
    return title;
}

// Items of the running review: due ones in Review, learning ones in Force,
// of the chosen categories. The status bar asks after every grade, so the
// store's kept counts per category are summed rather than the items walked.
int vd_window::selectedForReviewCount() const {
    bool review = screenMode == SCREEN_REVIEW;
    if (!review && screenMode != SCREEN_FORCE) return 0;
    if (!reviewCategories) return review ? count_due_within(0, nullptr) : get_elem_count();
    const int* kept = review ? due_items_per_category(day_number(0), categories_count)
                             : items_per_category(categories_count);
    int count = 0;
    for (int c = 0; c < categories_count; c++)
        if (cat_in_set(reviewCategories, c)) count += kept[c];
    return count;
}

void vd_window::set_title() {
    FXString title = expandTitle(theApp->title);
    setTitle(title.empty() ? FXString(" ") : title);
}

FXImage* vd_window::loadImage(const FXString& path) {
    return loadImageFile(getApp(), mediaFolder(path), questionArea->getBackColor());
}

FXImage* vd_window::readItemImage(const FXString& path) {
    return readImageFile(getApp(), mediaFolder(path));
}

void vd_window::setCustomQuotes(const char* text, int length) {
    if (!customQuotes) customQuotes = new FXString;
    customQuotes->assign(text, length);
}

void vd_window::clearUndoLists() {
    myText* areas[2] = {questionArea, answerArea};
    for (myText* area : areas) {
        area->undoList.clear();
        area->undoList.mark();
    }
}

unsigned char vd_window::getScreenMode() const {
    return screenMode;
}

myText* vd_window::clozeAnswerArea() {
    return answerArea;
}

void vd_window::openProgressDialog(FXWindow* owner, const char* title, const char* message) {
    closeProgressDialog();
    myProgressDialog* dialog = new myProgressDialog(owner ? owner : this, title, message);
    dialog->create();
    dialog->show(PLACEMENT_OWNER);
    progressDialog = dialog;
}

void vd_window::closeProgressDialog() {
    delete progressDialog;
    progressDialog = nullptr;
}

FXuint vd_window::imageAlignment(int position) {
    return position == 1 ? IMAGEVIEW_TOP : position == 3 ? IMAGEVIEW_BOTTOM : 0;
}

long vd_window::onUpdImagePos(FXObject*, FXSelector sel, void* ptr) {
    int position = *static_cast<int*>(ptr);
    bool question = FXSELID(sel) == ID_QUESTION_IMAGE_POS;
    (question ? theApp->qimg_pos : theApp->aimg_pos) = position;
    imageViewer* view = question ? questionImageView : answerImageView;
    view->setAlignment(imageAlignment(position));
    (question ? questionPane : answerPane)->recalc();
    return 1;
}

long vd_window::onImageViewLeftPress(FXObject*, FXSelector sel, void* ptr) {
    if (getApp()->getModalWindow()) return 1;
    bool question = FXSELID(sel) == ID_QUESTION_IMAGE_VIEW;
    imageViewWindow viewer(getApp(), question ? questionImage : answerImage, this);
    if (viewer.execute() == 2) handle(this, sel, ptr);
    return 1;
}

long vd_window::onImageViewRightRelease(FXObject* sender, FXSelector, void* ptr) {
    return static_cast<imageViewer*>(sender)->onRightBtnRelease(static_cast<FXEvent*>(ptr));
}

// The widest line of an area's text in pixels, with its margins.
static FXint textWidth(myText* area) {
    FXString text = area->getText();
    FXint widest = 0;
    for (FXint start = 0; start <= text.length();) {
        FXint end = text.find('\n', start);
        if (end < 0) end = text.length();
        widest = FXMAX(widest, area->getFont()->getTextWidth(text.text() + start, end - start));
        start = end + 1;
    }
    return widest + 2 * theApp->qatxtmargin;
}

// The box an item image is scaled down into beside its text.
void vd_window::imageBox(bool isAnswer, FXint& w, FXint& h) {
    myText* area = isAnswer ? answerArea : questionArea;
    FXHorizontalFrame* pane = isAnswer ? answerPane : questionPane;
    FXButton* play = isAnswer ? answerSoundButton : questionSoundButton;
    FXint paneW = pane->getWidth(), playW = play->shown() ? play->getWidth() : 0;
    FXint share = FXint(paneW * (isAnswer ? 0.7 : 0.75));
    if (!isAnswer) share = area->isEditable() ? share : FXint(paneW * 0.7);
    if (area->isEditable())
        w = share;
    else if (area->getLength() == 0)
        w = paneW - playW;
    else if (textWidth(area) < paneW - FXint(paneW * 0.7))
        w = paneW - textWidth(area) - area->verticalScrollBar()->getDefaultWidth() - playW;
    else
        w = FXint(paneW * 0.7);
    h = pane->getHeight();
    if (!isAnswer && theApp->qaautoscaling && !area->isEditable() && !answerShown) h = qaFrame->getHeight();
    w = FXMAX(w, 16);
    h = FXMAX(h, 16);
}

bool vd_window::showImage(const FXString& path, bool isAnswer, FXImage* preloaded) {
    if (path.empty()) return false;
    if (preloaded && preloaded == preloadedAnswerImage) preloadedAnswerImage = nullptr;
    FXImage* read = preloaded;
    if (!read) read = readItemImage(path);
    if (!read) return false;
    delete readImages[isAnswer];
    readImages[isAnswer] = read;
    return fitShownImage(isAnswer);
}

bool vd_window::fitShownImage(bool isAnswer) {
    FXImage* image = readImages[isAnswer] ? copyImage(readImages[isAnswer]) : nullptr;
    if (!image) return false;
    blendTransparency(image, questionArea->getBackColor());
    imageViewer* view = isAnswer ? answerImageView : questionImageView;
    FXHorizontalFrame* pane = isAnswer ? answerPane : questionPane;
    FXImage* old = view->getImage();
    view->setImage(nullptr);
    delete old;
    FXint boxW, boxH;
    imageBox(isAnswer, boxW, boxH);
    FXint w = image->getWidth(), h = image->getHeight();
    if (fitSize(&w, &h, boxW, boxH)) image->scale(w, h, 1);
    if (!image->id()) image->create();
    showWholeImage(view, image);
    pane->recalc();
    return true;
}

void vd_window::showWholeImage(FXImageView* view, FXImage* image) {
    view->setImage(image);
    // Scaled to fit, the image needs no scroll bars; the view is as wide as it.
    view->setScrollStyle(HSCROLLER_NEVER | VSCROLLER_NEVER);
    view->setLayoutHints(view->getLayoutHints() | LAYOUT_FIX_WIDTH);
    view->setWidth(image->getWidth());
    view->show();
}

void vd_window::dropImage(FXImageView* view) {
    FXImage* image = view->getImage();
    view->setImage(nullptr);
    delete image;
    view->hide();
    for (int side = 0; side < 2; side++)
        if (view == (side ? answerImageView : questionImageView)) {
            delete readImages[side];
            readImages[side] = nullptr;
        }
}
