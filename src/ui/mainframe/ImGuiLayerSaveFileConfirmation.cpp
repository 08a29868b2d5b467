/*
 * Asks what happens to unsaved changes before a document closes. Each frame locks the weak
 * document reference just to read its name, and hands the weak reference itself to the save
 * callback and the close event. Yes queues the close only when saving reports success, No queues
 * it without saving, and Cancel or Escape queue nothing.
 */
#include "ui/mainframe/ImGuiLayerSaveFileConfirmation.h"

#include <fmt/format.h>  // the message

#include "actions/events/DocumentEvents.h"  // CloseFileEvent
#include "documents/Document.h"         // Document::fileName
#include "imgui_ext/InputQueue.h"        // ImGuiExt::Key
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext

namespace Tolmerand::UI {

namespace {
// Dear ImGui derives the window's identity from the part starting at ###, so the visible title can
// change without making it another window.
constexpr const char* kPopupId = "Save File?###saveFile";
// The index the Qt input backend gives N in io.KeysDown (Dear ImGui 1.86 has no ImGuiKey_N).
constexpr int kKeyIndexN = static_cast<int>(ImGuiExt::Key::N);
} // namespace

std::string saveFileMessage(const std::string& displayName)
{
    if (displayName.empty())
        return "You have unsaved changes. Do you want to save the file before closing?";
    return fmt::format("You have unsaved changes in '{:s}'. Do you want to save the file before closing?", displayName);
}

ImGuiLayerSaveFileConfirmation::ImGuiLayerSaveFileConfirmation(ImGuiLayerStack* owner, MainFrameContext& context,
                                                               std::weak_ptr<Document> target)
    : ConfirmationPopup(owner, context, kSaveFileConfirmationWindowKind, 99, kPopupId, "Save question"), document(std::move(target))
{
}

void ImGuiLayerSaveFileConfirmation::draw()
{
    const bool wasFirst = firstDraw;
    drawPopup([&] {
        // If the document has gone, the name is empty and the message without a name appears.
        const std::shared_ptr<Document> held = document.lock();
        const std::string message = saveFileMessage(held ? held->fileName : std::string());
        ImGui::AlignTextToFramePadding();
        drawMessage(message.c_str());
        // Computed on the first draw and then kept for the whole run, shared by every later popup
        // of this class.
        static const ConfirmationButtons buttons = confirmationButtons();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX()
                             + (ImGui::GetContentRegionAvail().x - (3 * buttons.width + 2 * buttons.gap)) / 2);
        if (button("Yes", ImVec2(buttons.width, 0))) {
            // A document that was not saved (no file chosen, a write error) stays open.
            if (context_.saveDocument && context_.saveDocument(document))
                context_.enqueue<CloseFileEvent>(CloseFileEvent{document, 1});
            answer("Yes");
        }
        if (wasFirst || ImGui::IsWindowAppearing())
            ImGui::SetItemDefaultFocus();
        ImGui::SameLine(0, buttons.gap);
        const bool no = button("No", ImVec2(buttons.width, 0));
        // The click is kept in its own variable so the answer can tell button from key. N counts
        // only while this window has focus; Escape below has no such condition.
        if (no || (ImGui::IsWindowFocused() && released(kKeyIndexN))) {
            context_.enqueue<CloseFileEvent>(CloseFileEvent{document, 1});
            answer(no ? "No" : "N");
        }
        ImGui::SameLine(0, buttons.gap);
        const bool cancel = button("Cancel", ImVec2(buttons.width, 0));
        if (cancel || released(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            answer(cancel ? "Cancel" : "Escape");
    });
}

} // namespace Tolmerand::UI
