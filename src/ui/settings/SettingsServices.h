// What the settings pages ask of the application: file dialogs, the desktop's browser, the
// update check and the bold font. Empty functions do nothing (headless tests).
#pragma once

#include "actions/events/FileEvents.h"  // LoadFileDialogRequest, SaveFileDialogRequest

#include <functional>  // the hooks
#include <string>      // addresses
#include <vector>      // bytes

struct ImFont;

struct SettingsServices
{
    std::function<void(LoadFileDialogRequest)> postLoad;   // enqueues ShowLoadFileDialogEvent
    std::function<void(SaveFileDialogRequest)> postSave;   // enqueues ShowSaveFileDialogEvent
    std::function<void(const std::string&)> openInShell;   // opens an address in the browser
    std::function<void()> checkForUpdates;                 // the Updates page's "Check Now"
    ImFont* boldFont = nullptr;                            // null: the current font
};

// The bytes of a text, as a save request carries them.
inline std::vector<char> textBytes(const std::string& text) { return {text.begin(), text.end()}; }
