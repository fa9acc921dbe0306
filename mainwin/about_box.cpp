// The About box and the build date it shows.
#include "mainwin/about_box.h"
#include "engine/log.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/link_label.h"
#include "mainwin/program_picture.h"
#include <cstring>
#include <zlib.h>

// Lays out a fixed set of labels, links and one button as a dialog, with its texts chosen by the
// interface language. The constructor does all the work: it gathers the version, build date and
// credits into one label and the program's description with library versions into another. The
// date helpers turn the compiler's date text into year-month-day, and the credits' last line is
// restored from a byte table on the way. The picture is created before the label that shows it and
// is deleted with the dialog.
FXString buildDateFrom(const char* compilerDate) {
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Stays 0 when no name matches, which prints as "00".
    int month = 0;
    for (int m = 0; m < 12; m++)
        if (strncmp(compilerDate, months[m], 3) == 0) month = m + 1;
    // "Mmm dd yyyy": the day at 4 and 5, the year from 7.
    char day[3] = {compilerDate[4] == ' ' ? '0' : compilerDate[4], compilerDate[5], 0};
    // The offsets are fixed, so the text must have the compiler's 11-character form: "Jul  4 2013"
    // gives year "2013", month 7 and day "04", hence "2013-07-04".
    return FXStringFormat("%.4s-%02d-%s", compilerDate + 7, month, day);
}

FXString buildDate() {
    // The macro is expanded when this source file is compiled, so a partial rebuild that skips the
    // file keeps the earlier date.
    return buildDateFrom(__DATE__);
}

const char* productWebsite() {
    return langText("https://www.tessavoran.net/", "https://www.tessavoran.net/pl/");
}

// A line of the box kept out of the program's plain strings, each byte
// flipped with the key below; the box turns it back when it is built.
static const unsigned char KEY = 0xa5;
// The bytes are stored already flipped, so a change of KEY means rewriting both tables.
static const unsigned char dedicationEnglish[] = {
    0xf2, 0xcc, 0xd1, 0xcd, 0x85, 0xd1, 0xcd, 0xc4, 0xcb, 0xce, 0xd6, 0x85, 0xd1, 0xca, 0x85, 0xc0, 0xd3, 0xc0,
    0xd7, 0xdc, 0xca, 0xcb, 0xc0, 0x85, 0xd2, 0xcd, 0xca, 0x85, 0xc9, 0xc0, 0xc4, 0xd7, 0xcb, 0xd6, 0x85, 0xc4,
    0x85, 0xc9, 0xcc, 0xd1, 0xd1, 0xc9, 0xc0, 0x85, 0xc0, 0xd3, 0xc0, 0xd7, 0xdc, 0x85, 0xc1, 0xc4, 0xdc, 0x8b};
static const unsigned char dedicationPolish[] = {
    0xff, 0x85, 0xd5, 0xca, 0xc1, 0xdf, 0xcc, 0x61, 0x3c, 0xce, 0xca, 0xd2, 0xc4, 0xcb, 0xcc, 0xc4, 0xc8, 0xcc,
    0x85, 0xc1, 0xc9, 0xc4, 0x85, 0xd2, 0xd6, 0xdf, 0xdc, 0xd6, 0xd1, 0xce, 0xcc, 0xc6, 0xcd, 0x89, 0x85, 0xce,
    0xd1, 0x66, 0x16, 0xd7, 0xdf, 0xdc, 0x85, 0xc6, 0xca, 0xc1, 0xdf, 0xcc, 0xc0, 0xcb, 0xcb, 0xcc, 0xc0, 0x85,
    0xd0, 0xc6, 0xdf, 0x61, 0x20, 0x85, 0xd6, 0xcc, 0x61, 0x3c, 0x85, 0xc6, 0xcd, 0xca, 0x61, 0x22, 0x85, 0xd1,
    0xd7, 0xca, 0xc6, 0xcd, 0x61, 0x3c, 0x8b};

