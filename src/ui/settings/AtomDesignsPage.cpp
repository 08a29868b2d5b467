/*
 * Edits a per-element table of custom colours and radii as two copies: `saved`, which mirrors the
 * overrides held by the atomic data, and `working`, which the table widgets and the import change.
 * Reload fills both from the overrides, with built-in values where there is none. Apply hands the
 * working table with rounded radii to the atomic data and makes it the new saved copy. An import
 * merges a JSON file into the working copy alone, so it takes effect only after an apply. An
 * export writes the custom entries of the working copy, applied or not.
 */
#include "ui/settings/AtomDesignsPage.h"

#include "scene/JsonEncoding.h"              // colorFromJson, colorToJson
#include "settings/JsonFile.h"               // settingsFileHeader
#include "base/Logging.h"              // logWarning, logCritical
#include "settings/atomic/AtomicData.h"      // atomicData, saveAtomOverrides
#include "settings/atomic/ElementTable.h"    // elementSymbol, elementName, elementNumberFromSymbol
#include "ui/core/Widgets.h"                      // hoverTooltip
#include "imgui_ext/TextHeadings.h"       // drawText

#include <fmt/format.h>        // row texts
#include <imgui.h>             // ImGui
#include <nlohmann/json.hpp>   // nlohmann::json

#include <algorithm>  // std::clamp
#include <cmath>      // std::round, std::isfinite

using nlohmann::json;
using Tolmerand::UI::hoverTooltip;

namespace {

// Shared by the import and the table's input field, so a file cannot bring in a radius that the
// field would refuse.
constexpr float kMaxAtomRadius = 10000.0f;

// Drops the alpha of the default colour, because the table holds RGB only.
ColorRgb builtInColor(unsigned z)
{
    const ColorRgba c = elementDefaultColor(z);
    return {c.r, c.g, c.b};
}

void fail(AtomDesignImportStatus status)
{
    logWarning(LogCategory::App, toString(status));
}

} // namespace

// The switch has no default label, so compilers can warn when a new status lacks a text; the final
// return covers values outside the enumeration.
std::string_view toString(AtomDesignImportStatus status)
{
    switch (status) {
    case AtomDesignImportStatus::Ok: return "";
    case AtomDesignImportStatus::Empty: return "Import Atom Designs failed: provided file is empty.";
    case AtomDesignImportStatus::InvalidJson: return "Import Atom Designs failed: invalid JSON syntax.";
    case AtomDesignImportStatus::NotAnObject: return "Import Atom Designs failed: not a JSON object.";
    case AtomDesignImportStatus::MissingDesigns: return "Import Atom Designs failed: JSON missing 'atomDesigns' object.";
    case AtomDesignImportStatus::NothingAccepted: return "Import Atom Designs failed: no element design found.";
    }
    return "";
}

// Elements 0 and 1 have fixed radii and skip the lookup. For the others the product is formed in
// double and narrowed once: a van-der-Waals radius of 1.7 gives 0.34.
float defaultAtomRadius(unsigned element)
{
    if (element == 0)
        return 0.1f;
    if (element == 1)
        return 0.2f;
    return static_cast<float>(0.2 * static_cast<double>(defaultVdwRadius(element)));
}

// Also removes the noise of widening a float: 0.34f is about 0.3400000036 as a double and comes
// back as 0.34.
double roundAtomRadius(double radius)
{
    return roundDecimals(radius, 5);
}

