// Writing the settings while the program runs, not only at a clean exit: what the user changed
// (a settings page applied, a menu switch) survives a crash or a killed session.
#pragma once

// saveRendererSettings (every group it writes, the design rules and the bond-valence table), then
// "Quorvin.ini" flushed to disk under the store's sync mutex; a file that cannot be written keeps
// its old content and is reported (log and an Error toast "Settings could not be saved." with the
// path and the reason). GUI thread, after a change the user made.
void saveSettingsNow();

// A change that the settings file does not hold yet (a setting variable set, a value of the file
// written, a renderer switch turned): the next saveSettingsIfChanged writes it. Any thread; what
// the saving itself writes notes nothing.
void noteSettingsChanged();
// At the end of a frame (GUI thread): after a noted change, saveSettingsNow's writing, at most
// once a second, so that a change reaches the disk when it is made. A write that fails is told
// once (the log line and an Error toast "Settings could not be saved." with the path and the
// reason) until a write succeeds again. True while a noted change waits for its turn.
bool saveSettingsIfChanged();