// Taking the array by reference lets N be deduced from the table, so no length or end marker has
// to be kept beside it.
template <size_t N>
static FXString decipher(const unsigned char (&bytes)[N]) {
    FXString text;
    text.length(N);
    // XOR with the same key undoes itself: 0x01 becomes 0xa4, and 0xa4 becomes 0x01 again.
    for (size_t i = 0; i < N; i++) text[i] = char(bytes[i] ^ KEY);
    return text;
}

// The empty message map means the class handles no messages itself; the button's ID_ACCEPT is
// answered by FXDialogBox.
FXIMPLEMENT(aboutBox, FXDialogBox, nullptr, 0)

aboutBox::aboutBox(FXWindow* owner)
    : FXDialogBox(owner, langText("About Tessavoran", "O Tessavoran"), DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE, 0, 0,
                  0, 0, 10, 10, 10, 10, 6, 6) {
    picture = makeProgramPicture(getApp(), getApp()->getBaseColor());

    // Children are packed in creation order, so this row takes the bottom edge first and the
    // separator made next lands above it.
    FXHorizontalFrame* buttons = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    closeButton = new myButton(buttons, langText("&Close", "&Zamknij"), nullptr, this, ID_ACCEPT,
                               BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0,
                               0, 38, 38, 2, 2);
    new FXHorizontalSeparator(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | SEPARATOR_GROOVE);

    FXHorizontalFrame* top = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0);
    new FXLabel(top, FXString(), picture, LABEL_NORMAL | LAYOUT_TOP, 0, 0, 0, 0, 0, 0, 0, 0);
    FXVerticalFrame* heading = new FXVerticalFrame(top, LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8);
    FXString credits = FXStringFormat("Tessavoran " CORE_VERSION ", %s\n", buildDate().text());
    credits += langText("Written by the Tessavoran team.", "Autorzy: zespół Tessavoran.");
    // The parentheses are needed because + binds tighter than ?:. Language 2 takes the Polish
    // table, every other value the English one.
    credits += "\n" + (interfaceLanguage == 2 ? decipher(dedicationPolish) : decipher(dedicationEnglish));
    versionLabel = new FXLabel(heading, credits, nullptr, JUSTIFY_LEFT | LAYOUT_LEFT);
    FXHorizontalFrame* links = new FXHorizontalFrame(heading, LAYOUT_LEFT, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0);
    new FXLinkLabel(links, FXString("www.tessavoran.net\t") + productWebsite());
    new FXLinkLabel(links, "contact@tessavoran.net\thttps://www.tessavoran.net/contact");

    FXString description = langText(
        "Tessavoran is a program that helps to memorize information in question-answer format.\n"
        "The software uses an artificial neural network, which gradually grasps user's forgetting curve,\n"
        "to schedule reviews of every information for a day when user will be close to forgetting it.\n"
        "Tessavoran helps us to achieve maximum effects with minimum time spend on learning.",
        "Tessavoran jest programem, który pomaga efektywnie zapamiętywać informacje w formie pytanie-odpowiedź.\n"
        "Oprogramowanie używa sztucznej sieci neuronowej, która dopasowuje się do modelu pamięciowego użytkownika\n"
        "aby wyznaczać powtórki na dni, w których dana informacja będzie już bliska zapomnienia.\n"
        "Tessavoran pomaga uzyskać maksimum efektów przy minimum czasu poświęconego na naukę.");
    description += langText("\n\nBuilt with:", "\n\nZbudowano z użyciem:");
    description += FXStringFormat("\n  FOX Toolkit %d.%d.%d (www.fox-toolkit.org)", fxversion[0], fxversion[1],
                                  fxversion[2]);
    // Asks the zlib in use at run time, which can differ from the headers compiled against.
    description += FXStringFormat("\n  zlib %s (www.zlib.net)", zlibVersion());
    description += "\n  minizip (www.winimage.com/zLibDll/minizip.html)";
    description += langText("\n  Icons: drawn for Tessavoran", "\n  Ikony: narysowane dla Tessavoran");
    descriptionLabel = new FXLabel(this, description, nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);

    closeButton->setFocus();
}

aboutBox::~aboutBox() {
    // A label does not own its icon, so the dialog frees it; the child windows are deleted by the
    // base class.
    delete picture;
}