AtomDesignImportStatus importAtomDesignFile(AtomDesignTable& working, std::span<const char> bytes)
{
    // Tested before parsing, because the parser would report an empty input as a syntax error and
    // the more exact message would be lost.
    if (bytes.empty()) {
        fail(AtomDesignImportStatus::Empty);
        return AtomDesignImportStatus::Empty;
    }
    // The last argument turns exceptions off; a syntax error then yields a discarded value, which
    // the next test detects.
    const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    AtomDesignImportStatus status = AtomDesignImportStatus::Ok;
    if (root.is_discarded())
        status = AtomDesignImportStatus::InvalidJson;
    else if (!root.is_object())
        status = AtomDesignImportStatus::NotAnObject;
    else if (const auto it = root.find("atomDesigns"); it == root.end() || !it->is_object())
        status = AtomDesignImportStatus::MissingDesigns;
    if (status != AtomDesignImportStatus::Ok) {
        fail(status);
        return status;
    }
    // Read into a copy so that a file that names nothing usable leaves the page unchanged.
    AtomDesignTable table = working;
    bool accepted = false;
    // Elements the file does not name keep their entries, so an import merges into the table
    // rather than replacing it. Members that are not objects are passed over without a warning.
    for (const auto& [key, value] : root["atomDesigns"].items()) {
        if (!value.is_object())
            continue;
        // Zero is both the dummy element and the answer for an unknown symbol, so the key itself
        // has to tell the two apart.
        const std::uint8_t z = elementNumberFromSymbol(key);
        if (z == 0 && key != "Q" && key != "q") {
            logWarning(LogCategory::App, fmt::format("Import Atom Designs: skipped unknown element '{:s}'.", key));
            continue;
        }
        // Set before the members are read: a known element with an empty object is enough for the
        // import to succeed.
        accepted = true;
        const auto r = value.find("radius");
        // The finite test comes before the clamp because std::clamp passes NaN through. A radius
        // of -1 becomes 0 and 20000 becomes 10000.
        if (r != value.end() && r->is_number() && std::isfinite(r->get<double>())) {
            // Outside input: the same range the table's own field allows.
            table.radius[z] = static_cast<float>(std::clamp(r->get<double>(), 0.0, double(kMaxAtomRadius)));
            table.customRadius[z] = true;
        } else {
            table.customRadius[z] = false;
        }
        // The result of colorFromJson becomes the flag, so a colour it rejects does not mark the
        // element as custom.
        if (const auto c = value.find("color"); c != value.end())
            table.customColor[z] = colorFromJson(*c, table.color[z]);
        else
            table.customColor[z] = false;
    }
    if (!accepted) {
        fail(AtomDesignImportStatus::NothingAccepted);
        return AtomDesignImportStatus::NothingAccepted;
    }
    working = table;
    return AtomDesignImportStatus::Ok;
}

// Elements with neither flag are left out, and a design carries only the members whose flag is
// set, so default values never enter the file as custom ones.
json atomDesignFileJson(const AtomDesignTable& table)
{
    json designs = json::object();
    for (unsigned z = 0; z < 128; ++z) {
        if (!table.customColor[z] && !table.customRadius[z])
            continue;
        json design = json::object();
        if (table.customColor[z])
            design["color"] = colorToJson(table.color[z]);
        if (table.customRadius[z])
            design["radius"] = roundAtomRadius(table.radius[z]);
        // Indexing creates a null member under the symbol and the swap puts the design there
        // without a copy. Element 0 is written as "Q", the key the import accepts for it.
        design.swap(designs[std::string(z == 0 ? std::string_view("Q") : elementSymbol(z))]);
    }
    return json{{"atomDesigns", std::move(designs)}, {"settings", settingsFileHeader()}};
}

// ---- page ------------------------------------------------------------------------------------

void AtomDesignsPage::reload()
{
    // Pending edits win over a reload. On a fresh page both copies are default-constructed and
    // equal, so the first call does load.
    if (isModified())
        return;
    const AtomicData& data = atomicData();
    const auto colors = data.colorOverrides();
    const auto radii = data.radiusOverrides();
    // Entries without an override get the built-in value with the flag off, so each row has
    // something to show.
    for (unsigned z = 0; z < 128; ++z) {
        const auto key = static_cast<std::uint8_t>(z);
        const auto c = colors.find(key);
        saved.customColor[z] = c != colors.end();
        saved.color[z] = c != colors.end() ? ColorRgb{c->second.r, c->second.g, c->second.b} : builtInColor(z);
        const auto r = radii.find(key);
        saved.customRadius[z] = r != radii.end();
        saved.radius[z] = r != radii.end() ? static_cast<float>(r->second) : defaultAtomRadius(z);
    }
    working = saved;
}

