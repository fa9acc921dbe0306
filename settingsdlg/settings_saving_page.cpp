// The settings dialog's Saving DB page: after how many new items and how many
// reviews the main window's autosave writes the database, on mains power and
// on battery. The autosave reads the values as soon as they change.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/language.h"
#include "settingsdlg/settings_rules.h"

namespace {

// The option each list sets, by message.
struct frequencyOption {
    FXSelector id;
    // A pointer to member, so the table can name an option without needing theApp to exist when
    // the table is initialised.
    int myApp::*member;
};

// Links each list's message ID to its option. A further list needs an entry here, or frequency()
// would hand it the first option.
const frequencyOption frequencyOptions[] = {
    {settings::ID_SAVE_ITEMS_AC, &myApp::save_items_ac},
    {settings::ID_SAVE_REVIEWS_AC, &myApp::save_reviews_ac},
    {settings::ID_SAVE_ITEMS_BAT, &myApp::save_items_bat},
    {settings::ID_SAVE_REVIEWS_BAT, &myApp::save_reviews_bat},
};

// Returns a reference to the option itself, so the command handler writes through it and the
// update handler reads through it. An ID not in the table falls back to the first entry,
// save_items_ac.
int& frequency(FXSelector id) {
    for (const frequencyOption& f : frequencyOptions)
        if (f.id == id) return theApp->*f.member;
    return theApp->*frequencyOptions[0].member;
}

// English and Polish texts alternate, so 14 strings make 7 rows. Row order must follow
// saveFrequencyValues in settings_rules.cpp, because only the row number links a text to its
// count: the fourth pair, "At most 8", is row 3 and stores 8. The first row stores 1 and the last
// one -1.
const char* const itemRowsAc[] = {
    "No new item can be lost", "Żaden nowy element nie może zostać utracony",
    "At most 2 new items can be lost", "Maksymalnie 2 nowe elementy mogą zostać utracone",
    "At most 4 new items can be lost", "Maksymalnie 4 nowe elementy mogą zostać utracone",
    "At most 8 new items can be lost", "Maksymalnie 8 nowych elementów może zostać utraconych",
    "At most 16 new items can be lost", "Maksymalnie 16 nowych elementów może zostać utraconych",
    "At most 32 new items can be lost", "Maksymalnie 32 nowych elementów może zostać utraconych",
    "Save new elements only on exit or opening another DB", "Zapisz elementy tylko podczas wyłączania bazy",
};

// The battery list differs from the mains list in its first Polish row and
// its last English row.
const char* const itemRowsBattery[] = {
    "No new item can be lost", "Żaden nowy element nie mógł zostać utracony",
    "At most 2 new items can be lost", "Maksymalnie 2 nowe elementy mogą zostać utracone",
    "At most 4 new items can be lost", "Maksymalnie 4 nowe elementy mogą zostać utracone",
    "At most 8 new items can be lost", "Maksymalnie 8 nowych elementów może zostać utraconych",
    "At most 16 new items can be lost", "Maksymalnie 16 nowych elementów może zostać utraconych",
    "At most 32 new items can be lost", "Maksymalnie 32 nowych elementów może zostać utraconych",
    "Save new items only on exit or opening another DB", "Zapisz elementy tylko podczas wyłączania bazy",
};

// Shared by the mains and the battery list, so a change of wording here shows in both. It has the
// same pair layout and row order as the item lists.
const char* const reviewRows[] = {
    "No info about reviews can be lost", "Żadna inf. o przebytej powtórce nie może zostać utracona",
    "At most info about 2 reviews can be lost", "Maksymalnie dane o 2 powtórkach mogą zostać utracone",
    "At most info about 4 reviews can be lost", "Maksymalnie dane o 4 powtórkach mogą zostać utracone",
    "At most info about 8 reviews can be lost", "Maksymalnie dane o 8 powtórkach mogą zostać utracone",
    "At most info about 16 reviews can be lost", "Maksymalnie dane o 16 powtórkach mogą zostać utracone",
    "At most info about 32 reviews can be lost", "Maksymalnie dane o 32 powtórkach mogą zostać utracone",
    "Save info about reviews only on exit or opening another DB",
    "Zapisz inf. o powtórkach tylko podczas wyłączania bazy",
};

}  // namespace

