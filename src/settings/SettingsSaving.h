// Writing the settings while the program runs, not only at a clean exit: what the user changed
// (a settings page applied, a menu switch) survives a crash or a killed session.
#pragma once

// saveRendererSettings (every group it writes, the design rules and the bond-valence table), then
// "Quorvin.ini" flushed to disk under the store's sync mutex; a file that cannot be written keeps
// its old content and is reported (log and an Error toast "Settings could not be saved." with the
// path and the reason). GUI thread, after a change the user made.
void saveSettingsNow();
