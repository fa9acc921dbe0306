// The built-in quotations shown on the idle screen, in the interface language.
#pragma once

// Quotation index of the current language's table, null past its end.
const char* getQuote(unsigned index);
// The quotation picked by the current time in seconds.
const char* getRandomQuote();
