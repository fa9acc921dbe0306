// Loading the options from the store at start and saving them back: the
// options with a key of their own go through the option table, the compound
// ones (lists, bit sets, fonts, shortcuts, credentials, values the engine and
// the server client hold) are read and written here.
#include "framework/app.h"
#include "framework/datadir.h"
#include "framework/language.h"
#include "framework/number_list.h"
#include "framework/option_handover.h"
#include "framework/options_table.h"
#include "framework/settings_store.h"
#include "framework/shortcuts.h"
#include <cstdlib>
#include <cstring>

namespace {

// Section names of the store. Loading and saving share these constants, so an entry is looked for
// in the section where it was written.
const char* const S = "SETTINGS";
const char* const D = "DATA";
const char* const N = "Network";
// The server credentials; the store file is readable by its owner only.
const char* const LOGIN_KEY = "login";
// Only present together with the login: saving writes or deletes both, and loading hands neither
// over unless both are there.
const char* const PASSWORD_KEY = "password";

// Bits of the "searchpref" number. REGEX, EXACT and SIMILAR choose searchMode, LEARNING and QUEUED
// choose searchScope, and the other two are independent flags. The values lie in users' stores, so
// a changed one would misread what was saved before. Example: 18 = 2 + 16 is a case-sensitive
// search in mode 2.
enum SearchBits {
  SEARCH_REGEX = 1,
  SEARCH_CASE = 2,
  SEARCH_LEARNING = 4,
  SEARCH_EXACT = 8,
  SEARCH_SIMILAR = 16,
  SEARCH_QUEUED = 32,
  SEARCH_QUESTIONS = 64,
};

// An empty folder comes back as "/", the root, which is why saveSettings tests for empty before it
// calls this.
FXString withSlash(FXString folder) {
  if (folder.empty() || folder[folder.length() - 1] != '/') folder += '/';
  return folder;
}

// The order of the tests decides when bits of one group come together: the last one wins. A number
// with 1, 8 and 16 set ends in mode 2, and one with 4 and 32 in scope 2.
void loadSearchPreferences(myApp& app, int bits) {
  app.searchMode = 0;
  app.searchScope = 0;
  if (bits & SEARCH_REGEX) app.searchMode = 1;
  app.searchCaseSensitive = (bits & SEARCH_CASE) != 0;
  if (bits & SEARCH_LEARNING) app.searchScope = 1;
  if (bits & SEARCH_EXACT) app.searchMode = 3;
  if (bits & SEARCH_SIMILAR) app.searchMode = 2;
  if (bits & SEARCH_QUEUED) app.searchScope = 2;
  app.searchQuestionsOnly = (bits & SEARCH_QUESTIONS) != 0;
}

// The inverse of loadSearchPreferences. Each mode or scope gives one bit at most, so numbers made
// here never depend on the order of tests there. Mode 0 and scope 0 have no bit.
int searchPreferenceBits(const myApp& app) {
  int bits = 0;
  if (app.searchMode == 1) bits |= SEARCH_REGEX;
  if (app.searchCaseSensitive) bits |= SEARCH_CASE;
  if (app.searchScope == 1) bits |= SEARCH_LEARNING;
  if (app.searchMode == 3) bits |= SEARCH_EXACT;
  if (app.searchMode == 2) bits |= SEARCH_SIMILAR;
  if (app.searchScope == 2) bits |= SEARCH_QUEUED;
  if (app.searchQuestionsOnly) bits |= SEARCH_QUESTIONS;
  return bits;
}

// Deletes the previous font, so the caller must put the result in the pointer it passed, or that
// pointer dangles. A missing or empty entry gives null.
FXFont* loadFont(myApp& app, FXSettings& store, const char* key, FXFont* previous) {
  delete previous;
  const char* description = store.readStringEntry(S, key, "");
  return description[0] ? new FXFont(&app, description) : nullptr;
}

// The last number of the list is grade 5's percent, the one before grade 4's;
// grades the list does not reach keep their current percent.
void loadGradeFactors(const char* text) {
  // Null (no entry) or a text without a comma changes nothing in the engine.
  if (!text || !strchr(text, ',')) return;
  int percents[6];
  currentGradePercents(percents);
  std::vector<int> numbers = numbersFromEnd(text);
  // "90,110" sets grade 5 to 110 and grade 4 to 90. Of seven numbers the first is dropped, since
  // counting starts at the end.
  for (size_t i = 0; i < numbers.size() && i < 6; i++) percents[5 - i] = numbers[i];
  handOverGradePercents(percents);
}

// For values whose empty state needs no entry, because loading reads a missing one as empty too.
void writeOrDelete(FXSettings& store, const char* section, const char* key, const FXString& value) {
  if (value.empty())
    store.deleteEntry(section, key);
  else
    store.writeStringEntry(section, key, value.text());
}

}  // namespace

