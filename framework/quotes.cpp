// The built-in quotation tables, one Polish and one English; each begins with
// the program's motto, the rest are quotations about learning and memory.
#include "framework/quotes.h"
#include "framework/language.h"
#include "engine/clock.h"

namespace {

// Holds two fixed tables of quotations and hands out one entry, by index or by the clock. Both
// lookups read interfaceLanguage at each call, so a change of language takes effect at the next
// one; the value 2 selects the Polish table and any other value the English one. The time-based
// lookup reduces the clock to an index within the current table and passes it to the indexed one,
// which does the bounds check. The tables are constant and no other state is kept.
const char* const polishQuotes[] = {
    "\"Minimum czasu, maksimum efektu.\"",
    "\"Takie będą Rzeczypospolite, jakie ich młodzieży chowanie.\" - Jan Zamoyski",
    "\"Cenię sobie bardzo dwa małe słowa: „nie wiem”.\" - Wisława Szymborska",
    "\"Ucząc innych, sami się uczymy.\" - Seneka",
    "\"Wiedza to potęga.\" - Francis Bacon",
    "\"Nauka bez myślenia jest daremna, myślenie bez nauki jest niebezpieczne.\" - Konfucjusz",
    "\"Historia jest nauczycielką życia.\" - Cyceron",
    "\"Kto zaczął, ma połowę dzieła; odważ się być mądrym.\" - Horacy",
    "\"Mierz siłę na zamiary, nie zamiar podług sił.\" - Adam Mickiewicz",
};

// Some entries span two source lines: adjacent literals join into one string, so only a comma ends
// an entry. A comma left out between two quotations would silently merge them into one.
const char* const englishQuotes[] = {
    "\"Minimum time, maximum effect.\"",
    "\"All men by nature desire to know.\" - Aristotle",
    "\"For the things we have to learn before we can do them, we learn by doing them.\" - Aristotle",
    "\"Learning without thought is labor lost; thought without learning is perilous.\" - Confucius",
    "\"Is it not pleasant to learn with a constant perseverance and application?\" - Confucius",
    "\"While we teach, we learn.\" - Seneca",
    "\"As long as you live, keep learning how to live.\" - Seneca",
    "\"Practice is the best of all instructors.\" - Publilius Syrus",
    "\"The mind does not require filling like a bottle, but rather, like wood, it only requires kindling.\" - "
    "Plutarch",
    "\"Memory is the treasury and guardian of all things.\" - Cicero",
    "\"Study without a liking for it spoils the memory, and it retains nothing it takes in.\" - Leonardo da Vinci",
    "\"Nothing fixes a thing so intensely in the memory as the wish to forget it.\" - Michel de Montaigne",
    "\"Reading maketh a full man; conference a ready man; and writing an exact man.\" - Francis Bacon",
    "\"Reading furnishes the mind only with materials of knowledge; it is thinking makes what we read ours.\" - "
    "John Locke",
    "\"A little learning is a dangerous thing.\" - Alexander Pope",
    "\"The true art of memory is the art of attention.\" - Samuel Johnson",
    "\"The doors of wisdom are never shut.\" - Benjamin Franklin",
    "\"Learning is not attained by chance, it must be sought for with ardor and attended to with diligence.\" - "
    "Abigail Adams",
    "\"Knowledge comes, but wisdom lingers.\" - Alfred Tennyson",
    "\"It is what we think we know already that often prevents us from learning.\" - Claude Bernard",
    "\"With any considerable number of repetitions a suitable distribution of them over a space of time is "
    "decidedly more advantageous than the massing of them at a single time.\" - Hermann Ebbinghaus",
    "\"The art of remembering is the art of thinking.\" - William James",
    "\"The more other facts a fact is associated with in the mind, the better possession of it our memory "
    "retains.\" - William James",
    "\"Memory is the diary that we all carry about with us.\" - Oscar Wilde",
    "\"Those who cannot remember the past are condemned to repeat it.\" - George Santayana",
    "\"Every man's memory is his private literature.\" - Aldous Huxley",
    "\"The art of teaching is the art of assisting discovery.\" - Mark Van Doren",
    "\"Wisdom is not a product of schooling but of the lifelong attempt to acquire it.\" - Albert Einstein",
    "\"The only man who is educated is the man who has learned how to learn.\" - Carl Rogers",
    "\"The more that you read, the more things you will know. The more that you learn, the more places you'll "
    "go.\" - Dr. Seuss",
    "\"The beautiful thing about learning is that nobody can take it away from you.\" - B.B. King",
};

// Takes the array by reference so that N is deduced from its type; a plain pointer does not match,
// so the size cannot be lost.
template <unsigned N>
constexpr unsigned count(const char* const (&)[N]) {
  return N;
}

// Stops the build when an entry is added, dropped or merged by a lost comma; change the number
// together with the table.
static_assert(count(polishQuotes) == 9, "nine Polish quotations");
static_assert(count(englishQuotes) == 31, "thirty-one English quotations");

}  // namespace

// The strings are literals, so the caller must not free the result and may keep it after the
// language changes.
const char* getQuote(unsigned index) {
  // The index is unsigned, so this one comparison covers both ends: 8 gives the last Polish entry,
  // 9 gives null, and a converted -1 is huge and gives null too.
  if (interfaceLanguage == 2) return index < count(polishQuotes) ? polishQuotes[index] : nullptr;
  return index < count(englishQuotes) ? englishQuotes[index] : nullptr;
}

// Calls within the same second return the same quotation, and successive seconds walk the table in
// order.
const char* getRandomQuote() {
  // Must choose the table by the same test as getQuote: an English index such as 20 would be past
  // the end of the nine Polish entries and give null.
  unsigned entries = interfaceLanguage == 2 ? count(polishQuotes) : count(englishQuotes);
  // The cast applies to the time before the remainder is taken, so the index is always below
  // entries. A time of 1000 gives 1000 % 9 = 1, the second Polish entry, or 1000 % 31 = 8, the
  // ninth English one.
  return getQuote((unsigned)((unsigned long long)vd_now() % entries));
}
