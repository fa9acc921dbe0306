// The Help menu's texts in English and in Polish.
#include "mainwin/help_texts.h"
#include "framework/language.h"

// Returns the long texts shown to the user, each written twice in one langText call, English first
// and Polish second. Nothing is stored between calls, and three of the four texts are constant;
// clipboardModeHelpText alone fills in a value at run time. The lines are adjacent string literals
// that the compiler joins without a separator, so every space and line break must stand inside the
// quotes. The general help below explains the grades 0 to 5, by name and number in English but by
// number alone in Polish, so a change to the grades has to be made in both.
FXString generalHelpText() {
    return langText(
        "Tessavoran keeps your knowledge as items (elements): pairs of a question and an answer.\n\n"
        "To add an item, press Input, type the question and the answer, and grade how well you expect to remember "
        "it; press Stop when you are done.\n\n"
        "On the following days Tessavoran schedules repetitions. Start them with the Review button: read the "
        "question, try to recall the answer, press OK to see it, and grade honestly how well you recalled it. "
        "Your grades teach the program how your memory works, so that it can schedule the next repetition just "
        "before you would forget.\n\n"
        "GRADES\n\n"
        "When an item is shown for the first time, the grade says how well you expect to remember it: Null for "
        "something hard to remember, Good or Ideal for something you know already.\n\n"
        "At a repetition, grade 4 (Good) is neutral: the last interval was right. Grade 5 (Ideal) asks for a "
        "longer interval. Grades below 4 ask for a shorter one: Pass a little shorter, down to Null, much "
        "shorter.\n\n"
        "Happy learning!",
        "Tessavoran przechowuje Twoją wiedzę w postaci elementów: par pytanie-odpowiedź.\n\n"
        "Aby dodać element, przyciśnij Dodaj, wpisz pytanie i odpowiedź, a następnie oceń, jak dobrze "
        "spodziewasz się go zapamiętać; po skończeniu przyciśnij Stop.\n\n"
        "W kolejnych dniach Tessavoran planuje powtórki. Zaczynasz je przyciskiem powtórek: przeczytaj pytanie, "
        "spróbuj przypomnieć sobie odpowiedź, przyciśnij OK, aby ją zobaczyć, i uczciwie oceń, jak dobrze ją "
        "pamiętałeś. Oceny uczą program, jak działa Twoja pamięć, dzięki czemu może on zaplanować następną "
        "powtórkę tuż przed zapomnieniem.\n\n"
        "OCENY\n\n"
        "Przy pierwszym pokazaniu elementu ocena mówi, jak dobrze spodziewasz się go zapamiętać: 0 dla czegoś "
        "trudnego do zapamiętania, 4 lub 5 dla czegoś, co już znasz.\n\n"
        "Przy powtórce ocena 4 jest neutralna: ostatni odstęp był właściwy. Ocena 5 prosi o dłuższy odstęp. "
        "Oceny poniżej 4 proszą o krótszy: 3 o trochę krótszy, aż do 0, o znacznie krótszy.\n\n"
        "Udanej nauki!");
}

// Both languages carry the marker @CLOZE@ where the user's string belongs, and it is filled in
// after the language has been chosen. With a clozeString of "[...]", the first tip says that the
// matching part of the question is replaced by "[...]"; the quotation marks belong to the text and
// stay even around an empty string. The marker must be spelled exactly alike in both texts and in
// the substitute call. The rules described here, such as the answer having to be longer than 2
// characters, are plain words, so a change in that behaviour means editing both languages by hand.
FXString clipboardModeHelpText(const FXString& clozeString) {
    FXString text = langText(
        "Auto-grab-clipboard mode starts when you press Input with the right mouse button.\n\n"
        "While it is on, every change of the system clipboard made in another program is pasted here: the first "
        "into the question field, the next into the answer field. You may then grade the item, which puts it "
        "into the learning process at once, or let the next clipboard change come, which sends the item to the "
        "queue (the New button is shown only while the queue holds items) and starts the next item. The cycle "
        "goes on until you press Finish.\n\n"
        "Tip 1: when an intercepted answer longer than 2 characters is a part of the question, that part of the "
        "question is replaced by \"@CLOZE@\".\n\n"
        "Tip 2: you can type into the fields too; an automatic paste goes into the next empty field.",
        "Tryb przechwytywania schowka włącza się, przyciskając Dodaj prawym przyciskiem myszy.\n\n"
        "Dopóki jest włączony, każda zmiana schowka systemowego dokonana w innym programie zostaje tu wklejona: "
        "pierwsza do pola pytania, następna do pola odpowiedzi. Możesz wtedy ocenić element, co od razu włącza "
        "go do nauki, albo poczekać na następną zmianę schowka, co odsyła element do kolejki (przycisk Nowe "
        "widać tylko wtedy, gdy w kolejce są elementy) i zaczyna następny element. Cykl trwa do przyciśnięcia "
        "przycisku Koniec.\n\n"
        "Rada 1: gdy przechwycona odpowiedź dłuższa niż 2 znaki jest częścią pytania, ta część pytania zostaje "
        "zastąpiona przez \"@CLOZE@\".\n\n"
        "Rada 2: automatycznie wklejony tekst trafia do następnego pustego pola. "
        "W tym trybie możesz też edytować i wpisywać elementy z klawiatury.");
    // The user's cloze string goes in as it is, never read as a format.
    text.substitute("@CLOZE@", clozeString);
    // Each language holds the marker once, so one place has been filled by now. A marker
    // misspelled in a translation would not be found and would reach the user as it stands.
    return text;
}

