/*
 * Builds the rows that show and edit the properties of a structure as a whole, with the helpers
 * behind them. The editable rows keep no working copy: their draw callbacks read the scene context
 * anew each frame, write a change straight back and mark the row as modified and edited, while the
 * snapshot taken by the load callback stays as the value Undo returns to. The scene context is
 * reached only through helpers that take the structure lock for a single read or write, so these
 * rows hold no lock while a widget is drawn. The file rows look up the structure's document at
 * every draw and change nothing.
 */
#include "ui/properties/ScenePanelEntityTab.h"

#include <filesystem>                          // file sizes
#include <imgui.h>                             // widgets
#include <mutex>                               // std::unique_lock
#include <shared_mutex>                        // std::shared_lock
#include <system_error>                        // std::error_code

#include "actions/ActionContext.h"             // ActionContext
#include "base/AppDirectories.h"           // formatByteSize
#include "documents/DocumentList.h"        // DocumentList::findDocumentOf
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/SceneContext.h"       // Scene::SceneContext
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "ui/core/Widgets.h"                        // hoverTooltip, iconButtonWidth, deleteButtonWidth
#include "imgui_ext/WrappedTextInput.h"   // ImGuiExt::InputTextMultilineWrapped, the note
#include "ui/properties/StringInput.h"         // inputStringWithHint
#include "ui/properties/TextRow.h"             // TextRow
#include "ui/properties/TypedPropertyRow.h"    // OptionalIntRow

