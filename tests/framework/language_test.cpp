// The English/Polish text selector and the toolkit translator in both languages.
#include "framework/language.h"
#include "framework/translator.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

// A setting of 0 gives the English text and is itself changed to 1, while 5 and -1 also give
// English but stay as they are. The last case leaves interfaceLanguage at -1, so the translator
// tests below set it themselves.
TEST(LangText, PicksByLanguageAndSettlesAuto) {
  const char* en = "Yes";
  const char* pl = "Tak";
  struct {
    int language;
    const char* expected;
    int languageAfter;
  } cases[] = {{0, en, 1}, {1, en, 1}, {2, pl, 2}, {5, en, 5}, {-1, en, -1}};
  for (auto& c : cases) {
    interfaceLanguage = c.language;
    EXPECT_EQ(langText(en, pl), c.expected) << "language " << c.language;  // the argument itself
    EXPECT_EQ(interfaceLanguage, c.languageAfter) << "language " << c.language;
  }
}

namespace {

int count(const std::string& s, char c) {
  return (int)std::count(s.begin(), s.end(), c);
}

// Every toolkit text the translator knows; written out here so that a text
// filed under the wrong first letter is caught.
const char* const knownTexts[] = {
    "\tGo up one directory\tMove up to higher directory.", "\tGo to home directory\tBack to home directory.",
    "\tGo to work directory\tBack to working directory.", "\tBookmarks\tVisit bookmarked directories.",
    "\tCreate new directory\tCreate new directory.", "\tShow list\tDisplay directory with small icons.",
    "\tShow icons\tDisplay directory with big icons.", "\tShow details\tDisplay detailed directory listing.",
    "\tShow hidden files\tShow hidden files and directories.", "\tHide Hidden Files\tHide hidden files and directories.",
    "\tPick color", "&Accept", "&Back", "&Blue:", "&Close", "&Cancel", "&Directory:", "&File Name:", "&Family:",
    "&Green:", "&No", "&Red:", "&Weight:", "&Style:", "&Yes", "&Set bookmark\t\tBookmark current directory.",
    "&Clear bookmarks\t\tClear bookmarks.", "Any", "All Fonts:", "Already Exists", "Bold", "Bookmarks", "Big icons",
    "Character Set:", "Central European (cp1250)", "Create New Directory", "Create new directory with name: ",
    "Clear bookmarks", "Cannot Create", "Columns", "Color Dialog", "Copy...", "Cyan:", "Directory:", "Delete...",
    "Deleting file", "Details", "DirectoryName", "Fixed", "File F&ilter:", "Giant images", "Group",
    "Go to home directory", "Home directory", "Hidden files", "Hue:", "I accept it", "Ignore case", "Link...",
    "Move...", "Move File", "Medium images", "North European", "Name", "Normal images", "New directory...",
    "Preview:", "Pitch:", "Preview images", "Previously opened:", "Reverse", "Rows", "Saturation:", "Si&ze:",
    "Scalable:", "Set Width:", "South European", "Small icons", "Select all", "Sort by", "Sorting", "Set bookmark",
    "Size", "Value:", "Variable", "View", "East European", "Type", "Time", "Up one level", "User", "West European",
    "Work directory", "Yellow:", "regular", "normal", "bold"};

}  // namespace

TEST(Translator, TranslatesOnlyInPolish) {
  // FOX allows one application object at a time, so each test builds its own, declared before the
  // translator that is given its address and so destroyed after it.
  FXApp app("TranslatorTest", "");
  tnTr translator(&app);
  struct {
    const char* message;
    const char* polish;
  } cases[] = {{"&Accept", " &OK "}, {"&Yes", "&Tak"},         {"&No", "&Nie"},         {"&Cancel", "&Anuluj"},
               {"&Close", "&Zamknij"}, {"&Back", "Powrót"},     {"&File Name:", "Nazwa pliku:"},
               {"&Weight:", "Grubość:"}, {"Delete...", "Skasuj"}, {"Up one level", "W górę"},
               {"Fixed", "Jednakowe"}, {"Variable", "Proporcjonalne"}, {"regular", "zwykła"},
               {"normal", "normalna"}, {"bold", "pogrubiona"},  {"Type", "Typ"},
               {"Open", "Open"},       {"", ""},                {"Yes", "Yes"},          {"&yes", "&yes"}};
  // The last four messages have no translation: lookup goes by the whole text with its letter case
  // and hot-key mark, so "&Yes" is translated while "Yes" and "&yes" come back unchanged.
  for (auto& c : cases) {
    interfaceLanguage = 2;
    EXPECT_STREQ(translator.tr(nullptr, c.message, "hint"), c.polish) << '"' << c.message << '"';
    for (int other : {0, 1, 3}) {
      interfaceLanguage = other;
      // Outside Polish the very pointer passed in must come back; EXPECT_STREQ would also accept a
      // copy.
      EXPECT_EQ(translator.tr(nullptr, c.message), c.message) << "language " << other;
    }
  }
}

// Each known text has its own Polish text that keeps the tab-separated parts
// and, except in the three texts that drop it, the hot-key mark.
TEST(Translator, EveryKnownTextHasAFittingPolishText) {
  FXApp app("TranslatorTest", "");
  tnTr translator(&app);
  interfaceLanguage = 2;
  // This guards only the list above against a dropped line. A text added to the translator alone
  // goes unnoticed until it is listed here and the number raised.
  EXPECT_EQ(sizeof knownTexts / sizeof knownTexts[0], 97u);
  for (const char* en : knownTexts) {
    std::string pl = translator.tr("", en);
    // An unknown text comes back in English, so this check is what catches an entry filed under
    // the wrong letter.
    EXPECT_NE(pl, en);
    EXPECT_FALSE(pl.empty()) << en;
    // FOX splits such texts at the tabs into label, tip and help, so a lost tab would put the help
    // text in the tip's place.
    EXPECT_EQ(count(pl, '\t'), count(en, '\t')) << en;
    bool dropsMark = std::string(en) == "&Back" || std::string(en) == "&File Name:" || std::string(en) == "&Weight:";
    // "&Back" becomes "Powrót", so 0 marks are expected; "File F&ilter:" must keep its one,
    // wherever it falls in the Polish text.
    EXPECT_EQ(count(pl, '&'), dropsMark ? 0 : count(en, '&')) << en;
  }
}
