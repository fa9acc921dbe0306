// Result words of the network commands, per command and result code.
#include "mainwin/network_texts.h"
#include "framework/language.h"
#include "netclient/netsync.h"
#include <cstdio>
#include <cstring>

// Turns a network command and its numeric result into the words shown to the user. Two functions
// give the texts for a command still running. When it has ended, netResultText picks one of three
// per-command switches; these fill a netResultWords through the shared helper and adjust its flags
// where a case needs it. mediaSyncText and itemsText write the fragments meant for the %s places
// in some statuses, so their leading spaces and the number of placeholders belong together. No
// state is kept between calls.
const char* netRunningStatus(netCommand command) {
    switch (command) {
    case NET_COMMAND_EXPORT:
        return langText("Exporting data to the Tessavoran server, please wait.",
                        "Eksportowanie danych na serwer Tessavoran, proszę czekać.");
    case NET_COMMAND_IMPORT:
        return langText("Importing data from the Tessavoran server, please wait.",
                        "Importowanie danych z serwera Tessavoran, proszę czekać.");
    default:
        return langText("Syncing data with the Tessavoran server, please wait.",
                        "Synchronizacja danych z serwerem Tessavoran, proszę czekać.");
    }
}

// Anything that is neither export nor import, autosync included, gets the synchronising text, the
// same fallback that netRunningStatus and netResultText use.
const char* netProgressMessage(netCommand command) {
    switch (command) {
    case NET_COMMAND_EXPORT: return langText("Sending data, please wait.", "Wysyłanie danych, proszę czekać.");
    case NET_COMMAND_IMPORT: return langText("Receiving data, please wait.", "Odbieranie danych, proszę czekać.");
    default:
        return langText("Synchronizing data with server, please wait.",
                        "Synchronizacja danych z serwerem, proszę czekać.");
    }
}

// With only a status given there is no box, and title and text stay null. recordFailure and
// followUp are not parameters: they keep the struct's defaults, false and true, so a case needing
// other values must set them on the returned copy.
static netResultWords words(const char* status, netBox box = NET_BOX_NONE, const char* title = nullptr,
                            const char* text = nullptr) {
    netResultWords w;
    w.status = status;
    w.box = box;
    w.title = title;
    w.text = text;
    return w;
}

static const char* dnsTitle() {
    return langText("DNS Error", "Błąd DNS");
}
static const char* connectionTitle() {
    return langText("Connection Problem", "Problem z połączeniem");
}
static const char* terminatedTitle() {
    return langText("Connection Terminated", "Połączenie przerwane");
}
// Shared by the three commands, whose results differ here only in the status. This is the one
// place that asks for an error box; the other boxes are warnings. Neither flag is changed, so a
// refused login does not count as an unreachable server.
static netResultWords authorization(const char* status) {
    return words(status, NET_BOX_ERROR, langText("Authorization Problem", "Błąd autoryzacji"),
                 langText("The server did not accept the login name and password, or none was given.",
                          "Serwer nie przyjął nazwy użytkownika i hasła albo nie zostały podane."));
}
static const char* cancelled() {
    return langText("Network operation cancelled.", "Operacja sieciowa anulowana.");
}
static const char* noDbOnServerTitle() {
    return langText("No Database on Server", "Brak bazy na serwerze");
}

