// The interface language value and the text selector that nearly every window
// calls for each text it shows, so it allocates and looks up nothing.
#include "framework/language.h"

int interfaceLanguage = 0;

const char* langText(const char* english, const char* polish) {
  if (interfaceLanguage == 0) interfaceLanguage = 1;
  return interfaceLanguage == 2 ? polish : english;
}