// Compares values and flags exactly. Ticking a box counts as an edit even if the colour or radius
// stays the same, since it turns a default into an override.
bool AtomDesignsPage::isModified() const
{
    for (std::size_t z = 0; z < 128; ++z) {
        const ColorRgb& a = working.color[z];
        const ColorRgb& b = saved.color[z];
        // `!=` on floats, so a NaN always counts as an edit.
        if (a.r != b.r || a.g != b.g || a.b != b.b || working.radius[z] != saved.radius[z] ||
            working.customColor[z] != saved.customColor[z] || working.customRadius[z] != saved.customRadius[z])
            return true;
    }
    return false;
}

void AtomDesignsPage::apply()
{
    if (!isModified())
        return;
    // All 128 entries are passed, including those with both flags off; that is how a cleared box
    // reaches the atomic data.
    std::array<AtomicData::Override, 128> overrides{};
    for (std::size_t z = 0; z < 128; ++z) {
        overrides[z].hasColor = working.customColor[z];
        overrides[z].color = working.color[z];
        overrides[z].hasRadius = working.customRadius[z];
        overrides[z].radius = roundAtomRadius(working.radius[z]);
    }
    // Done before the call below, so the page already counts as unmodified while the overrides are
    // being replaced. The copy keeps the unrounded radii; only the overrides get five decimals.
    saved = working;
    atomicData().replaceOverrides(overrides);  // also rewrites "AtomColors" and "AtomRadii"
}

LoadFileDialogRequest AtomDesignsPage::importRequest()
{
    LoadFileDialogRequest request;
    request.title = "Import Atom Designs...";
    request.nameFilters = {"Quorvin Atom Design File (*.qadf)", "All files (*)"};
    // The callback holds a plain pointer to this page, so the page must outlive the request. It
    // returns false for a failed import.
    request.onLoaded = [this](std::vector<char> bytes) {
        return importAtomDesignFile(working, bytes) == AtomDesignImportStatus::Ok;
    };
    request.notify = true;
    return request;
}

SaveFileDialogRequest AtomDesignsPage::exportRequest() const
{
    SaveFileDialogRequest request;
    request.title = "Export Atom Designs...";
    request.nameFilters = {"Quorvin Atom Design File (*.qadf)", "All files (*)"};
    // The bytes are made when the request is built, so edits made while the dialog is open are not
    // in the file.
    request.bytes = textBytes(atomDesignFileJson(working).dump());
    request.notify = true;
    return request;
}