// No case here changes the flags, so DNS and connection errors leave recordFailure false, whereas
// import and autosync set it for the same two codes.
static netResultWords exportWords(int result) {
    switch (result) {
    case NET_OK:
        // This status is a format string and needs one argument, the media text. With two files
        // sent it ends "server. Files: Sent: 2." because the fragment brings its own leading
        // space. Both languages must keep exactly one placeholder.
        return words(langText("Database successfully copied to the Tessavoran server.%s",
                              "Baza nauki pomyślnie skopiowana na serwer Tessavoran.%s"));
    case NET_DNS_ERROR:
        return words(langText("DNS Error, cannot copy data to the server.",
                              "Bład DNS, nie można skopiować danych na serwer."),
                     NET_BOX_WARNING, dnsTitle(),
                     langText("Cannot resolve server's IP address, so database cannot be copied to Tessavoran server.",
                              "Nie można znaleźć adresu IP serwera, baza nie może więc zostać skopiowana na serwer."));
    case NET_CONNECTION_PROBLEM:
        return words(langText("Connection problem, cannot export data to server.",
                              "Problem z połączeniem, nie można eksportować danych na serwer."),
                     NET_BOX_WARNING, connectionTitle(),
                     langText("Cannot connect to the server, so database cannot be copied to Tessavoran server.",
                              "Nie można połączyć się z serwerem, baza nie może więc zostać skopiowana na serwer."));
    case NET_AUTHORIZATION_PROBLEM:
        return authorization(langText("Authorization problem, cannot copy data to server.",
                                      "Bład autoryzacji, nie można skopiować danych na serwer."));
    case NET_CONNECTION_TERMINATED:
        return words(langText("Export was not successful.", "Eksport nie powiódł się."), NET_BOX_WARNING,
                     terminatedTitle(),
                     langText("Connection was terminated during sending data, export wasn't successful.",
                              "Połączenie zostało przerwane w czasie synchronizacji, eksport nie powiódł się."));
    case NET_NO_LOCAL_DB:
        // The null status means that only the box speaks and the status line keeps its present
        // text.
        return words(nullptr, NET_BOX_WARNING, langText("No Local Database", "Brak lokalnej bazy"),
                     langText("Cannot copy empty database to the server.", "Nie mogę skopiować pustej bazy na serwer."));
    case NET_ABORTED: return words(cancelled());
    }
    // A code without a case above gives a null status and no box, so the user is told nothing. A
    // new result code needs its own case to be reported.
    return words(nullptr);
}

static netResultWords importWords(int result) {
    // Declared ahead of the switch because C++ does not let a later case label jump past an
    // initialised variable in the same scope. Only the cases that change a flag use it.
    netResultWords w;
    switch (result) {
    case NET_OK:
        return words(langText("Database successfully copied from the Tessavoran server.%s",
                              "Baza nauki pomyślnie skopiowana z serwera Tessavoran.%s"));
    case NET_DNS_ERROR:
        w = words(langText("DNS Error, cannot connect to the server. Network import isn't possible.",
                           "Bład DNS, nie można połączyć się z serwerem. Skopiowanie bazy z serwera niemożliwe."),
                  NET_BOX_WARNING, dnsTitle(),
                  langText("Cannot resolve server's IP address, so no import from Tessavoran server is possible.",
                           "Nie można znaleźć adresu IP serwera, nie można więc skopiować bazy z serwera."));
        // Set after the call because the helper leaves the flag false. Only the DNS and connection
        // cases set it; a terminated connection had already reached the server.
        w.recordFailure = true;
        return w;
    case NET_CONNECTION_PROBLEM:
        w = words(langText("Connection problem, cannot import data from server.",
                           "Problem z połączeniem, nie można importować danych z serwera."),
                  NET_BOX_WARNING, connectionTitle(),
                  langText("Cannot connect to the server, so no import from Tessavoran server is possible.",
                           "Nie można połączyć się z serwerem, nie można więc skopiować bazy z serwera."));
        w.recordFailure = true;
        return w;
    case NET_AUTHORIZATION_PROBLEM:
        return authorization(langText("Authorization problem, cannot import data from server.",
                                      "Bład autoryzacji, nie można importować danych z serwera."));
    case NET_CONNECTION_TERMINATED:
        return words(langText("Connection was terminated, database was not imported from the server.",
                              "Połączenie zostało przerwane, baza nie została importowana."),
                     NET_BOX_WARNING, terminatedTitle(),
                     langText("Connection was terminated during import, database was not imported.",
                              "Połączenie zostało przerwane w czasie pobierania, baza nie została zaimportowana."));
    case NET_NO_DB_ON_SERVER:
        return words(nullptr, NET_BOX_WARNING, noDbOnServerTitle(),
                     langText("Cannot copy database from server: you don't have a database on server.",
                              "Nie mogą skopiować bazy z serwera: na serwerze brak Twojej bazy nauki."));
    case NET_ABORTED: return words(cancelled());
    }
    return words(nullptr);
}

