/*
 * Shows the state of the shared bond-valence registry and offers a link, an import and a clear.
 * Drawing reads the registry afresh on each frame, so results of an import or a clear appear
 * without any reload. The import runs later, through a callback handed to the load service, while
 * clearing happens directly on the click.
 */
#include "ui/settings/BondValenceParametersPage.h"

#include "settings/atomic/BvsParameterRegistry.h"  // bvsParameterRegistry, writeBvsParameters
#include "ui/core/Widgets.h"                            // hoverTooltip
#include "imgui_ext/TextHeadings.h"             // drawText, drawDisabledText
#include "ui/settings/BvsParameterImport.h"        // importBvsParameters
#include "ui/settings/SettingsWidgets.h"           // settingsRowLabel

#include <fmt/format.h>  // the count
#include <imgui.h>       // ImGui

using Tolmerand::UI::drawDisabledText;
using Tolmerand::UI::drawText;
using Tolmerand::UI::hoverTooltip;

namespace {

constexpr const char* kDownloadAddress = "https://www.iucr.org/resources/data/datasets/bond-valence-parameters";

} // namespace

LoadFileDialogRequest BondValenceParametersPage::importRequest() const
{
    LoadFileDialogRequest request;
    request.title = "Import BVS Parameters...";
    request.nameFilters = {"CIF Files (bvparm*.cif)", "All files (*)"};
    // The callback captures nothing and fetches the registry when it runs, so it does not depend
    // on the page still existing. Only the Ok status counts as success; an empty path, an
    // unreadable file and a file without parameters all give false.
    request.onChosen = [](const std::string& path) {
        return importBvsParameters(bvsParameterRegistry(), path) == BvsImportStatus::Ok;
    };
    request.notify = true;
    return request;
}

void BondValenceParametersPage::clearParameters()
{
    BvsParameterRegistry& registry = bvsParameterRegistry();
    registry.clear();
    // Written after the clearing, so that the stored table is replaced by the emptied one.
    writeBvsParameters(registry);
}

void BondValenceParametersPage::draw()
{
    drawDisabledText("Manage bond valence sum (BVS) reference parameters.");
    ImGui::Spacing();
    drawText("Description");
    ImGui::Indent();
    ImGui::TextWrapped(
        "Bond Valence Sum (BVS) calculations require reference parameters to correlate bond lengths and "
        "oxidation states. The reference parameters cannot be distributed directly with Quorvin due to "
        "copyright restrictions. You can easily download the parameter file using the link below and import "
        "it here.");
    ImGui::Spacing();
    // The text is styled and handled as a link: the hover and click tests below refer to the last
    // item, so no other widget may be put between them and this text.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    ImGui::TextUnformatted("IUCr: Bond valence parameters");
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered())
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Without a shell service the link is still drawn, but a click does nothing.
    if (ImGui::IsItemClicked() && services_.openInShell)
        services_.openInShell(kDownloadAddress);
    ImGui::Spacing();
    ImGui::Unindent();

    drawText("Status & Import");
    ImGui::Indent();
    const float labelX = 0.5f * ImGui::GetContentRegionAvail().x;
    // The rows below show the registry as it was before this frame's buttons, so a clear becomes
    // visible on the next frame.
    const BvsParameterRegistry& registry = bvsParameterRegistry();
    settingsRowLabel("Status", labelX);
    if (const std::size_t count = registry.size(); count > 0)
        ImGui::TextUnformatted(fmt::format("{:d} BVS parameters found", count).c_str());
    else
        drawDisabledText("No reference data loaded");
    settingsRowLabel("Source File", labelX);
    // "None" is the registry's marker for no source and is greyed out like the empty status.
    if (const std::string source = registry.source(); source == "None")
        drawDisabledText(source);
    else
        ImGui::TextUnformatted(source.c_str());
    settingsRowLabel("Parameters", labelX);
    // The button comes first in the condition so that it is drawn even when there is no load
    // service to take the request.
    if (ImGui::Button("\uf093 Import 'bvparm20XX.cif'...", ImVec2(-FLT_MIN, 0.0f)) && services_.postLoad)
        services_.postLoad(importRequest());
    hoverTooltip("Imports bond valence parameters from a .cif file, e.g. 'bvparm2020.cif'.");
    // This button has no label of its own, so the cursor is moved to the control column by hand.
    ImGui::SetCursorPosX(labelX);
    if (ImGui::Button("\uf014 Clear Parameters", ImVec2(-FLT_MIN, 0.0f)))
        clearParameters();
    hoverTooltip("Deletes all imported BVS parameters.");
    ImGui::Unindent();
}
