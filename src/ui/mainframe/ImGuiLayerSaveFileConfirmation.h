// The save question before a modified document closes: "Yes" saves and closes, "No" closes
// without saving, "Cancel" keeps the document open.
#pragma once

#include <memory>  // std::weak_ptr
#include <string>  // the message

#include "actions/ActionServices.h"           // WindowKind
#include "ui/mainframe/ConfirmationPopup.h"  // ConfirmationPopup

struct Document;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kSaveFileConfirmationWindowKind = static_cast<std::uint32_t>(WindowKind::SaveFileConfirmation);

// The message for a document's display name (empty: the text without a name).
std::string saveFileMessage(const std::string& displayName);

class ImGuiLayerSaveFileConfirmation final : public ConfirmationPopup {
public:
    ImGuiLayerSaveFileConfirmation(ImGuiLayerStack* owner, MainFrameContext& context, std::weak_ptr<Document> document);
    void draw() override;

    std::weak_ptr<Document> document;
};

} // namespace Tolmerand::UI
