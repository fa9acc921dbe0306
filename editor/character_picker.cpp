// The character picker dialog.
#include "editor/character_picker.h"

#include "editor/unicode_blocks.h"
#include "framework/help_window.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/text_utils.h"

#include <FXTextCodec.h>
#include <fxkeys.h>

namespace {

// The options store section of the picker.
const char* const section = "Character Picker";

// Entry 0 is the English text and entry 1 the Polish one; onCmdHelp hands both to langText, which
// picks by the interface language.
const char* const helpText[2] = {
    "Character Picker allows to select and paste into question (or answer) field any Unicode character. Note that "
    "there is no font that covers all possible Unicode characters, so some fields are empty (or contain a rectangle) "
    "as they are not supported by currently used font. Popular fonts that cover wide range of Unicode characters "
    "are: Code2000, Lucida Sans Unicode, Cyberbit, Arial Unicode MS\n\nMore on fonts in Tessavoran: "
    "http://www.tessavoran.net/fonts.html"
    "\n\nFont that is used in this dialog is the same font that is used in the question (or answer) field "
    "(depending on which field had focus recently).\n\n256 characters are displayed at once, while the range (named "
    "in the top-right corner of the dialog) may be smaller (and thus be a subset of the displayed 256, not "
    "necessarily on the beginning) or may be bigger than the 256 characters (in this case pressing \"Next\" will "
    "display the next chunk of the range).",
    "Mapa znaków umożliwia wybranie i wklejenie do pytania (lub odpowiedzi) dowolnego znaku Unikodu. Nie istnieje "
    "czcionka, która by pokrywała wszystkie możliwe znaki Unikodu, więc niektóre pola są puste (lub zawierają "
    "prostokąt) -- nie są wspierane przez wybraną czcionkę. Popularnymi czcionkami, które wspierają szeroki zakres "
    "znaków Unikodu są: Code2000, Lucida Sans Unicode, Cyberbit, Arial Unicode MS\n\nWięcej o czcionkach w "
    "Tessavoran: http://www.tessavoran.net/pl/fonts.html"
    "\n\nCzcionka, która jest używana w tym dialogu jest tą samą czcionką która jest używana w polu pytania (lub "
    "pola odpowiedzi, zależnie od tego które pole ostatnio było aktywne).\n\nDialog wyświetla 256 znaków na raz, "
    "tymczasem nazwa zakresu (pokazywana w prawym górnym rogu) może odnosić się do mniejszej liczby znaków "
    "(wyświetlanej gdzieś pośród pokazanych 256) lub większej niż 256 (w takim przypadku naciśnięcie przycisku "
    "\"Następne\" na dole dialogu wyświetli kolejną część zakresu).",
};

// wc2utf returns the number of bytes it wrote, and that count becomes the string's length, so the
// buffer needs no terminating null. For example, 0x105 gives the two bytes C4 85.
FXString utf8Of(int codePoint) {
    FXchar utf[8];
    return FXString(utf, FXTextCodec::wc2utf(utf, sizeof(utf), codePoint));
}

// A button label showing one character, '&' among them.
FXString characterLabel(int codePoint) {
    return literalLabel(utf8Of(codePoint));
}

// The items are appended in digit order, so an item's index equals its digit's value. page() and
// setPage() calculate with these indexes directly and would go wrong if the order changed.
FXListBox* hexList(FXComposite* parent, FXObject* target, FXSelector sel) {
    FXListBox* list = new FXListBox(parent, target, sel, FRAME_SUNKEN | FRAME_THICK);
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"})
        list->appendItem(digit);
    list->setNumVisible(16);
    list->setTipText(langText("Unicode section hex code", "Kod hex sekcji Unikodu"));
    list->setHelpText(langText("Unicode section hex code.", "Kod hex sekcji Unikodu."));
    return list;
}

}  // namespace

