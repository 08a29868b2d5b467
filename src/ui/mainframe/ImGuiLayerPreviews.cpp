/*
 * Draws a dockable gallery with one tile per scene view and lets the user pick the tile size.
 * Every frame, draw works out a grid from the stored size, the UI scale and the free width, then
 * fits each view's preview into its tile. The view list is shared and guarded by the lookup mutex,
 * which is held just long enough to copy pointers, so each entry is checked again when its turn
 * comes. A left click queues an activation event; a right click opens the size popup, whose choice
 * is saved and shapes the next frame's grid.
 */
#include "ui/mainframe/ImGuiLayerPreviews.h"

#include <algorithm>      // std::min, std::max
#include <cmath>          // std::floor
#include <fmt/format.h>   // column ids
#include <imgui.h>        // the window
#include <mutex>          // the lookup mutex
#include <shared_mutex>   // std::shared_lock
#include <string>         // names

#include "actions/events/FileEvents.h"         // SetActiveDocumentEvent
#include "documents/Document.h"            // Document::fileName
#include "documents/DocumentList.h"        // findDocumentOf
#include "render/RenderView.h"                 // RenderView: preview texture and extent
#include "render/SceneViewList.h"              // SceneViewEntry, the lookup mutex
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/StructureContexts.h"  // getSceneContext: name, tab colour
#include "settings/SettingsAccessors.h"        // getSettingUInt64, setSettingUInt64
#include "ui/core/ImGuiLayerKind.h"                 // ImGuiLayerKind::Previews
#include "imgui_ext/DockLayout.h"           // beginDockable, endDockable
#include "imgui_ext/TextHeadings.h"         // drawText
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"     // effectiveUiScale, hoverTooltip, fitTextToWidth, pushBoldFont