void AtomDesignsPage::draw()
{
    Tolmerand::UI::drawDisabledText("These settings apply automatically to newly opened structures.");
    ImGui::Spacing();
    Tolmerand::UI::drawText("Default Atom Colors by Element:");
    ImGui::Indent();
    // Leaves three frame heights below the table for the import and export section.
    const float rowsHeight = ImGui::GetContentRegionAvail().y - 3.0f * ImGui::GetFrameHeight();
    ImGui::BeginChild("SettingsContent", ImVec2(0.0f, rowsHeight), true);
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_BordersOuter | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_NoBordersInBody | ImGuiTableFlags_NoSavedSettings;
    if (ImGui::BeginTable("##metadataTable", 4, flags)) {
        // Keeps the header row in view while the rows scroll; it has to be set before the first
        // row is submitted.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("#", ImGuiTableColumnFlags_WidthStretch, 0.1f);
        ImGui::TableSetupColumn("Element", ImGuiTableColumnFlags_WidthStretch, 0.2f);
        ImGui::TableSetupColumn("(Custom) Color", ImGuiTableColumnFlags_WidthStretch, 0.3f);
        ImGui::TableSetupColumn("(Custom) Radius", ImGuiTableColumnFlags_WidthStretch, 0.4f);
        ImGui::TableHeadersRow();
        ImGuiListClipper clipper;
        // The clipper submits only the visible rows, which requires rows of equal height. It
        // covers elements 0 to 118; entries 119 to 127 exist in the table but have no row.
        clipper.Begin(119);
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const auto z = static_cast<std::size_t>(row);
                // The widget labels repeat in each row, so the row number is what makes their IDs
                // distinct.
                ImGui::PushID(row);
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(fmt::format("{:d}", row).c_str());
                ImGui::TableNextColumn();
                const std::string symbol(elementSymbol(static_cast<unsigned>(z)));
                ImGui::TextUnformatted(symbol.c_str());
                if (const std::string_view full = elementName(static_cast<unsigned>(z)); !full.empty())
                    hoverTooltip(full);
                ImGui::TableNextColumn();
                bool custom = working.customColor[z];
                // Ticking keeps the shown colour as the starting point; clearing discards it and
                // puts the built-in one back.
                if (ImGui::Checkbox("##customColor", &custom)) {
                    working.customColor[z] = custom;
                    if (!custom)
                        working.color[z] = builtInColor(static_cast<unsigned>(z));
                }
                hoverTooltip("Apply custom color for this element.");
                ImGui::SameLine();
                // Reads the flag after the check box, so a tick enables the colour field in the
                // same frame.
                ImGui::BeginDisabled(!working.customColor[z]);
                float rgb[3] = {working.color[z].r, working.color[z].g, working.color[z].b};
                if (ImGui::ColorEdit3("##color", rgb, ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs |
                                                          ImGuiColorEditFlags_NoSidePreview))
                    working.color[z] = {rgb[0], rgb[1], rgb[2]};
                ImGui::EndDisabled();
                hoverTooltip(working.customColor[z] ? "Custom color for this element." : "Default Color");
                ImGui::TableNextColumn();
                custom = working.customRadius[z];
                if (ImGui::Checkbox("##customRadius", &custom)) {
                    working.customRadius[z] = custom;
                    if (!custom)
                        working.radius[z] = defaultAtomRadius(static_cast<unsigned>(z));
                }
                hoverTooltip("Apply custom radius for this element.");
                ImGui::SameLine();
                ImGui::BeginDisabled(!working.customRadius[z]);
                ImGui::SetNextItemWidth(-FLT_MIN);
                // The two escaped bytes are the UTF-8 form of the ångström sign. The clamp also
                // covers the step buttons: 0.005 less 0.01 ends at 0.
                if (ImGui::InputFloat("###radius", &working.radius[z], 0.01f, 0.1f, "%.2f \xc3\x85"))
                    working.radius[z] = std::clamp(working.radius[z], 0.0f, kMaxAtomRadius);
                ImGui::EndDisabled();
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
    ImGui::Unindent();
    Tolmerand::UI::drawText("Import / Export:");
    ImGui::Indent();
    // Room for two buttons and the gap between them: 400 pixels with a spacing of 8 gives 192
    // each, 392 in all.
    const float width = ImGui::GetContentRegionAvail().x * 0.5f - ImGui::GetStyle().ItemSpacing.x;
    // The button is evaluated first and so is drawn even if no load service was supplied; a click
    // then does nothing.
    if (ImGui::Button("\uf093 Import Atom Designs", ImVec2(width, 0.0f)) && services_.postLoad)
        services_.postLoad(importRequest());
    ImGui::SameLine();
    if (ImGui::Button("\uf019 Export Atom Designs", ImVec2(width, 0.0f)) && services_.postSave)
        services_.postSave(exportRequest());
    ImGui::Unindent();
}