// The 256 character buttons share ID_CHAR, so onCmdChar tells them apart by sender. The recent
// buttons have one id each and share a range entry, so onCmdRecent tells them apart by id.
FXDEFMAP(characterPicker) characterPickerMap[] = {
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_CHAR, characterPicker::onCmdChar),
    FXMAPFUNCS(SEL_COMMAND, characterPicker::ID_RECENT, characterPicker::ID_LAST - 1, characterPicker::onCmdRecent),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_SECTION_HIGH, characterPicker::onCmdSection),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_SECTION_LOW, characterPicker::onCmdSection),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_GROUP, characterPicker::onCmdGroup),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_RANGE, characterPicker::onCmdRange),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_NEXT, characterPicker::onCmdNext),
    FXMAPFUNC(SEL_UPDATE, characterPicker::ID_NEXT, characterPicker::onUpdNext),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_PREV, characterPicker::onCmdPrev),
    FXMAPFUNC(SEL_UPDATE, characterPicker::ID_PREV, characterPicker::onUpdPrev),
    FXMAPFUNC(SEL_KEYPRESS, 0, characterPicker::onKeyPress),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_BIGGER, characterPicker::onCmdBigger),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_SMALLER, characterPicker::onCmdSmaller),
    FXMAPFUNC(SEL_COMMAND, characterPicker::ID_CHARS_HELP, characterPicker::onCmdHelp),
};

FXIMPLEMENT(characterPicker, FXDialogBox, characterPickerMap, ARRAYNUMBER(characterPickerMap))