// Six tips in the same order in both languages. Each is a title line starting with an asterisk,
// then its explanation, then an empty line, except that the last one ends without a line break.
// The asterisks and line breaks are the only formatting, as the result is a plain string. The
// first tip describes what typing a letter does while the answer is hidden, so it has to follow
// any change to that feature.
FXString tipsText() {
    return langText(
        "* Instant feedback\n"
        "While the answer is hidden, type its next letter: when you are right, the letter is shown.\n\n"
        "* Work with Tessavoran regularly\n"
        "A minute every day is worth more than ten minutes once a week.\n\n"
        "* Persist\n"
        "Only items you are close to forgetting are shown, so after a month or two learning may feel hard. That "
        "is how it works: keep going.\n\n"
        "* Keep questions and answers as short and simple as possible\n"
        "Simple items are remembered better and graded more honestly.\n\n"
        "* Keep answers short\n"
        "Ideally an answer is one word. Split an item with a complex answer into several items.\n\n"
        "* Use your imagination\n"
        "Mnemonics and associations make items easy to remember.",
        "* Natychmiastowa informacja zwrotna\n"
        "Gdy odpowiedź jest ukryta, wpisz jej następną literę: jeśli trafisz, litera zostanie pokazana.\n\n"
        "* Pracuj z Tessavoran regularnie\n"
        "Minuta każdego dnia jest warta więcej niż dziesięć minut raz w tygodniu.\n\n"
        "* Nie poddawaj się\n"
        "Pokazywane są tylko elementy bliskie zapomnienia, więc po miesiącu lub dwóch nauka może wydawać się "
        "trudna. Tak to działa: nie przerywaj.\n\n"
        "* Pytania i odpowiedzi niech będą jak najkrótsze i najprostsze\n"
        "Proste elementy lepiej się pamięta i uczciwiej ocenia.\n\n"
        "* Krótkie odpowiedzi\n"
        "Najlepiej, gdy odpowiedź to jedno słowo. Element ze złożoną odpowiedzią podziel na kilka.\n\n"
        "* Używaj wyobraźni\n"
        "Mnemotechniki i skojarzenia ułatwiają zapamiętywanie.");
}

// The two versions state the same terms, so an edit to one needs the same edit in the other. The
// second paragraph names the libraries whose code is included and must be kept in step with them.
// Quotation marks inside the text are escaped. The Polish letters, here and in the other texts,
// are written directly in the literals, so saving the source in a different encoding could garble
// them on screen.
FXString licenseText() {
    return langText(
        "Tessavoran\nCopyright (c) the Tessavoran authors. All rights reserved.\n\n"
        "Portions of the code come from the FOX toolkit, zlib and minizip, each under its own license.\n\n"
        "Any person may use this program, and publish and distribute it, as long as all its files are "
        "distributed in their entirety.\n\n"
        "THE PROGRAM IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND. IN NO EVENT SHALL THE AUTHORS BE "
        "LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY ARISING FROM THE USE OF THE PROGRAM.",
        "Tessavoran\nCopyright (c) autorzy Tessavoran. Wszelkie prawa zastrzeżone.\n\n"
        "Części kodu pochodzą z biblioteki FOX, zlib i minizip, każda na własnej licencji.\n\n"
        "Każdy może używać tego programu, publikować go i rozpowszechniać, pod warunkiem że rozpowszechniane są "
        "wszystkie jego pliki w całości.\n\n"
        "PROGRAM JEST DOSTARCZANY \"TAKI, JAKI JEST\", BEZ JAKIEJKOLWIEK GWARANCJI. AUTORZY W ŻADNYM WYPADKU NIE "
        "ODPOWIADAJĄ ZA JAKIEKOLWIEK SZKODY WYNIKŁE Z UŻYWANIA PROGRAMU.");
}
