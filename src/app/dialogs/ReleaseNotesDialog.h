// The dialog a positive update answer opens: the installed and the available version,
// the download page and the release notes.
#pragma once

#include "app/UpdateChecker.h"  // ReleaseNotes
#include "ui/core/ToolDialog.h"

#include <functional>
#include <memory>

class ReleaseNotesDialog : public Tolmerand::UI::ToolDialog
{
public:
    ReleaseNotesDialog(Tolmerand::UI::ImGuiLayerStack* owner, ReleaseNotes notes);

    ReleaseNotes notes;
    // The interface's bold font, asked each frame (a new UI scale builds the fonts again);
    // empty or null: the current font.
    std::function<ImFont*()> boldFont;
};

// Builds the dialog as the update check asks and lists it from the next frame on; every
// call opens a dialog of its own.
ReleaseNotesDialog* openReleaseNotesDialog(Tolmerand::UI::ImGuiLayerStack& layers, const ReleaseNotes& notes,
                                           std::function<ImFont*()> boldFont = {});
