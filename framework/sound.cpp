// Playing a sound file through the external player the user chose: the
// program has no audio output of its own.
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "engine/spawn.h"
#include "engine/log.h"
#include <cerrno>
#include <cstring>

void myApp::playSound(const FXString& file) {
    if (!FXStat::exists(file)) {
        log_error("playSound(%s): the file doesn't exist\n", file.text());
        return;
    }
    // The setting is the player and its own arguments (commandWords). The
    // path may come from a shared database: it goes to the player as one
    // argument after them, never through a shell and never taken for an option.
    std::vector<std::string> player = commandWords(sound_app_path.text());
    if (!player.empty()) {
        player.push_back(asOperand(file.text()));
        if (!spawnDetached(player))
            log_error("playSound: cannot start %s: %s\n", sound_app_path.text(), strerror(errno));
        return;
    }
    if (playSoundWarned) return;
    playSoundWarned = true;
    myMessageBox::information(
        this, MBOX_OK, langText("Sound application", "Aplikacja obsługjąca dźwięki"), "%s",
        langText("Version of Tessavoran for this platform doesn't support playing sounds directly,\nand needs to have "
                 "access to an application that plays a sound given on command line (one such application is "
                 "\"mplayer\").\nSuch application can be set in menu Options/Settings/Multimedia.",
                 "Wersja Tessavoran dla tej platformy nie wspiera odgrywania dźwięków bezpośrednio, lecz poprzez "
                 "zewnętrzną aplikacje (taką jak np. \"mplayer\"), która odgrywa dźwięk podany w linii "
                 "komend.\nTaka aplikacja może być ustawiona w menu Opcje/Ustawienia/Multimedia."));
}
