/*
 * Collects a seven-digit identifier and passes it, with the target document, to the frame
 * context's retrieval callback. Drawing enables OK from the same check that the import step runs
 * again before calling out. The document is held weakly, so an open dialog does not keep it alive.
 */
#include "ui/mainframe/dialogs/ImportFromCodDialog.h"

#include <algorithm>   // std::all_of
#include <imgui.h>     // widgets

#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout, openOrFocus

namespace Tolmerand::UI {

bool isCodIdentifier(std::string_view text)
{
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ImportFromCodDialog::ImportFromCodDialog(ImGuiLayerStack* owner_, MainFrameContext& frame, std::weak_ptr<Document> target)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::ImportFromCod)), context(frame), document(std::move(target))
{
    configureDialog(*this, "Import Structure from COD", "###ImportFromCOD", 400.0f, 2.0f, " Import");
    onContent = [this] { drawBody(); };
    onOk = [this] { import(); };
}

void ImportFromCodDialog::drawBody()
{
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    const DialogColumns columns = dialogColumns(*this);
    rowLabel("COD ID:");
    rowInput(columns);
    (void)ImGui::InputTextWithHint("###codId", "7 digits", identifier, sizeof identifier,
                                   ImGuiInputTextFlags_CharsDecimal);
    // The decimal character filter also admits signs, points and operators, so "12.4567" can be
    // typed; the full check keeps OK off for it.
    okEnabled = isCodIdentifier(identifier);
}

void ImportFromCodDialog::import()
{
    // An unset callback turns OK into a no-op.
    if (isCodIdentifier(identifier) && context.retrieveCodEntry)
        context.retrieveCodEntry(identifier, document);
}

ImGuiLayer* openImportFromCodDialog(MainFrameContext& context, const std::weak_ptr<Document>& document)
{
    ImGuiLayer* layer = openOrFocus(context.layers, kindNumber(ImGuiLayerKind::ImportFromCod), [&](ImGuiLayerStack& stack) {
        return std::make_unique<ImportFromCodDialog>(&stack, context, document);
    });
    // The factory sets the target only for a dialog it creates; this assignment retargets one that
    // was already open.
    if (auto* dialog = static_cast<ImportFromCodDialog*>(layer))
        dialog->document = document;
    return layer;
}

} // namespace Tolmerand::UI