namespace Tolmerand::UI {

std::uint32_t packedTabColor(const Structure& structure)
{
    std::shared_lock hold(structure.lock);
    const Scene::SceneContext& scene = getSceneContext(structure);
    // Each channel is widened to 32 bits before its shift. Red 255, green 128, blue 0 gives
    // 0xFF0080FF with the flag set and 0x000080FF without it, so callers can still read the kept
    // colour while it is switched off.
    return std::uint32_t{scene.tabColor[0]} | std::uint32_t{scene.tabColor[1]} << 8 |
           std::uint32_t{scene.tabColor[2]} << 16 | (scene.hasTabColor != 0 ? 0xFF000000u : 0u);
}

void setPackedTabColor(Structure& structure, std::uint32_t packed)
{
    std::unique_lock hold(structure.lock);
    Scene::SceneContext& scene = getSceneContext(structure);
    scene.tabColor[0] = static_cast<std::uint8_t>(packed & 0xFF);
    scene.tabColor[1] = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    scene.tabColor[2] = static_cast<std::uint8_t>((packed >> 16) & 0xFF);
    // Any non-zero top byte counts as set. The three channels are stored in either case, which is
    // how a colour outlives being switched off.
    scene.hasTabColor = (packed >> 24) != 0 ? 1 : 0;
}

// Switching off clears only the top byte: 0xFF0080FF becomes 0x000080FF, and switching on again
// brings 0xFF0080FF back. Black cannot be told from "no colour kept yet", so 0x00000000 takes the
// theme colour instead.
void enableTabColor(Structure& structure, bool on, std::uint32_t themeColor)
{
    // The read releases its shared lock before setPackedTabColor takes the exclusive one; the two
    // must not be nested.
    const std::uint32_t rgb = packedTabColor(structure) & 0x00FFFFFFu;
    if (!on)
        setPackedTabColor(structure, rgb);
    else
        setPackedTabColor(structure, (rgb != 0 ? rgb : themeColor & 0x00FFFFFFu) | 0xFF000000u);
}

bool structureFileTexts(const PropertyContext& context, Structure& structure, std::string& name, std::string& size,
                        std::string& fullPath)
{
    if (context.actions == nullptr)
        return false;
    // The locked pointer keeps the document alive until the texts are copied out. On a false
    // return the three output strings are left untouched.
    const std::shared_ptr<Document> document = context.actions->documents.findDocumentOf(weakPointerOf(structure)).lock();
    if (!document)
        return false;
    name = document->path.filename().string();
    if (name.empty())
        name = "n/a";
    fullPath = document->pathText;
    std::error_code error;
    // The error_code overload reports a missing or unreadable file through `error` instead of
    // throwing, and its return value then is no size. An empty path skips the query.
    const std::uintmax_t bytes = document->path.empty() ? 0 : std::filesystem::file_size(document->path, error);
    size = document->path.empty() || error ? std::string("n/a") : formatByteSize(bytes);
    return true;
}

namespace {

using Entity = entt::entity;

// Fills callback slots that have no work to do. TextRow calls its callbacks without testing them,
// and an empty std::function would throw.
void nothing(TextRow*, Structure&, Entity) {}

// Reads or writes one text field of the scene context under the structure lock.
std::string readField(Structure& s, std::string Scene::SceneContext::*field)
{
    // The text is returned as a copy, so the caller can use it after the lock is released.
    std::shared_lock hold(s.lock);
    return getSceneContext(s).*field;
}
void writeField(Structure& s, std::string Scene::SceneContext::*field, std::string text)
{
    std::unique_lock hold(s.lock);
    getSceneContext(s).*field = std::move(text);
}

// Makes a text row bound to one member of the scene context; the callbacks capture the member
// pointer and get row and structure as arguments. The apply slot stays idle because the draw
// callback has already written the change. Revert and clear only write the text, since
// TextRow::undo and TextRow::clearText set the row's flags.
std::unique_ptr<TextRow> fieldRow(const char* label, const char* objectId, const char* description,
                                  const char* inputId, std::string Scene::SceneContext::*field, bool note)
{
    return std::make_unique<TextRow>(
        label, objectId, [field](TextRow* row, Structure& s, Entity) { row->snapshot = readField(s, field); },
        [field, note](TextRow* row, Structure& s, Entity) {
            std::string text = readField(s, field);
            bool changed = false;
            if (note) {
                const ImGuiStyle& style = ImGui::GetStyle();
                const float frameRow = ImGui::GetFontSize() + 2.0f * style.FramePadding.y + style.ItemSpacing.y;
                // The width leaves room for the Undo and Clear buttons. The height leaves five
                // framed rows free below the note but never falls under four font heights: with
                // font 16, padding 3 and spacing 4 a row is 26, so 300 available gives 170, while
                // 150 would give 20 and is raised to 64.
                const ImVec2 size(ImGui::GetContentRegionAvail().x - iconButtonWidth() - deleteButtonWidth(),
                                  std::max(ImGui::GetContentRegionAvail().y - 5.0f * frameRow, 4.0f * ImGui::GetFontSize()));
                changed = ImGuiExt::InputTextMultilineWrapped("##objNote", text, size, ImGuiInputTextFlags_AllowTabInput);
            } else {
                changed = inputStringWithHint("##objName", "Insert name here\xE2\x80\xA6", text);
            }
            // The snapshot is left alone here, so Undo goes back to the text of the last refresh,
            // not to the previous keystroke.
            if (changed) {
                writeField(s, field, std::move(text));
                row->modified = true;
                row->edited = true;
            }
            hoverTooltip(row->description);
        },
        nothing, [field](TextRow* row, Structure& s, Entity) { writeField(s, field, row->snapshot); },
        [field](TextRow*, Structure& s, Entity) { writeField(s, field, std::string()); }, description, inputId,
        kEditableTextFlags);
}

} // namespace

// The rows are shown in the order they are added. The two file rows capture `this` to read
// `context` when drawn, so they must not outlive the tab, nor may the tab be copied or moved and
// its rows used with the copy.
ScenePanelEntityTab::ScenePanelEntityTab(const PropertyContext& ctx)
    : EntityTab("Structure Properties", 1, "ScenePanelEntityTab"), context(ctx)
{
    addSection("General");
    addRow(fieldRow("Name", "objName", "The name of the structure.", "inputName", &Scene::SceneContext::name, false));
    addRow(fieldRow("Note", "objNote", "A user-defined note or tag attached to this structure.", "inputNote",
                    &Scene::SceneContext::note, true));

    using ColorBase = TypedPropertyRow<OptionalValue<std::int32_t>>;
    addRow(std::make_unique<OptionalIntRow>(
        "Tab Color", "objColor",
        [](ColorBase* row, Structure& s, Entity) {
            const std::uint32_t packed = packedTabColor(s);
            // Colour and switch are kept apart: 0xFF0080FF is stored as value 0x0080FF with
            // present true. The 24-bit value is never negative as a signed integer.
            row->snapshot = {static_cast<std::int32_t>(packed & 0x00FFFFFFu), (packed >> 24) != 0};
        },
        [](ColorBase* row, Structure& s, Entity) {
            // Read once, before the check box. When the box is ticked with black kept, the picker
            // therefore shows the theme colour from the next frame on, whereas `on` already
            // follows the click.
            const std::uint32_t packed = packedTabColor(s);
            bool on = (packed >> 24) != 0;
            if (ImGui::Checkbox("##hasColor", &on)) {
                enableTabColor(s, on, ImGui::GetColorU32(ImGuiCol_TabActive));
                row->modified = row->edited = true;
            }
            hoverTooltip("Enables/Disables a custom window tab color.");
            ImGui::SameLine();
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            // While the box is off the picker still shows the kept colour but takes no input.
            ImGui::BeginDisabled(!on);
            ImVec4 rgb = ImGui::ColorConvertU32ToFloat4(packed | 0xFF000000u);
            float values[3] = {rgb.x, rgb.y, rgb.z};
            if (ImGui::ColorEdit3("##color", values,
                                  ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs |
                                      ImGuiColorEditFlags_NoSidePreview)) {
                // The alpha of the conversion is dropped and the top byte is set from `on`, so
                // picking a colour does not change whether it is enabled.
                const std::uint32_t chosen = ImGui::ColorConvertFloat4ToU32(ImVec4(values[0], values[1], values[2], 1.0f));
                setPackedTabColor(s, (chosen & 0x00FFFFFFu) | (on ? 0xFF000000u : 0u));
                row->modified = row->edited = true;
            }
            ImGui::EndDisabled();
            ImGui::PopItemWidth();
            hoverTooltip("The window tab color of the structure.");
            ImGui::SameLine();
            // Without inputs the picker is only a small swatch, so this filler pushes the end of
            // the row to one icon button short of the right edge. The maximum keeps its width from
            // going negative in a narrow panel.
            ImGui::Dummy(ImVec2(std::max(0.0f, ImGui::GetContentRegionAvail().x - iconButtonWidth()), 0.0f));
        },
        [](ColorBase*, Structure&, Entity) {},
        [](ColorBase* row, Structure& s, Entity) {
            // The loader stored only the low 24 bits, so the top byte comes from `present` alone
            // and Undo restores both the colour and the switch.
            setPackedTabColor(s, static_cast<std::uint32_t>(row->snapshot.value) | (row->snapshot.present ? 0xFF000000u : 0u));
        },
        "The window tab color of the structure.", "inputColor"));

    // The file rows describe the document that holds the inspected structure, which need not be
    // the current document.
    addRow(std::make_unique<TextRow>(
        "Filename", "objFilename", nothing,
        [this](TextRow*, Structure& s, Entity) {
            std::string name, size, full;
            // A structure without a document leaves the row with its label but no input.
            if (!structureFileTexts(context, s, name, size, full))
                return;
            // The input works directly on the local string, which lives until the end of the
            // callback; the size includes the terminating null.
            ImGui::InputText("##objFilename", name.data(), name.size() + 1, ImGuiInputTextFlags_ReadOnly);
            hoverTooltip(full);
        },
        nothing, nothing, nothing, "The filename of the structure file.", "inputFilename", kReadOnlyTextFlags));
    addRow(std::make_unique<TextRow>(
        "File Size", "objFileSize", nothing,
        [this](TextRow*, Structure& s, Entity) {
            // The size is queried again at every draw, so it follows the file when it is saved or
            // removed.
            std::string name, size, full;
            if (!structureFileTexts(context, s, name, size, full))
                return;
            ImGui::InputText("##objFileSize", size.data(), size.size() + 1, ImGuiInputTextFlags_ReadOnly);
        },
        nothing, nothing, nothing, "The size of the structure file on disk.", "inputFilename", kReadOnlyTextFlags));
}

} // namespace Tolmerand::UI