// Works like the import switch, but a successful copy is reported by direction, and two cases also
// turn off followUp.
static netResultWords autosyncWords(int result) {
    netResultWords w;
    switch (result) {
    case NET_IMPORTED:
        // Two placeholders here: the media text first, then the items text. Both arguments must be
        // supplied when formatting, with an empty string for a part that has nothing to say.
        return words(langText("Database synced successfully (copied from server).%s%s",
                              "Baza nauki zsynchronizowana pomyślnie (skopiowana z serwera).%s%s"));
    case NET_EXPORTED:
        return words(langText("Database synced successfully (copied to server).%s%s",
                              "Baza nauki zsynchronizowana pomyślnie (skopiowana na serwer).%s%s"));
    case NET_DNS_ERROR:
        w = words(langText("DNS Error, cannot connect to the server, synchronization cancelled.",
                           "Bład DNS, nie można połączyć się z serwerem, synchronizacja anulowana."),
                  NET_BOX_WARNING, dnsTitle(),
                  langText("Cannot resolve server's IP address, database cannot be synchronized now.",
                           "Nie można znaleźć adresu IP serwera, nie można więc teraz zsychronizować bazy."));
        w.recordFailure = true;
        return w;
    case NET_CONNECTION_PROBLEM:
        w = words(langText("Connection problem, cannot connect to the server, synchronization cancelled.",
                           "Problem z połączeniem, synchronizacja anulowana."),
                  NET_BOX_WARNING, connectionTitle(),
                  langText("Cannot connect to the server. Database cannot be synchronized with server.",
                           "Nie można połączyć się z serwerem. Baza nie została zsynchronizowana z serwerem."));
        w.recordFailure = true;
        return w;
    case NET_AUTHORIZATION_PROBLEM:
        return authorization(
            langText("Authorization problem, synchronization cancelled.", "Bład autoryzacji, synchronizacja anulowana."));
    case NET_CONNECTION_TERMINATED:
        return words(langText("Connection problem, cannot synchronize data with server.",
                              "Problem z połączeniem, nie można zsynchronizować danych z serwerem."),
                     NET_BOX_WARNING, terminatedTitle(),
                     langText("Connection was terminated during sync.",
                              "Połączenie zostało przerwane w czasie synchronizacji."));
    case NET_NO_DB_ON_SERVER:
        // Unlike the import case for the same code, this one also replaces the status line.
        return words(langText("No database on server.", "Brak bazy nauki na serwerze."), NET_BOX_WARNING,
                     noDbOnServerTitle(),
                     langText("Cannot copy database from server: you don't have a database on server.",
                              "Nie mogę skopiować bazy z serwera: na serwerze brak Twojej bazy nauki."));
    case NET_NO_LOCAL_DB:
        return words(langText("Database sync cancelled.", "Synchronizacja bazy anulowana."), NET_BOX_WARNING,
                     langText("No Database", "Brak bazy"),
                     langText("Cannot copy empty database to server.", "Nie można skopiować pustej bazy na serwer."));
    case NET_ALREADY_SYNCED:
        // Nothing was copied, yet both placeholders stay, so this status can be formatted with the
        // same two arguments as the two copy results.
        return words(langText("Database is already synced.%s%s", "Baza nauki jest zsynchronizowana.%s%s"));
    case NET_CLOCK_MISSET:
        w = words(langText("Database is not synced due to mis-set clock.",
                           "Baza nauki nie została zsynchronizowana z powodu źle ustawionego zegara."),
                  NET_BOX_WARNING, langText("Clock is Mis-set", "Błędnie ustawiony zegar"),
                  langText("Cannot auto-synchronize database with server,\nbecause clock in this computer seems to be "
                           "mis-set",
                           "Nie można przeprowadzić automatycznej synchronizacji bazy z serwerem,\nponieważ wygląda na "
                           "to, że zegar w tym komputerze jest błędnie ustawiony."));
        // The server is not at fault here, so recordFailure stays false; only the follow-up chores
        // are held back.
        w.followUp = false;
        return w;
    case NET_ABORTED:
        w = words(cancelled());
        // A cancelled synchronisation also holds back the chores. The export and import cases use
        // the same words but leave followUp at true.
        w.followUp = false;
        return w;
    }
    return words(nullptr);
}

// The same code can read differently per command, so the command is chosen first and the code is
// interpreted only inside its own switch.
netResultWords netResultText(netCommand command, int result) {
    switch (command) {
    case NET_COMMAND_EXPORT: return exportWords(result);
    case NET_COMMAND_IMPORT: return importWords(result);
    default: return autosyncWords(result);
    }
}

