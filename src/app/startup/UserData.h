// The once-per-process preparation of the user data after the Qt application exists:
// the log file's place, "Version.dat", the desktop entry on first start, "--reset",
// and the loading of everything the settings layer holds.
#pragma once

struct AppContext;

// False only when the log file named on the command line could not be opened. The context gives
// the program directory (desktop entry) and the pool of the prefetched preset files.
bool initUserData(AppContext& context);

// The files "--reset" removes: settings files of the user Config directory, then the
// pipeline cache and the font atlases of the user Cache directory. Failures are shown
// one by one as fatal errors and the reset goes on.
void resetUserFiles();
