// The database folder used when the user has chosen none.
#pragma once
#include <fx.h>

// The user's home folder joined with "tessavorandb", without a trailing '/';
// worked out at the first call and kept for the life of the process.
FXString& defaultDataDir();
