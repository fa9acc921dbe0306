// The Find options bar: its widgets, texts and ids.
#include "framework/search_panel.h"

#include "framework/button_nofocus.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"

// Builds a centred row of search controls: a toggle button, two drop-down lists and a menu with
// three checks. The class has no message map of its own; each control is given the target and its
// own id, so a user's choice goes straight to the target and no option is stored here. The
// constructor makes the controls in the order they stand from left to right, with texts picked by
// langText at that moment. Later font changes reach the row through setFont, which relies on the
// row being the bar's first child.
FXIMPLEMENT(searchPanel, FXHorizontalFrame, NULL, 0)

namespace {

// A drop-down list of the bar showing all its choices at once.
void addChoiceList(FXComposite* p, FXObject* target, FXSelector id, const char* const* choices, int count,
                   const char* tip) {
    // The box is a child of p, which deletes it, so the pointer need not be kept.
    FXListBox* box = new FXListBox(p, target, id, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 0, 0);
    // Items are added without data, so a choice is known by its position alone: the order of the
    // array is what the target's handler works with. The count is given by hand and must not
    // exceed the array.
    for (int i = 0; i < count; i++) box->appendItem(choices[i]);
    box->setNumVisible(count);
    box->setTipText(tip);
}

}  // namespace

searchPanel::searchPanel(FXComposite* p, FXObject* target) : FXHorizontalFrame(p, LAYOUT_FILL_X) {
    // Without a stored colour the default has all bits set, which is opaque white.
    FXColor back = getApp()->reg().readColorEntry("SETTINGS", "backcolor", FXColor(-1));
    setBackColor(back);
    // The bar fills the window's width while this inner frame takes only the width it needs and is
    // centred in it. It must stay the first child created here, as setFont finds it by that.
    FXHorizontalFrame* inner = new FXHorizontalFrame(this, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0);
    inner->setBackColor(back);

    // Tabs divide the text into the label, the tooltip and the help text. The width is fixed at 92
    // pixels, so a longer translation or a larger font does not widen the button.
    new buttonNoFocus(inner,
                      langText("Categories\tIf the button is pushed, only selected categories will be searched\t@",
                               "Kategorie\tJeśli ten przycisk jest wciśnięty, tylko wybrane kategorie będą "
                               "przeszukiwane.\t@"),
                      NULL, target, mainWindowIds::ID_SEARCH_CATEGORIES,
                      FRAME_RAISED | FRAME_THICK | LAYOUT_FIX_WIDTH | LAYOUT_FILL_Y, 0, 0, 92, 0, 5, 5, 0, 0);

    // Positions run from 0, so Regex is 1 and Exact is 3; reordering the entries changes what a
    // selection means to the target.
    const char* const modes[] = {langText("Normal", "Normalne"), langText("Regex", "Regex"),
                                 langText("Similar", "Podobne"), langText("Exact", "Dokładne")};
    addChoiceList(inner, target, mainWindowIds::ID_SEARCH_MODE, modes, 4,
                  langText("Normal -> element has to contain typed string\nRegex -> regular expressions\nSimilar -> "
                           "fuzzy search, element can have a similar string, i.e., string that differs on 1-2 "
                           "letters\nExact -> element has to match exactly up to every character",
                           "Normalne -> Element musi zawierać wpisany ciąg znaków.\nRegex -> Wyrażenia "
                           "regularne.\nPodobne -> Wyszukiwanie rozmyte, element może zawierać podobny ciąg znaków, "
                           "tj. różniący się np. 1-2 znakami.\nDokładne -> Element musi pokrywać się co do znaku, od "
                           "początku do końca."));
    // Same rule of position: All items is 0, Regular 1 and Queued 2.
    const char* const scopes[] = {langText("All items", "Wszystkie"), langText("Regular", "Normalne"),
                                  langText("Queued", "Skolejkowane")};
    addChoiceList(inner, target, mainWindowIds::ID_SEARCH_SCOPE, scopes, 3,
                  langText("All items -> search among all items\nRegular -> search only among items that are in the "
                           "learning process\nQueued -> search only among items that are in the queue",
                           "Wszystkie -> szukaj pośród wszystkich jednostek\nNormalne -> szukaj tylko pośród "
                           "jednostek, które są w procesie nauki\nSkolejkowane -> szukaj tylko pośród jednostek z "
                           "kolejki"));

    FXMenuBar* bar = new FXMenuBar(inner, LAYOUT_CENTER_Y);
    bar->setBackColor(back);
    // The pane is a popup window that merely has the bar as its owner, so it needs its own delete
    // in the destructor.
    optionsMenu = new FXMenuPane(this);
    new FXMenuTitle(bar,
                    langText("   ...   \t\tPress this button to bring up a menu.",
                             "   ...   \t\tPrzyciśnij ten przycisk aby wywołać dodatkowe menu."),
                    NULL, optionsMenu);
    // In a menu command's text the part between the two tabs is the accelerator, left empty here,
    // and the part after them is the help text.
    new FXMenuCheck(optionsMenu, langText("Ignore case\t\tCase insensitive matching.", "Ignoruj wielkość liter."),
                    target, mainWindowIds::ID_SEARCH_IGNORE_CASE);
    new FXMenuCheck(optionsMenu,
                    langText("Questions only\t\tSearch only questions.", "Tylko pytania\t\tSzukaj tylko w pytaniach."),
                    target, mainWindowIds::ID_SEARCH_QUESTIONS_ONLY);
    new FXMenuCheck(optionsMenu,
                    langText("Ignore filenames\t\tDon't search in sounds and images filenames.",
                             "Ignoruj nazwy plików\t\tNie szukaj w załączonych nazwach plików (obrazków i "
                             "dźwięków)."),
                    target, mainWindowIds::ID_SEARCH_IGNORE_FILENAMES);
}

// Runs before the base class deletes the child widgets; deleting the null pointer left by the
// default constructor does nothing.
searchPanel::~searchPanel() { delete optionsMenu; }

// Needs a bar made by the public constructor, since the inner frame is used without a null check.
void searchPanel::setFont(FXFont* font) {
    FXComposite* inner = static_cast<FXComposite*>(getFirst());
    // Looks only at the row's direct children. The class test must come before the cast, because
    // the lists and the menu bar are not buttons; they keep their fonts.
    for (FXWindow* child = inner->getFirst(); child; child = child->getNext())
        if (child->isMemberOf(FXMETACLASS(buttonNoFocus))) static_cast<FXButton*>(child)->setFont(font);
}
