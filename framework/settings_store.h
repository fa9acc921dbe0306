// Where the options store comes from and goes to: the "-s" settings file when
// one was given, else the per-user registry file of the application.
#pragma once
#include <fx.h>

// Fills the store from the settings file (a missing or unreadable one leaves
// it empty) or from the registry.
void fillOptionsStore(FXRegistry& store);
// Writes the store's own entries to its file, readable by its owner only, and
// replaces the old file only once the new one reads back complete. A failure
// leaves the old file as it was, is logged and gives false.
bool writeOptionsStore(FXRegistry& store);
