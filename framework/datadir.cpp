// The default database folder, fixed at its first use.
#include "framework/datadir.h"

FXString& defaultDataDir() {
  static FXString folder;
  static bool known = false;
  if (!known) {
    folder = FXSystem::getHomeDirectory();
    if (folder.empty() || folder[folder.length() - 1] != '/') folder += '/';
    folder += "tessavorandb";
    known = true;
  }
  return folder;
}