characterPicker::characterPicker(FXWindow* owner, FXFont* font, bool forAnswer)
    : FXDialogBox(owner, langText("Character Picker", "Mapa znaków"), DECOR_TITLE | DECOR_BORDER), areaFont(font) {
    FXRegistry& reg = getApp()->reg();
    int size = clampPickerFontSize(reg.readIntEntry(section, "fontSize", 0));
    // A size of zero means that no own font is made: the characters are then drawn in the text
    // area's font until changeFontSize makes one.
    if (size) {
        ownFont = new FXFont(getApp(), areaFont->getName(), size, areaFont->getWeight(), areaFont->getSlant());
        // The font must exist on the display before showPage, called further down in this
        // constructor, asks it which characters it has.
        ownFont->create();
    }
    recent = parseRecentChars(reg.readStringEntry(section, "recently_used", ""));

    FXHorizontalFrame* top = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    sectionHigh = hexList(top, this, ID_SECTION_HIGH);
    sectionLow = hexList(top, this, ID_SECTION_LOW);
    groupList = new FXListBox(top, this, ID_GROUP, FRAME_SUNKEN | FRAME_THICK | LAYOUT_RIGHT);
    // The blank item takes index 0, so group g sits at item g + 1. onCmdSection adds this one and
    // onCmdGroup subtracts it again.
    groupList->appendItem(" ");
    for (int g = 0; g < unicodeGroupCount; g++) groupList->appendItem(unicodeGroupName(g));
    groupList->setNumVisible(groupList->getNumItems());
    if (recentCharsUsed(recent)) {
        new FXLabel(top, langText("Recently used:", "Ostatnio użyte:"), NULL, LAYOUT_CENTER_Y);
        // The id is built from k, the position in recent, and not from the number of buttons made
        // so far. Empty entries can therefore be skipped and onCmdRecent still finds the right
        // code point.
        for (int k = 0; k < recentCharCount; k++)
            if (recent.codePoint[k]) {
                recentButtons[k] = characterButton(top, ID_RECENT + k, LAYOUT_CENTER_Y);
                recentButtons[k]->setText(characterLabel(recent.codePoint[k]));
            }
    }

    FXHorizontalFrame* fontRow = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(fontRow,
                literalLabel("Font: " + areaFont->getFont() +
                             (forAnswer ? langText(" (answer's font)", " (font odpowiedzi)")
                                        : langText(" (question's font)", " (font pytania)"))),
                NULL, LAYOUT_CENTER_Y);
    new myButton(fontRow, "+", NULL, this, ID_BIGGER, BUTTON_NORMAL | LAYOUT_CENTER_Y);
    new myButton(fontRow, "-", NULL, this, ID_SMALLER, BUTTON_NORMAL | LAYOUT_CENTER_Y);
    new myButton(fontRow, "?", NULL, this, ID_CHARS_HELP, BUTTON_NORMAL | LAYOUT_CENTER_Y);
    // A combo box, unlike a list box, shows "A&B" as it is, not as a hot key.
    rangeList = new FXComboBox(fontRow, 1, this, ID_RANGE,
                               COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    // No group is selected yet, so the list gets its blank filler here; onCmdSection fills it
    // properly once the page is set.
    fillRanges(-1);

    // With MATRIX_BY_ROWS the 8 is the number of rows, and the children fill one column after
    // another. Button i lands in row i % 8 and column i / 8, so button 65 is in row 1 of column 8,
    // counted from zero.
    FXMatrix* matrix = new FXMatrix(this, 8, MATRIX_BY_ROWS | PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X,
                                    0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
    for (int i = 0; i < 256; i++)
        charButtons[i] = characterButton(matrix, ID_CHAR, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    FXHorizontalFrame* bottom = new FXHorizontalFrame(this, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    new myButton(bottom, langText("&Prev", "&Poprzednie"), NULL, this, ID_PREV, BUTTON_NORMAL | LAYOUT_LEFT);
    new myButton(bottom, langText("&Next", "&Następne"), NULL, this, ID_NEXT, BUTTON_NORMAL | LAYOUT_RIGHT);
    // ID_CANCEL is handled by FXDialogBox and leaves chosen at -1. The destructor still stores the
    // page and the size.
    new myButton(bottom, langText("&Close", "&Zamknij"), NULL, this, ID_CANCEL, BUTTON_NORMAL | LAYOUT_CENTER_X);

    setPage(storedPage(reg.readIntEntry(section, "LastOpenedSection", 0)));
    // Setting the current items in code sends no command, so the buttons and the block lists are
    // brought in line with the page by this direct call. It needs all the lists and buttons built
    // above.
    onCmdSection(NULL, 0, NULL);
    for (FXButton* b : charButtons)
        if (b->isEnabled()) {
            b->setFocus();
            break;
        }
}

characterPicker::~characterPicker() {
    FXRegistry& reg = getApp()->reg();
    reg.writeIntEntry(section, "fontSize", fontSize());
    // page() reads the two digit lists, which are child windows. They still exist here, before the
    // base class destructor removes them.
    reg.writeIntEntry(section, "LastOpenedSection", page());
    // A dialog closed without a choice fails this test, and the stored recent characters stay as
    // they were.
    if (isPickableCodePoint(chosen)) {
        promoteRecentChar(recent, chosen);
        reg.writeStringEntry(section, "recently_used", formatRecentChars(recent).c_str());
    }
    delete ownFont;
}

FXButton* characterPicker::characterButton(FXComposite* parent, FXSelector sel, FXuint layout) {
    // The label starts as a blank; showPage or the constructor sets the real text later.
    FXButton* b = new myButton(parent, " ", NULL, this, sel,
                               FRAME_RAISED | FRAME_THICK | JUSTIFY_CENTER_X | JUSTIFY_CENTER_Y | layout, 0, 0, 0, 0, 2,
                               2, 1, 1);
    b->setFont(shownFont());
    return b;
}

FXFont* characterPicker::shownFont() const {
    return ownFont ? ownFont : areaFont;
}

FXString characterPicker::chosenText() const {
    return isPickableCodePoint(chosen) ? utf8Of(chosen) : FXString();
}

int characterPicker::page() const {
    // The two digit lists are the only record of the current page. Digits 2 and 5 give 2 * 16 + 5
    // = 37, which is page 0x25.
    return sectionHigh->getCurrentItem() * 16 + sectionLow->getCurrentItem();
}

int characterPicker::fontSize() const {
    // FXFont reports its size in tenths of a point, while its constructor and the stored setting
    // take whole points.
    return int(shownFont()->getSize() / 10);
}

// Choosing.

long characterPicker::onCmdChar(FXObject* sender, FXSelector, void*) {
    for (int i = 0; i < 256; i++)
        if (sender == charButtons[i]) chosen = charCodes[i];
    // Sending ID_ACCEPT to itself ends the modal dialog as accepted, so chosen must be set before
    // this.
    return handle(this, FXSEL(SEL_COMMAND, ID_ACCEPT), NULL);
}

long characterPicker::onCmdRecent(FXObject*, FXSelector sel, void*) {
    chosen = recent.codePoint[FXSELID(sel) - ID_RECENT];
    return handle(this, FXSEL(SEL_COMMAND, ID_ACCEPT), NULL);
}

// Moving between pages and blocks.

void characterPicker::showPage() {
    FXFont* font = shownFont();
    int start = pageStart(page());
    for (int i = 0; i < 256; i++) {
        int cp = start + i;
        // The code is recorded for disabled buttons as well, which keeps charCodes in step with
        // the page.
        charCodes[i] = cp;
        // Both conditions must hold: the code point may be picked at all, and the current font has
        // a glyph for it.
        if (isPickableCodePoint(cp) && font->hasChar(cp)) {
            charButtons[i]->setText(characterLabel(cp));
            charButtons[i]->enable();
        } else {
            charButtons[i]->setText(" ");
            charButtons[i]->disable();
        }
    }
}

// This moves only the two lists, for example page 37 to digits 2 and 5. The caller must follow it
// with showPage or onCmdSection, or the buttons keep showing the old page.
void characterPicker::setPage(int p) {
    sectionHigh->setCurrentItem(p / 16);
    sectionLow->setCurrentItem(p % 16);
}

void characterPicker::fillRanges(int group) {
    rangeList->clearItems();
    // The blocks keep their order from unicodeRanges, and onCmdSection relies on this when it
    // works out an item's position.
    for (int i = 0; i < unicodeRangeCount; i++)
        if (unicodeRanges[i].group == group) rangeList->appendItem(unicodeRangeName(unicodeRanges[i]));
    // A group without blocks gets one blank item, so the list always has something to show.
    if (!rangeList->getNumItems()) rangeList->appendItem(" ");
    rangeList->setNumVisible(rangeList->getNumItems());
}

long characterPicker::onCmdSection(FXObject*, FXSelector, void*) {
    showPage();
    // A page can hold several blocks; the first one found decides which group and block the lists
    // show.
    int found = firstRangeOnPage(pageStart(page()));
    if (found < 0) {
        groupList->setCurrentItem(0);
        fillRanges(-1);
        return 1;
    }
    int group = unicodeRanges[found].group;
    groupList->setCurrentItem(group + 1);
    // Refilling clears the list, so the current item can be set only after this.
    fillRanges(group);
    int item = 0;
    // The item's position is the number of earlier blocks in the same group. With groups 0, 0, 1,
    // 0 and found = 3, two earlier entries match, so item 2 is selected.
    for (int i = 0; i < found; i++) item += unicodeRanges[i].group == group;
    rangeList->setCurrentItem(item);
    return 1;
}

long characterPicker::onCmdGroup(FXObject*, FXSelector, void*) {
    int group = groupList->getCurrentItem() - 1;
    fillRanges(group);
    // The blank group names no block, so the page stays where it is.
    if (group < 0) return 1;
    rangeList->setCurrentItem(0);
    // Choosing a group goes straight to the page of its first block.
    return onCmdRange(NULL, 0, NULL);
}

long characterPicker::onCmdRange(FXObject*, FXSelector, void*) {
    // The combo box yields only a text, so the block is looked up by name within the chosen group.
    // When nothing matches, such as for the blank item, the page stays.
    int found = findRange(groupList->getCurrentItem() - 1, rangeList->getItemText(rangeList->getCurrentItem()).text());
    if (found < 0) return 1;
    setPage(pageOf(unicodeRanges[found].first));
    // onCmdSection would select the first block on the page, which replaces the user's choice when
    // several blocks share that page. Only the buttons are refreshed here.
    showPage();
    return 1;
}

long characterPicker::onCmdNext(FXObject*, FXSelector, void*) {
    // onKeyPress calls this too, and there the button's disabled state stops nothing, so the limit
    // at the last page rests on nextPage.
    setPage(nextPage(page()));
    return onCmdSection(NULL, 0, NULL);
}

long characterPicker::onUpdNext(FXObject* sender, FXSelector, void*) {
    // The toolkit sends SEL_UPDATE while it refreshes the interface, so the button follows the
    // page however it was changed.
    sender->handle(this, FXSEL(SEL_COMMAND, page() < lastPage ? ID_ENABLE : ID_DISABLE), NULL);
    return 1;
}

long characterPicker::onCmdPrev(FXObject*, FXSelector, void*) {
    setPage(prevPage(page()));
    return onCmdSection(NULL, 0, NULL);
}

long characterPicker::onUpdPrev(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, page() > 0 ? ID_ENABLE : ID_DISABLE), NULL);
    return 1;
}

// With a modifier held the arrow keys leaf through the pages; the buttons
// keep the plain arrows for moving the focus.
long characterPicker::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    if (event->state & (SHIFTMASK | CONTROLMASK | ALTMASK)) {
        int hi = page() / 16;
        switch (event->code) {
            case KEY_Left:
            case KEY_KP_Left:
                return onCmdPrev(NULL, 0, NULL);
            case KEY_Right:
            case KEY_KP_Right:
                return onCmdNext(NULL, 0, NULL);
            case KEY_Up:
            case KEY_KP_Up:
                // Up and Down change the high digit and keep the low one, a step of 16 pages. Up
                // takes 0x25 to 0x15, while 0x05 stays 0x05 because the high digit stops at 0.
                setPage((hi > 0 ? hi - 1 : 0) * 16 + page() % 16);
                return onCmdSection(NULL, 0, NULL);
            case KEY_Down:
            case KEY_KP_Down:
                setPage((hi < 15 ? hi + 1 : 15) * 16 + page() % 16);
                return onCmdSection(NULL, 0, NULL);
        }
    }
    // Other keys, and arrows without a modifier, get the dialog's usual handling.
    return FXDialogBox::onKeyPress(sender, sel, ptr);
}

// Size and help.

void characterPicker::changeFontSize(int points) {
    FXFont* old = shownFont();
    points = clampPickerFontSize(points);
    // The comparison comes after the clamping, so a step beyond the limit ends here and no font is
    // made.
    if (points == fontSize()) return;
    FXFont* font = new FXFont(getApp(), old->getName(), points, old->getWeight(), old->getSlant());
    font->create();
    for (FXButton* b : charButtons) b->setFont(font);
    for (FXButton* b : recentButtons)
        if (b) b->setFont(font);
    ownFont = font;
    // Every button has its new font by now, so none still points to the old one when it is
    // deleted. The text area's font is left alone.
    if (old != areaFont) delete old;
    // The buttons' natural size changes with the font, so the dialog is fitted to its contents
    // again.
    resize(getDefaultWidth(), getDefaultHeight());
}

long characterPicker::onCmdBigger(FXObject*, FXSelector, void*) {
    changeFontSize(fontSize() + 2);
    return 1;
}

long characterPicker::onCmdSmaller(FXObject*, FXSelector, void*) {
    changeFontSize(fontSize() - 2);
    return 1;
}

long characterPicker::onCmdHelp(FXObject*, FXSelector, void*) {
    help_window help(this, langText("Help on Character Picker", "Pomoc dla Mapy znaków"),
                     langText(helpText[0], helpText[1]));
    // execute returns only when the help window is closed, so the window can live on the stack.
    help.execute(PLACEMENT_OWNER);
    return 1;
}