// Puts the explanation on top, then one framed group for each power source with two lists in it.
// The lists get no value here; onUpdSaveFrequency() selects their rows from the current options.
void settings::buildSavingPage(FXComposite* page) {
    keep(new FXLabel(
        page,
        langText("Frequency of saving database is a compromise between:\n1. latency, esp. in case of big databases "
                 "that take significant time to save on disk\n2. power usage (esp. when working on batteries, and "
                 "with disk that can spin-down)\n3. disk usage (esp. for devices that have limited write "
                 "cycles)\nand:\n1. risk of loosing not saved elements or information about reviews that were made\n "
                 "  (e.g., in case of computer crash).",
                 "Częstość zapisu bazy nauki jest kompromisem pomiędzy:\nopóźnieniami w działaniu (w przypadku dużych "
                 "baz, których zapis trwa długo),\nużyciem prądu (w pracy z baterii, w przypadku dysków z trybem "
                 "oszczędz. energii),\nzużyciem nośnika danych jeśli użyty nośnik ma ograniczoną liczbę "
                 "zapisów\noraz:\nryzykiem utraty niezapisanych elementów lub informacji o przebytych powtórkach\nw "
                 "przypadku przerwy w poprawnym działaniu komputera, systemu lub programu."),
        nullptr, LABEL_NORMAL | JUSTIFY_LEFT));
    // What differs between the two groups. The review texts are the same for both, so they are not
    // a field.
    struct group {
        const char* english;
        const char* polish;
        const char* const* itemRows;
        FXSelector itemsId, reviewsId;
    };
    // Each row must pair the IDs of one power source: swapping an AC and a battery ID would make a
    // list change the other source's option, while its title still named the first.
    const group groups[] = {
        {"AC power", "Zasilanie sieciowe", itemRowsAc, ID_SAVE_ITEMS_AC, ID_SAVE_REVIEWS_AC},
        {"Battery power", "Zasilanie z baterii", itemRowsBattery, ID_SAVE_ITEMS_BAT, ID_SAVE_REVIEWS_BAT},
    };
    // One pass per power source; both lists report to this dialog and are told apart only by their
    // message IDs.
    for (const group& g : groups) {
        FXGroupBox* box = keep(
            new FXGroupBox(page, langText(g.english, g.polish), GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X));
        // With two columns filled in order, each label and its list should share a line of the
        // grid.
        FXMatrix* grid = keep(new FXMatrix(box, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X));
        addList(grid, langText("Items:", "Elementy:"), 7, this, g.itemsId, g.itemRows, 7);
        addList(grid, langText("Data about reviews:", "Inf. o powtórkach:"), 7, this, g.reviewsId, reviewRows, 7);
    }
}

long settings::onCmdSaveFrequency(FXObject*, FXSelector sel, void* ptr) {
    // The list sends the chosen row as the pointer's own value, not as an address, hence the cast
    // through the pointer-sized FXival. The ID part of the selector picks the option: row 4 from
    // the ID_SAVE_REVIEWS_BAT list sets save_reviews_bat to 16.
    frequency(FXSELID(sel)) = saveFrequencyValue((int)(FXival)ptr);
    return 1;
}

// A value the lists do not offer shows the first row and stays as it is
// until the user picks one.
long settings::onUpdSaveFrequency(FXObject* sender, FXSelector sel, void*) {
    // The reverse of the command handler: a stored 16 gives row 4, and -1 gives row 6.
    FXint row = saveFrequencyRow(frequency(FXSELID(sel)));
    // ID_SETINTVALUE takes the address of an FXint, unlike the command above, where the number
    // itself travels in the pointer; that is why the row needs a variable of its own.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    return 1;
}
