// Polish texts for the toolkit's own English texts. The pairs are grouped by
// the first byte of the English text so that a look-up compares only within
// one group; a few texts are tested one by one and three font style names last.
#include "framework/translator.h"
#include "framework/language.h"
#include <cstring>

// The NULL and 0 give the class no message map of its own: it answers no toolkit messages and
// works only through the virtual tr.
FXIMPLEMENT(tnTr, FXTranslator, NULL, 0)

namespace {

// One English text and its Polish counterpart, both string literals, so a pointer handed out by tr
// stays valid for the whole run and must not be freed. Each table ends with a pair of empty
// strings; the look-up stops at the empty en, and a table without that pair would be read past its
// end.
struct Pair {
  const char* en;
  const char* pl;
};

// The tabs belong to the key: they part a button's label, its tooltip and its status line help. A
// leading tab means an empty label, and the Polish text keeps the same number of tabs so that each
// part lands in its place.
const Pair tabTexts[] = {
    {"\tGo up one directory\tMove up to higher directory.", "\tIdź do katalogu wyżej\tPrzejdź do katalogu nadrzędnego."},
    {"\tGo to home directory\tBack to home directory.", "\tIdź do katalogu domowego\tPowrót do katalogu domowego."},
    {"\tGo to work directory\tBack to working directory.", "\tIdź do katalogu roboczego\tPowrót do katalogu roboczego."},
    {"\tBookmarks\tVisit bookmarked directories.", "\tZakładki\tOdwiedź katalogi z zakładek."},
    {"\tCreate new directory\tCreate new directory.", "\tUtwórz nowy katalog\tUtwórz nowy katalog."},
    {"\tShow list\tDisplay directory with small icons.", "\tPokaż listę\tWyświetl katalog z małymi ikonami."},
    {"\tShow icons\tDisplay directory with big icons.", "\tPokaż ikony\tWyświetl katalog z dużymi ikonami."},
    {"\tShow details\tDisplay detailed directory listing.", "\tPokaż szczegóły\tWyświetl szczegółową zawartość katalogu."},
    {"\tShow hidden files\tShow hidden files and directories.", "\tPokaż ukryte pliki\tPokaż ukryte pliki i katalogi."},
    {"\tHide Hidden Files\tHide hidden files and directories.", "\tUkryj ukryte pliki\tUkryj ukryte pliki i katalogi."},
    {"\tPick color", "\tWybierz kolor"},
    {"", ""}};

// The '&' marks the hot key, and each Polish text sets its own: "&Cancel" answers to C, "&Anuluj"
// to A, and "Powrót" has none. In the two bookmark entries the double tab leaves the middle field,
// a menu entry's accelerator, empty, and the translation must keep both tabs.
const Pair ampersandTexts[] = {
    {"&Accept", " &OK "},
    {"&Back", "Powrót"},
    {"&Blue:", "&Niebieski:"},
    {"&Close", "&Zamknij"},
    {"&Cancel", "&Anuluj"},
    {"&Directory:", "&Katalog:"},
    {"&File Name:", "Nazwa pliku:"},
    {"&Family:", "&Rodzina:"},
    {"&Green:", "&Zielony:"},
    {"&No", "&Nie"},
    {"&Red:", "&Czerwony:"},
    {"&Weight:", "Grubość:"},
    {"&Style:", "&Styl:"},
    {"&Yes", "&Tak"},
    {"&Set bookmark\t\tBookmark current directory.", "&Ustaw zakładkę\t\tDodaj bieżący katalog do zakładek."},
    {"&Clear bookmarks\t\tClear bookmarks.", "&Wyczyść zakładki\t\tWyczyść zakładki."},
    {"", ""}};

const Pair aTexts[] = {{"Any", "Dowolny"}, {"All Fonts:", "Wszystkie czcionki:"}, {"Already Exists", "Już istnieje"}, {"", ""}};

const Pair bTexts[] = {{"Bold", "Pogrubiona"}, {"Bookmarks", "Zakładki"}, {"Big icons", "Duże ikony"}, {"", ""}};

// Keys match byte for byte, including case and blanks: "Create new directory with name: " is found
// only with its closing space.
const Pair cTexts[] = {
    {"Character Set:", "Zestaw znaków:"},
    {"Central European (cp1250)", "Środkowoeuropejski (cp1250)"},
    {"Create New Directory", "Utwórz nowy katalog"},
    {"Create new directory with name: ", "Utwórz nowy katalog o nazwie: "},
    {"Clear bookmarks", "Wyczyść zakładki"},
    {"Cannot Create", "Nie można utworzyć"},
    {"Columns", "Kolumny"},
    {"Color Dialog", "Wybór koloru"},
    {"Copy...", "Kopiuj..."},
    {"Cyan:", "Cyjan:"},
    {"", ""}};

const Pair dTexts[] = {{"Directory:", "Katalog:"},
                       {"Delete...", "Skasuj"},
                       {"Deleting file", "Kasowanie pliku"},
                       {"Details", "Szczegóły"},
                       {"DirectoryName", "NazwaKatalogu"},
                       {"", ""}};

// An '&' inside a text does not move it to the ampersand group: "File F&ilter:" begins with F and
// so belongs here, as "Si&ze:" belongs to the S texts.
const Pair fTexts[] = {{"Fixed", "Jednakowe"}, {"File F&ilter:", "F&iltr plików:"}, {"", ""}};

const Pair gTexts[] = {{"Giant images", "Olbrzymie obrazki"}, {"Group", "Grupa"}, {"Go to home directory", "Idź do katalogu domowego"}, {"", ""}};

const Pair hTexts[] = {{"Home directory", "Katalog domowy"}, {"Hidden files", "Ukryte pliki"}, {"Hue:", "Odcień:"}, {"", ""}};

const Pair iTexts[] = {{"I accept it", "Akceptuję"}, {"Ignore case", "Ignoruj wielkość liter"}, {"", ""}};

const Pair lTexts[] = {{"Link...", "Dowiąż..."}, {"", ""}};

const Pair mTexts[] = {{"Move...", "Przenieś..."}, {"Move File", "Przenieś plik"}, {"Medium images", "Średnie obrazki"}, {"", ""}};

const Pair nTexts[] = {{"North European", "Północnoeuropejski"},
                       {"Name", "Nazwa"},
                       {"Normal images", "Normalne obrazki"},
                       {"New directory...", "Nowy katalog..."},
                       {"", ""}};

const Pair pTexts[] = {{"Preview:", "Podgląd:"},
                       {"Pitch:", "Rozstaw:"},
                       {"Preview images", "Podgląd obrazków"},
                       {"Previously opened:", "Poprzednio otwarte:"},
                       {"", ""}};

const Pair rTexts[] = {{"Reverse", "Odwrotnie"}, {"Rows", "Wiersze"}, {"", ""}};

const Pair sTexts[] = {
    {"Saturation:", "Nasycenie:"},
    {"Si&ze:", "Roz&miar:"},
    {"Scalable:", "Skalowalne:"},
    {"Set Width:", "Szerokość:"},
    {"South European", "Południowoeuropejski"},
    {"Small icons", "Małe ikony"},
    {"Select all", "Zaznacz wszystko"},
    {"Sort by", "Sortuj według"},
    {"Sorting", "Sortowanie"},
    {"Set bookmark", "Ustaw zakładkę"},
    {"Size", "Rozmiar"},
    {"", ""}};

const Pair vTexts[] = {{"Value:", "Jasność:"}, {"Variable", "Proporcjonalne"}, {"View", "Widok"}, {"", ""}};

// Texts of the letters that have no group of their own, tested one by one.
const Pair singleTexts[] = {
    {"East European", "Wschodnioeuropejski"},
    {"Type", "Typ"},
    {"Time", "Czas"},
    {"Up one level", "W górę"},
    {"User", "Użytkownik"},
    {"West European", "Zachodnioeuropejski"},
    {"Work directory", "Katalog roboczy"},
    {"Yellow:", "Żółty:"},
    {"", ""}};

// Picks the table from the first byte alone, so a new pair must go into the table of its own first
// character; in another one it would never be found. A new table needs a case here as well.
const Pair* groupOf(unsigned char first) {
  switch (first) {
    case '\t': return tabTexts;
    case '&': return ampersandTexts;
    case 'A': return aTexts;
    case 'B': return bTexts;
    case 'C': return cTexts;
    case 'D': return dTexts;
    case 'F': return fTexts;
    case 'G': return gTexts;
    case 'H': return hTexts;
    case 'I': return iTexts;
    case 'L': return lTexts;
    case 'M': return mTexts;
    case 'N': return nTexts;
    case 'P': return pTexts;
    case 'R': return rTexts;
    case 'S': return sTexts;
    case 'V': return vTexts;
    // Five letters share one table, so a look-up may pass pairs with other initials: "Yellow:" is
    // found at the eighth comparison.
    case 'E':
    case 'T':
    case 'U':
    case 'W':
    case 'Y': return singleTexts;
    // Lower-case letters end here, and so does the zero byte of an empty text, which tr then
    // returns unchanged.
    default: return nullptr;
  }
}

}  // namespace

// The result is either a literal from the tables or the very pointer passed in, so in the second
// case it lives only as long as the caller's text.
const FXchar* tnTr::tr(const FXchar*, const FXchar* message, const FXchar*) const {
  // The language is read at each call, so a change takes effect with the next text asked for. The
  // null test must come before message[0] is read below.
  if (interfaceLanguage != 2 || !message) return message;
  // For "&Yes" the first byte selects ampersandTexts, and the loop compares whole strings until it
  // meets the equal key and returns "&Tak". Without a match it stops at the empty en and goes on
  // to the tests below.
  if (const Pair* group = groupOf((unsigned char)message[0]))
    for (; group->en[0]; group++)
      if (strcmp(group->en, message) == 0) return group->pl;
  // These begin with lower-case letters, for which groupOf has no table. Case matters: "Bold" was
  // already answered from its group with "Pogrubiona", while "bold" gets "pogrubiona" here.
  if (strcmp(message, "regular") == 0) return "zwykła";
  if (strcmp(message, "normal") == 0) return "normalna";
  if (strcmp(message, "bold") == 0) return "pogrubiona";
  return message;
}