// Writes from the start of buffer, replacing what was there. The result begins with a space so
// that it can follow the full stop of a status.
void mediaSyncText(char* buffer, int media_result, unsigned char mode, int received, int sent, int too_big) {
    // The buffer is left untouched here, so the caller must have put a terminated string in it
    // beforehand, for instance an empty one.
    if (media_result < 1) return;
    // Results 2 and 3 tell of an early end; any other value from 1 up adds no remark.
    const char* prefix = media_result == 2   ? langText(" Media sync cancelled.", " Synchronizacja plików anulowana.")
                         : media_result == 3 ? langText(" Connection dropped during media sync.",
                                                        " Połączenie przerwane podczas synchronizacji plików.")
                                             : "";
    // Passed as the limit to each snprintf below: at most 253 bytes of text and the terminator are
    // written, and the buffer must really be that large.
    const int size = 254;
    // With no file moved the counts are dropped. Result 2 then gives just " Media sync
    // cancelled.", while result 1 gives an empty string.
    if (received < 1 && sent < 1) {
        snprintf(buffer, size, "%s", prefix);
        return;
    }
    // The mode decides which counts appear: both directions for automatic synchronisation, only
    // the command's own direction otherwise. A mode without a case writes nothing.
    switch (mode) {
    case SYNC_AUTO:
        // The too-big count is shown only when positive. Result 3 with 4 received, 2 sent and none
        // too big gives " Connection dropped during media sync. Files: Received: 4. Sent: 2." Both
        // translations must keep the same conversions in the same order, since they share one
        // argument list.
        if (too_big > 0)
            snprintf(buffer, size,
                     langText("%s Files: Received: %d. Sent: %d. Too big: %d.",
                              "%s Pliki: Odebrane: %d. Wysłane: %d. Za duże: %d."),
                     prefix, received, sent, too_big);
        else
            snprintf(buffer, size, langText("%s Files: Received: %d. Sent: %d.", "%s Pliki: Odebrane: %d. Wysłane: %d."),
                     prefix, received, sent);
        break;
    case SYNC_IMPORT:
    case SYNC_FORCE_IMPORT:
        snprintf(buffer, size, langText(" Files: Received: %d.", " Pliki: Odebrane: %d."), received);
        break;
    case SYNC_EXPORT:
    case SYNC_FORCE_EXPORT:
        if (too_big > 0)
            snprintf(buffer, size, langText(" Files: Sent: %d. Too big: %d.", " Pliki: Wysłane: %d. Za duże: %d."), sent,
                     too_big);
        else
            snprintf(buffer, size, langText(" Files: Sent: %d.", " Pliki: Wysłane: %d."), sent);
        break;
    }
}

void formatUtcTime(char* buffer, int size, time_t time) {
    struct tm utc;
    // gmtime_r fills the local struct instead of the static one gmtime shares between callers.
    gmtime_r(&time, &utc);
    // A four-digit year needs 21 bytes with the terminator, as in "1970-01-01 00:00 UTC" for time
    // 0. With a smaller size strftime leaves the buffer contents unspecified.
    strftime(buffer, size, "%Y-%m-%d %H:%M UTC", &utc);
}

void itemsText(char* buffer, int size, int items, int due) {
    // One review has its own sentence because the wording changes in both languages, and that
    // sentence takes no due argument. So 120 items with due 1 give " Items in the learning
    // process: 120. 1 review left for today." Zero and negative counts share the last branch.
    if (due > 1)
        snprintf(buffer, size,
                 langText(" Items in the learning process: %d. Reviews left for today: %d.",
                          " Jednostek w procesie nauki: %d. Powtórek na dziś: %d."),
                 items, due);
    else if (due == 1)
        snprintf(buffer, size,
                 langText(" Items in the learning process: %d. 1 review left for today.",
                          " Jednostek w procesie nauki: %d. Jedna powtórka na dziś."),
                 items);
    else
        snprintf(buffer, size,
                 langText(" Items in the learning process: %d. No reviews left for today.",
                          " Jednostek w procesie nauki: %d. Nie ma na dziś powtórek."),
                 items);
}