namespace Tolmerand::UI {

namespace {

// Tile edges at scale 1, indexed by previewSize like kSizeLabels; Medium at scale 1.5 gives 128 ×
// 1.5 = 192.
constexpr float kTileEdges[3] = {64.0f, 128.0f, 256.0f};
constexpr const char* kSizeLabels[3] = {"Small", "Medium", "Large"};
constexpr const char* kPopupId = "##galleryPopupMenu";

// One entry as the draw needs it, with every pointer locked.
struct Shown {
    // Shared ownership keeps all three alive while the tile is drawn, even if the list drops the
    // entry meanwhile.
    std::shared_ptr<Vulkan::SceneViewEntry> entry;
    std::shared_ptr<Vulkan::RenderView> view;
    std::shared_ptr<Structure> structure;
};

// Returns false for an index past the end, an empty entry, or a view or structure that has
// expired. The index check matters because the caller counted the entries under an earlier lock
// and the list may have shrunk. On false, shown may be partly filled.
bool lockEntry(Vulkan::SceneViewList& views, std::size_t index, Shown& shown)
{
    {
        std::lock_guard lock(views.lookupMutex);
        if (index >= views.entries.size())
            return false;
        shown.entry = views.entries[index];
    }
    if (!shown.entry)
        return false;
    shown.view = shown.entry->view.lock();
    shown.structure = shown.entry->structure.lock();
    return shown.view && shown.structure;
}

} // namespace

// Example for Medium at scale 1 with 600 available, spacing 8 and 10 views: tile and picture 128,
// column 128 + 32 = 160, floor(600 / 160) = 3 columns. With 2 views it would be 2 columns.
PreviewGrid previewGrid(std::int32_t previewSize, float scale, float available, float spacingX, std::size_t views)
{
    PreviewGrid grid;
    grid.tile = kTileEdges[std::clamp(previewSize, 0, 2)] * scale;
    // A window narrower than a tile shrinks the picture to the free width; a negative width gives
    // 0.
    grid.picture = std::max(0.0f, std::min(grid.tile, available));
    grid.column = grid.picture + 4.0f * spacingX;
    const float fit = grid.column > 0.0f ? std::floor(available / grid.column) : 1.0f;
    // Raised to 1 before the cast, since a negative width makes fit negative and converting that
    // to an unsigned type is undefined.
    const std::size_t columns = std::min(views, static_cast<std::size_t>(std::max(1.0f, fit)));
    // No views would give 0 columns, but an ImGui table needs at least one.
    grid.columns = static_cast<int>(std::max<std::size_t>(1, columns));
    return grid;
}

// Example with a 128 tile and picture: 256 × 128 has ratio 0.5, so it becomes 128 × 64 with a drop
// of 32. 128 × 256 has ratio 2, so the height is cut from 256 to 128, the width becomes 64 and the
// shift 32.
PreviewPicture previewPicture(float w, float h, const PreviewGrid& grid, bool hasTexture)
{
    PreviewPicture picture;
    const float d = grid.picture;
    const float t = grid.tile;
    picture.width = d;
    picture.height = d;
    // An extent of 0 (a view that has not drawn its preview yet) has no aspect ratio: the
    // picture keeps the empty square instead of dividing by it.
    if (!hasTexture || !(w > 0.0f) || !(h > 0.0f))
        return picture;
    picture.textured = true;
    const float a = h / w;
    picture.height = a * d;
    if (picture.height > t) {
        picture.height = t;
        picture.width = d / a;
        picture.shiftRight = (t - picture.width) / 2.0f;
    }
    if (w > h)
        picture.drop = (t - picture.height) / 2.0f;
    return picture;
}

ImGuiLayerPreviews::ImGuiLayerPreviews(ImGuiLayerStack* owner, MainFrameContext& frame)
    : ImGuiLayer(owner, kindNumber(ImGuiLayerKind::Previews), defaultDrawOrder(ImGuiLayerKind::Previews)),
      context(frame)
{
    loadSettings();
    visible = true;
}

void ImGuiLayerPreviews::loadSettings()
{
    const std::uint64_t stored = getSettingUInt64("Previews", "Size", 1);
    // Capped before narrowing: a stored 4294967296 becomes 2 here, while narrowing first would
    // turn it into 0.
    previewSize = static_cast<std::int32_t>(std::min<std::uint64_t>(stored, 2));
}

void ImGuiLayerPreviews::draw()
{
    bool open = true;
    // The permanent scrollbar keeps the free width steady; one that came and went could change the
    // column count and with it the content height.
    const bool shown = beginDockable("Previews###Previews", &open, ImGuiWindowFlags_AlwaysVerticalScrollbar);
    bool rightClicked = false;
    if (shown) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float s = effectiveUiScale();
        // Counted under the lock, but drawn without it, so lockEntry has to check each index
        // again.
        std::size_t count = 0;
        {
            std::lock_guard lock(context.sceneViews.lookupMutex);
            count = context.sceneViews.entries.size();
        }
        const PreviewGrid grid =
            previewGrid(previewSize, s, ImGui::GetContentRegionAvail().x, style.ItemSpacing.x, count);
        // Tested here because the focus query refers to the current window; the popup itself is
        // opened after the window has ended.
        rightClicked = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                       ImGui::IsMouseClicked(ImGuiMouseButton_Right);
        // Stays null when no view is active, and then matches no tile, since lockEntry accepts
        // only entries with a structure.
        std::shared_ptr<Structure> activeStructure;
        {
            std::lock_guard lock(context.sceneViews.lookupMutex);
            if (const std::shared_ptr<Vulkan::SceneViewEntry> active = context.activeRenderView.lock())
                activeStructure = active->structure.lock();
        }
        if (ImGui::BeginTable("##galleryTable", grid.columns, ImGuiTableFlags_NoSavedSettings)) {
            constexpr ImGuiTableColumnFlags kColumn = ImGuiTableColumnFlags_WidthStretch |
                                                      ImGuiTableColumnFlags_NoResize | ImGuiTableColumnFlags_NoReorder |
                                                      ImGuiTableColumnFlags_NoHide | ImGuiTableColumnFlags_NoSort |
                                                      ImGuiTableColumnFlags_NoHeaderLabel;
            // For stretch columns the last argument is a weight, so equal values share the table's
            // width evenly.
            for (int k = 0; k < grid.columns; ++k)
                ImGui::TableSetupColumn(fmt::format("##col{:d}", k).c_str(), kColumn, grid.column);
            ImGui::TableNextRow();
            for (std::size_t j = 0; j < count; ++j) {
                Shown item;
                // Skipped before a cell is taken, so a vanished view leaves no gap.
                if (!lockEntry(context.sceneViews, j, item))
                    continue;
                ImGui::TableNextColumn();
                const bool active = activeStructure == item.structure;
                const bool hasTexture = item.view->previewTexture != 0;
                const float w = item.view->previewSize[0];
                const float h = item.view->previewSize[1];
                const PreviewPicture picture = previewPicture(w, h, grid, hasTexture);

                // Centres the picture's square in the column, then a narrow picture in the square:
                // column 200 and picture 128 give 36, plus 32 for a 64 wide portrait.
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetColumnWidth() - grid.picture) / 2.0f +
                                     picture.shiftRight);
                if (picture.drop > 0.0f)
                    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + picture.drop);
                const ImVec4 frame = style.Colors[active ? ImGuiCol_TabActive : ImGuiCol_FrameBg];
                const float border = 2.0f * s;
                std::string name;
                // 0 can stand for no tab colour, because every real colour has alpha 255 and even
                // black is not 0.
                ImU32 marker = 0;
                {
                    // Name and colour are copied under the structure's lock, which is released
                    // before any drawing.
                    std::shared_lock hold(item.structure->lock);
                    const Scene::SceneContext& scene = getSceneContext(*item.structure);
                    name = scene.name.empty() ? "Unnamed Structure" : scene.name;
                    if (scene.hasTabColor != 0)
                        marker = IM_COL32(scene.tabColor[0], scene.tabColor[1], scene.tabColor[2], 255);
                }
                const ImVec2 size(picture.width, picture.height);
                ImDrawList* drawList = ImGui::GetWindowDrawList();
                const ImVec2 min = ImGui::GetCursorScreenPos();
                const ImVec2 max(min.x + size.x, min.y + size.y);
                if (picture.textured) {
                    // Order matters: the fill lies under the image and shows through inactive
                    // previews at 0.7 alpha, and the border goes on top.
                    drawList->AddRectFilled(min, max, ImGui::GetColorU32(frame));
                    // The preview fills the w × h corner of a texture taken as 256 wide and high,
                    // so 256 × 128 reads up to (1, 0.5).
                    ImGui::Image(reinterpret_cast<ImTextureID>(item.view->previewTexture), size, ImVec2(0, 0),
                                 ImVec2(w / 256.0f, h / 256.0f), ImVec4(1, 1, 1, active ? 1.0f : 0.7f));
                    drawList->AddRect(min, max, ImGui::GetColorU32(frame), 0.0f, 0, border);
                    hoverTooltip(name);
                } else {
                    // Takes the picture's place, so hover and click also work on a tile without a
                    // texture.
                    ImGui::Dummy(size);
                }
                // Asked before the captions are drawn, as these queries refer to the last item.
                const bool hovered = ImGui::IsItemHovered();
                const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
                if (marker != 0) {
                    const float x = max.x - border;
                    const float y = min.y + border;
                    drawList->AddTriangleFilled(ImVec2(x, y), ImVec2(x - 0.2f * size.x, y), ImVec2(x, y + 0.2f * grid.picture),
                                                marker);
                }
                if (hovered)
                    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                if (clicked)
                    context.enqueue<SetActiveDocumentEvent>(
                        SetActiveDocumentEvent{item.entry->document, item.entry->structure, 0, 0});
                if (previewSize != 0) {
                    const float line = ImGui::GetFontSize() + style.ItemSpacing.y;
                    ImVec4 shade = style.Colors[ImGuiCol_WindowBg];
                    shade.w = 0.5f;
                    // With font 16 and spacing 4 a line is 20: the shade covers the bottom 56
                    // pixels, and the text starts 50 above the cursor, which already stands 4
                    // below the picture.
                    drawList->AddRectFilled(ImVec2(min.x, max.y - 2.8f * line), max, ImGui::GetColorU32(shade));
                    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 2.5f * line);
                    ImGui::BeginDisabled(!active);
                    const float textX = min.x + style.ItemSpacing.x;
                    const float textWidth = size.x - style.ItemSpacing.x;
                    ImGui::SetCursorScreenPos(ImVec2(textX, ImGui::GetCursorScreenPos().y));
                    pushBoldFont();
                    fitTextToWidth(name, textWidth);
                    ImGui::PopFont();
                    const std::shared_ptr<Document> document =
                        context.actions.documents.findDocumentOf(item.structure).lock();
                    ImGui::SetCursorScreenPos(ImVec2(textX, ImGui::GetCursorScreenPos().y));
                    fitTextToWidth(document && !document->fileName.empty() ? document->fileName : "Unnamed File",
                                   textWidth);
                    ImGui::EndDisabled();
                }
                // Matches the drop above the picture, so a landscape tile is padded equally on
                // both sides.
                if (picture.drop > 0.0f)
                    ImGui::Dummy(ImVec2(0.0f, picture.drop));
            }
            ImGui::Dummy(ImVec2(0.0f, 0.0f));
            ImGui::EndTable();
        }
        // Previews added at the end stay in view while the gallery is scrolled to its bottom.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
            ImGui::SetScrollHereY(1.0f);
    }
    endDockable();
    // Opened at the same ID level where drawSizePopup begins it; inside the window the ID would
    // differ and the popup would not appear.
    if (rightClicked)
        ImGui::OpenPopup(kPopupId);
    // Called every frame, even with the window's content hidden, because ImGui closes a popup that
    // is no longer submitted.
    drawSizePopup();
    if (!open)
        closeRequested = true;
}

void ImGuiLayerPreviews::drawSizePopup()
{
    if (!ImGui::BeginPopup(kPopupId))
        return;
    drawText("Preview Size");
    for (std::int32_t size = 0; size < 3; ++size)
        if (ImGui::MenuItem(kSizeLabels[size], nullptr, previewSize == size)) {
            // This frame's grid is already drawn, so the new size shows in the next one.
            previewSize = size;
            setSettingUInt64("Previews", "Size", static_cast<std::uint64_t>(size));
        }
    ImGui::EndPopup();
}

} // namespace Tolmerand::UI
