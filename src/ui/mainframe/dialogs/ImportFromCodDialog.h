// The Import Structure from COD dialog: asks for the seven-digit identifier of a Crystallography
// Open Database entry and hands it on to be retrieved and imported into the chosen document.
#pragma once

#include <memory>       // std::weak_ptr
#include <string>       // the identifier
#include <string_view>  // isCodIdentifier

#include "ui/core/ToolDialog.h"   // ToolDialog

struct Document;

namespace Tolmerand::UI {

struct MainFrameContext;

// Exactly seven ASCII digits, the form of every COD entry number: nothing else is sent on.
bool isCodIdentifier(std::string_view text);

class ImportFromCodDialog final : public ToolDialog {
public:
    ImportFromCodDialog(ImGuiLayerStack* owner, MainFrameContext& context, std::weak_ptr<Document> document);

    void drawBody();
    void import();

    MainFrameContext& context;
    std::weak_ptr<Document> document;   // the import's target, the current document at opening
    char identifier[8] = {};            // seven digits and the terminator
};

// Opens the dialog for `document`, or brings an open one to the front with that target.
ImGuiLayer* openImportFromCodDialog(MainFrameContext& context, const std::weak_ptr<Document>& document);

} // namespace Tolmerand::UI