// The store is filled before anything is read from it. The table options come before the
// corrections and the new-day time, which work on members the table has just set.
void myApp::loadSettings() {
  FXRegistry& store = reg();
  fillOptionsStore(store);

  int language = store.readIntEntry(S, "language", 0);
  interfaceLanguage = language >= 0 && language <= 2 ? language : 0;

  // The loop only inserts, so without this a repeated load would keep categories of the earlier
  // one.
  lastchosencategories.clear();
  for (int category : numbersFromEnd(store.readStringEntry(D, "lastchosencategories", "")))
    lastchosencategories.insert(category);
  loadSearchPreferences(*this, store.readIntEntry(S, "searchpref", 0));

  loadTableOptions(*this, store);
  // These corrections must follow loadTableOptions, which would overwrite them. A qimg_pos of 7,
  // for instance, becomes 2.
  if (status_bar_verbosity == 0) status_bar_verbosity = 1;
  if (qimg_pos < 0 || qimg_pos > 3) qimg_pos = 2;
  if (aimg_pos < 0 || aimg_pos > 3) aimg_pos = 2;
  // Two flags in one number: 3 sets both, 2 only exectagsBit1, 1 only exectags.
  int exec = store.readIntEntry(S, "exectags", 0);
  exectagsBit1 = exec > 1;
  if (exectagsBit1) exec -= 2;
  exectags = exec != 0;

  // A folder already set takes precedence over the stored one. The text is duplicated because the
  // local string ends with this block.
  if (!startDataDir) {
    FXString folder = withSlash(store.readStringEntry(S, "pathtodatadir", defaultDataDir().text()));
    startDataDir = strdup(folder.text());
  }

  // The null default tells a missing entry from an empty one.
  const char* login = store.readStringEntry(N, LOGIN_KEY, nullptr);
  const char* password = store.readStringEntry(N, PASSWORD_KEY, nullptr);
  if (login && password) handOverCredentials(login, password);

  qfont = loadFont(*this, store, "qfont", qfont);
  afont = loadFont(*this, store, "afont", afont);
  handOverNewDayTime(new_day_hour, new_day_minute);
  loadGradeFactors(store.readStringEntry(S, "grades_factors", nullptr));
  shortCuts->fromText(store.readStringEntry(S, "keyshortcuts", defaultKeyShortCuts));

  const char* server = store.readStringEntry(N, "last_tnsrv_ip", "");
  // With no stored address the client keeps the one it has.
  if (server[0]) handOverServerAddress(server);
}

// The result is that of writeOptionsStore, so it must stay last, after every change to the
// entries.
bool myApp::saveSettings() {
  static const char* const keysOfEarlierVersions[] = {
      "width_listm",  "height_listm",        "xpos_listm",      "ypos_listm",      "maximized_listm",
      "width_online", "height_online",       "xpos_online",     "ypos_online",     "maximized_online",
      "maximized_searchres", "height_searchres", "width_searchres", "xx_searchres", "yy_searchres",
      "xpos_itemstats", "ypos_itemstats",    "spacebarasok"};
  FXRegistry& store = reg();
  // None of these keys is in the option table or read by loadSettings.
  for (const char* key : keysOfEarlierVersions) store.deleteEntry(S, key);

  saveTableOptions(*this, store);

  // With no folder open there is nothing better to store than what is there.
  FXString folder = openDataFolder();
  if (!folder.empty()) store.writeStringEntry(S, "pathtodatadir", withSlash(folder).text());

  FXString login, password;
  if (currentCredentials(login, password)) {
    store.writeStringEntry(N, LOGIN_KEY, login.text());
    store.writeStringEntry(N, PASSWORD_KEY, password.text());
  } else {
    store.deleteEntry(N, LOGIN_KEY);
    store.deleteEntry(N, PASSWORD_KEY);
  }

  // While no font is set, its entry stays as it was.
  if (qfont) store.writeStringEntry(S, "qfont", qfont->getFont().text());
  if (afont) store.writeStringEntry(S, "afont", afont->getFont().text());
  store.writeStringEntry(S, "normalfont", getNormalFont() ? getNormalFont()->getFont().text() : "");
  store.writeIntEntry(S, "exectags", (exectags ? 1 : 0) + (exectagsBit1 ? 2 : 0));

  if (interfaceLanguage)
    store.writeIntEntry(S, "language", interfaceLanguage);
  else
    store.deleteEntry(S, "language");

  FXString categories;
  for (int category : lastchosencategories) {
    // A comma goes before each number but the first, giving "3,7". A stray comma would be read
    // back as category 0.
    if (!categories.empty()) categories += ',';
    categories += FXStringVal(category);
  }
  writeOrDelete(store, D, "lastchosencategories", categories);

  int bits = searchPreferenceBits(*this);
  if (bits)
    store.writeIntEntry(S, "searchpref", bits);
  else
    store.deleteEntry(S, "searchpref");

  int percents[6];
  currentGradePercents(percents);
  // Grade 5 must stand last, because loadGradeFactors counts from the end.
  store.writeFormatEntry(S, "grades_factors", "%d,%d,%d,%d,%d,%d", percents[0], percents[1], percents[2],
                         percents[3], percents[4], percents[5]);
  store.writeStringEntry(S, "keyshortcuts", shortCuts->toText().text());

  FXString server = currentServerAddress();
  if (!server.empty()) store.writeStringEntry(N, "last_tnsrv_ip", server.text());

  return writeOptionsStore(store);
}
