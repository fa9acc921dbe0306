// Pictures the toolkit draws in its own dialogs: GIF data it exports but
// declares in no installed header. Declared once here for the windows that
// show the same pictures in theirs.
#pragma once
#include <fx.h>

namespace FX {
extern const FXuchar erroricon[];    // a message box's error sign
extern const FXuchar warningicon[];  // a message box's warning sign
extern const FXuchar questionicon[]; // a message box's question mark
extern const FXuchar infoicon[];     // a message box's information sign
extern const FXuchar gotohome[];     // the file dialogs' home folder button
extern const FXuchar foldernew[];    // the file dialogs' new folder button
extern const FXuchar bigfolder[];    // a large closed folder
}  // namespace FX
