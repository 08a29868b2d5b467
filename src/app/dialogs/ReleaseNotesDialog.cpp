/*
 * Sets up a fixed-size ImGui dialog around its own copy of the release notes and hands it to the
 * layer stack, which owns it from then on; the content callback draws the notes and ends the
 * dialog by setting done.
 */
#include "app/dialogs/ReleaseNotesDialog.h"

namespace {
// The window-list kind of the release notes ("###ShowRelease").
constexpr std::uint32_t kReleaseNotesKind = 56;
} // namespace

ReleaseNotesDialog::ReleaseNotesDialog(Tolmerand::UI::ImGuiLayerStack* owner_, ReleaseNotes notes_)
    : ToolDialog(owner_, kReleaseNotesKind)
    , notes(std::move(notes_))
{
    setTitle(kReleaseNotesTitle, kReleaseNotesId);
    okText = kReleaseNotesOkText;
    showCancel = false;
    const ImVec2 base = Tolmerand::UI::toolDialogSize(false, kReleaseNotesWidth, 0.0f);
    const float s = Tolmerand::UI::uiScale().effective();
    // Only the extra height is multiplied by the scale here: at scale 2 it adds twice
    // kReleaseNotesExtraHeight to base.y.
    size = ImVec2(base.x, base.y + kReleaseNotesExtraHeight * s);
    minSize = size;
    maxSize = size;
    // boldFont is read when the content is drawn, not here, so it may be assigned after
    // construction, as openReleaseNotesDialog does.
    onContent = [this] {
        if (drawReleaseNotesContent(notes, Tolmerand::UI::toolDialogButtonRowHeight(), boldFont ? boldFont() : nullptr))
            done = true;
    };
}

ReleaseNotesDialog* openReleaseNotesDialog(Tolmerand::UI::ImGuiLayerStack& layers, const ReleaseNotes& notes,
                                           std::function<ImFont*()> boldFont)
{
    auto dialog = std::make_unique<ReleaseNotesDialog>(&layers, notes);
    dialog->boldFont = std::move(boldFont);
    // Taken before the move, which leaves dialog null; the returned pointer does not own the
    // dialog.
    ReleaseNotesDialog* shown = dialog.get();
    layers.addPendingLayer(std::move(dialog));
    return shown;
}
