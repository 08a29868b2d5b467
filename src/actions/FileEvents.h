// Events that open files and the file dialogs. No Qt here: texts are UTF-8.
#pragma once

#include "io/import/FormatDescriptor.h"  // FormatId

#include <functional>
#include <string>
#include <vector>

// The load form of a file-dialog request.
struct LoadFileDialogRequest
{
    std::string title;                                   // empty: "Load File..."
    std::vector<std::string> nameFilters;                // Qt name filters; empty sets none
    std::function<void(std::vector<char>)> onLoaded;     // the whole content of the chosen file
    std::function<void(const std::string&)> onChosen;    // the chosen path, before it is read
    bool notify = false;                                 // show the result toast
};

// The save form of a file-dialog request.
struct SaveFileDialogRequest
{
    std::string title;                     // empty: "Save File..."
    std::vector<char> bytes;               // the complete content to write
    std::vector<std::string> nameFilters;
    bool notify = false;
};

// Triggered on a thread-pool worker (the file loads there), or enqueued by the
// sidebar's recent-file list and delivered on the GUI thread.
struct OpenFileEvent
{
    std::string path;       // UTF-8
    FormatId format = 0;    // 0: detected from the file
};

struct ShowLoadFileDialogEvent
{
    LoadFileDialogRequest request;
};

struct ShowSaveFileDialogEvent
{
    SaveFileDialogRequest request;
};
