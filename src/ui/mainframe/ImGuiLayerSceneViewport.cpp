// Index: construction and the slot; the frame (lookup, title, filter, window, focus, image,
// duties, overlays, message).
#include "ui/mainframe/ImGuiLayerSceneViewport.h"

#include <algorithm>     // std::find
#include <cfloat>        // FLT_MAX
#include <cmath>         // std::floor, std::round
#include <mutex>         // the scene views' lookup mutex
#include <optional>
#include <utility>      // the tab tint
#include <shared_mutex>  // the structure lock, shared

#include <QLoggingCategory>   // qCInfo
#include <Qt>                 // Qt::OpenHandCursor
#include <fmt/format.h>      // the window id
#include <imgui_internal.h>  // GImGui

#include "actions/commands/SelectionRectangleState.h"  // selectionRectangleOf
#include "actions/events/WindowEvents.h"       // SetCursorShapeEvent
#include "base/Logging.h"                  // logCategoryUi
#include "base/ProcessClock.h"             // secondsSinceStart
#include "documents/DocumentList.h"        // DocumentList
#include "render/RenderView.h"                 // RenderView
#include "render/SceneViewList.h"              // SceneViewEntry, findRenderViewByViewport, viewportEntryPending
#include "scene/ObjectKind.h"                  // slotId, the atoms' instance slots
#include "scene/Structure.h"                   // Structure, its atom manager
#include "scene/atoms/AtomEntity.h"            // AtomEntity::getCoordinate
#include "scene/camera/CameraEntity.h"         // getActiveCamera, CameraEntity
#include "scene/Components.h"                  // LabelComponent
#include "scene/contexts/StructureContexts.h"  // getSceneContext, isValidPeriodicCell
#include "settings/RendererSettings.h"         // rendererSettings, RendererFeature
#include "ui/core/Widgets.h"                        // pushMonospaceFont
#include "imgui_ext/ExtraWidgets.h"         // kHoverDelayNormal
#include "ui/core/HoverInfo.h"                      // atomInfoText, bondInfoText
#include "ui/core/TimedRedraw.h"                    // redrawAt, redrawIn
#include "ui/mainframe/HoverText.h"            // entityHoverText
#include "ui/viewport/InputController.h"       // pressed and drag-ended buttons
#include "ui/viewport/MouseButtonBinding.h"    // binding 0's tool, setMouseTool
#include "imgui_ext/DockLayout.h"           // beginDockable, endDockable
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"     // effectiveUiScale
#include "ui/mainframe/MenuPosters.h"          // postFirstViewReset
#include "ui/mainframe/ObjectContextMenu.h"    // drawObjectContextMenu
#include "ui/mainframe/ToolStrip.h"            // drawToolStrip
#include "ui/mainframe/ViewportBar.h"          // drawViewportContextMenus
#include "ui/mainframe/ViewportGeometry.h"     // viewportImageGeometry, requestedExtent
#include "ui/mainframe/ViewportOverlays.h"     // read-out, markers, message, tool button size
#include "ui/viewport/ProgramInputHost.h"      // releaseGuiCaptureOverScene
#include "vulkan/VulkanContext.h"              // renderTargetSize

namespace Tolmerand::UI {

namespace {

// The interface's open-hand cursor (past the GUI library's own cursors).
constexpr ImGuiMouseCursor kOpenHandCursor = 12;
// A view smaller than this cannot be made.
constexpr float kMinimumWidth = 400.0f;
constexpr float kMinimumHeight = 300.0f;

// What the frame reads of the structure, copied under its shared lock.
struct StructureView {
    std::string title = "No Structure";
    std::optional<ImVec4> tabTint;   // the structure's tab colour, at full opacity, when one is set
    std::uint32_t visibility = 0xffffffffu;
    bool fixedAspect = false;
    float aspect = 0;
    float backgroundLuminance = 0;
    bool fitPending = false;
};

float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// The window's tab and title colours blended towards the structure's tab colour, pushed for the
// window's begin (the dock layer keeps a tab's colours from there) and popped when the frame's
// drawing of the window ends, on every road out of it.
class TabTint {
public:
    explicit TabTint(const std::optional<ImVec4>& tint)
    {
        if (!tint)
            return;
        // Each colour moves the given share of the way from the style's towards the tint.
        static constexpr std::pair<ImGuiCol, float> kShares[] = {
            {ImGuiCol_Tab, 0.6f},          {ImGuiCol_TabActive, 1.0f},         {ImGuiCol_TabHovered, 0.5f},
            {ImGuiCol_TabUnfocused, 0.4f}, {ImGuiCol_TabUnfocusedActive, 0.4f}, {ImGuiCol_TitleBgActive, 1.0f},
            {ImGuiCol_TitleBg, 0.7f},      {ImGuiCol_TitleBgCollapsed, 0.7f},
        };
        const ImVec4* style = ImGui::GetStyle().Colors;
        for (const auto& [colour, t] : kShares) {
            const ImVec4& c = style[colour];
            ImGui::PushStyleColor(colour, ImVec4(c.x + t * (tint->x - c.x), c.y + t * (tint->y - c.y),
                                                 c.z + t * (tint->z - c.z), c.w + t * (tint->w - c.w)));
            ++pushed_;
        }
    }
    ~TabTint() { ImGui::PopStyleColor(pushed_); }
    TabTint(const TabTint&) = delete;
    TabTint& operator=(const TabTint&) = delete;

private:
    int pushed_ = 0;
};

StructureView readStructure(Structure& structure)
{
    StructureView out;
    const entt::entity camera = getActiveCamera(structure);
    if (camera != entt::null)
        (void)CameraEntity(&structure, camera).withLockedData([&](Scene::CameraData& data) {
            out.fixedAspect = data.fixedAspect;
            out.aspect = data.aspect;
        });
    {
        // Shared: the frame-data tasks read the structure meanwhile; nothing here grows with it.
        std::shared_lock hold(structure.lock);
        const Scene::SceneContext& scene = getSceneContext(structure);
        out.title = scene.name.empty() ? std::string("Unnamed Structure") : scene.name;
        if (scene.hasTabColor != 0)
            out.tabTint = ImVec4(scene.tabColor[0] / 255.0f, scene.tabColor[1] / 255.0f, scene.tabColor[2] / 255.0f, 1.0f);
        out.visibility = scene.visibility;
        const ColorRgba& a = scene.backgroundFirstColor;
        const ColorRgba& b = scene.backgroundSecondColor;
        out.backgroundLuminance = scene.backgroundType != 0
            ? luminance((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2)
            : luminance(a.r, a.g, a.b);
        out.fitPending = scene.resetZoomPending != 0;
    }
    return out;
}

// True once for a pending fit request, which it clears.
bool takeFitRequest(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    std::uint8_t& pending = getSceneContext(structure).resetZoomPending;
    return std::exchange(pending, std::uint8_t{0}) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the slot
// ---------------------------------------------------------------------------------------------

ImGuiLayerSceneViewport::ImGuiLayerSceneViewport(ImGuiLayerStack* owner, MainFrameContext& context, std::uint64_t serial)
    : ImGuiLayer(owner, kSceneViewportKind, 50)
    , windowId(fmt::format("{}{}", "###SceneViewport", serial))
    , context_(context)
{
    visible = true;
    measuredAtoms.reserve(4);
}

SceneViewportSlot::SceneViewportSlot(ImGuiLayerStack* owner, std::shared_ptr<ImGuiLayerSceneViewport> shown)
    : ImGuiLayer(owner, kSceneViewportKind, 50), viewport(std::move(shown))
{
    visible = true;
}

void SceneViewportSlot::open()
{
    if (viewport)
        viewport->open();
}

void SceneViewportSlot::draw()
{
    if (!viewport || viewport->closeRequested) {
        closeRequested = true;
        return;
    }
    viewport->draw();
    viewport->firstDraw = false;
    closeRequested = viewport->closeRequested;
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void ImGuiLayerSceneViewport::draw()
{
    const std::shared_ptr<Vulkan::SceneViewEntry> entry = Vulkan::findRenderViewByViewport(context_.sceneViews, this);
    if (!entry) {
        // A view opened after the last frame's end is active from this frame's end on: the window
        // waits for it, and asks for the frame after this one, which draws it.
        if (Vulkan::viewportEntryPending(context_.sceneViews, this)) {
            redrawAt(RedrawClock::now());
            return;
        }
        closeRequested = true;
        return;
    }
    const std::shared_ptr<Structure> structure = entry->structure.lock();
    StructureView shown;
    if (structure)
        shown = readStructure(*structure);

    // Only the current document's viewports are drawn unless all structures are shown.
    DocumentList& documents = context_.actions.documents;
    if (!rendererSettings().hasFeature(RendererFeature::ShowAllStructures)) {
        const std::shared_ptr<Document> mine = entry->document.lock();
        const std::shared_ptr<Document> current = documents.currentDocument().lock();
        if (mine && current && mine != current) {
            entry->shown = 0;
            return;
        }
    }
    windowName = shown.title + windowId;

    ImGui::SetNextWindowDockID(context_.dockSpaceId, ImGuiCond_FirstUseEver);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (openRequested) {
        ImGui::SetNextWindowFocus();
        openRequested = false;
    }
    if (framesDrawn < 3) {
        entry->redrawRequested = 1;
        ++framesDrawn;
    }
    bool open = true;
    const TabTint tint(shown.tabTint);
    // Docked, the minimum is its node's: the dock layer keeps the node at least this large.
    ImGui::SetNextWindowSizeConstraints(ImVec2(kMinimumWidth, kMinimumHeight), ImVec2(FLT_MAX, FLT_MAX));
    const bool visibleNow = beginDockable(windowName.c_str(), &open,
                                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse
                                              | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings
                                              | ImGuiWindowFlags_NoNavInputs);
    ImGui::PopStyleVar();
    if (!visibleNow) {
        entry->shown = 0;
        endDockable();
        if (!open)
            closeRequested = true;
        return;
    }
    publishFocus(entry);
    const std::shared_ptr<Vulkan::RenderView> view = entry->view.lock();
    if (!structure || !view) {
        const char* text = "No active scene!";
        const ImVec2 textSize = ImGui::CalcTextSize(text);
        const ImVec2 windowSize = ImGui::GetWindowSize();
        ImGui::SetCursorPos(ImVec2((windowSize.x - textSize.x) * 0.5f, (windowSize.y - textSize.y) * 0.5f));
        ImGui::TextUnformatted(text);
    } else {
        const ImVec2 areaTopLeft = ImGui::GetCursorPos();
        const ImGuiStyle& style = ImGui::GetStyle();
        const float bar = std::floor(ImGui::GetFrameHeightWithSpacing() + style.FramePadding.y) + 4.0f;
        const ViewportImageGeometry geometry =
            viewportImageGeometry(ImGui::GetContentRegionAvail(), bar, shown.fixedAspect, shown.aspect);
        if (geometry.valid) {
            const std::uint32_t maxWidth = view->context != nullptr ? view->context->renderTargetSize.width : 0;
            const std::uint32_t maxHeight = view->context != nullptr ? view->context->renderTargetSize.height : 0;
            const RequestedExtent extent = requestedExtent(geometry, maxWidth, maxHeight);
            const std::uint64_t packed = Vulkan::packExtent(extent.width, extent.height);
            if (packed != view->targetExtent && extent.width > 0 && extent.height > 0) {
                view->redrawUntil = 0.0;
                view->targetExtent = view->extent = view->extentCopy = packed;
                view->extentF[0] = static_cast<float>(extent.width);
                view->extentF[1] = static_cast<float>(extent.height);
                entry->redrawRequested = 1;
                // The view's camera takes the new size and its aspect now, before the importer's
                // fit below frames the structure with it: the frame recording only stores the
                // size, so the camera kept the aspect it was made with.
                const auto camera = static_cast<entt::entity>(entry->camera);
                if (structure->cameraManager.isCamera(camera))
                    CameraEntity(structure.get(), camera).setViewportSize(extent.width, extent.height);
            }
            const ImVec2 origin(areaTopLeft.x + geometry.offset.x, areaTopLeft.y + geometry.offset.y);
            const ImVec2 windowPos = ImGui::GetWindowPos();
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            const ImVec2 normalised((mouse.x - windowPos.x - origin.x) / geometry.size.x,
                                    (mouse.y - windowPos.y - origin.y) / geometry.size.y);
            if ((normalised.x != mousePosition.x || normalised.y != mousePosition.y) && ImGui::IsWindowHovered())
                toolStripActiveTime = secondsSinceStart();
            mousePosition = normalised;
            ImGui::SetCursorPos(origin);
            const ImVec2 uvMax(maxWidth > 0 ? static_cast<float>(extent.width) / static_cast<float>(maxWidth) : 1.0f,
                               maxHeight > 0 ? static_cast<float>(extent.height) / static_cast<float>(maxHeight) : 1.0f);
            ImVec4 tint(1, 1, 1, 1);
            if (rendererSettings().hasFeature(RendererFeature::DimInactive)) {
                std::lock_guard lock(context_.sceneViews.lookupMutex);
                const std::shared_ptr<Vulkan::SceneViewEntry> active = context_.activeRenderView.lock();
                if (active && active != entry && !active->viewport.expired())
                    tint.w = 0.67f;
            }
            entry->shown = 0;
            entry->hovered = 0;
            if (view->viewTexture != 0) {
                // The first image with the structure's atoms in it: the end of opening a file as
                // the user sees it (the open-to-first-frame and memory benchmarks read this line).
                // Only records already in their GPU buffer count: a first gathering sizes its
                // vector long before the upload, and a large structure is not drawn until then.
                using Vulkan::ObjectKind, Vulkan::SlotRole;
                const auto uploaded = [&](SlotRole role) -> std::uint64_t {
                    const Vulkan::BufferSlotId id = Vulkan::slotId(ObjectKind::Atoms, role);
                    const auto state = view->bufferSlotState(id);
                    return state.inSync && state.slot->buffer != VK_NULL_HANDLE ? view->slotElementCount(id) : 0;
                };
                const std::uint64_t atomsDrawn = uploaded(SlotRole::OpaqueInstances) + uploaded(SlotRole::TransparentInstances);
                if (!imageLogged_ && view->drawnExtent != 0 && atomsDrawn > 0) {
                    imageLogged_ = true;
                    qCInfo(logCategoryUi(), "First image of \"%s\" shown %.3f s after start (%llu atoms).",
                           shown.title.c_str(), secondsSinceStart(), static_cast<unsigned long long>(atomsDrawn));
                }
                ImGui::Image(reinterpret_cast<ImTextureID>(view->viewTexture), geometry.size, ImVec2(0, 0), uvMax, tint);
                entry->shown = ImGui::IsItemVisible() ? 1 : 0;
                // The tool strip over the image takes its own clicks.
                entry->hovered = ImGui::IsItemHovered() && !toolStripRect_.Contains(ImGui::GetIO().MousePos) ? 1 : 0;
            } else {
                ImGui::Dummy(geometry.size);
                entry->shown = 1;
            }
            const std::uint32_t tool = currentTool();
            if (entry->hovered != 0) {
                context_.sceneViews.hoveredViewport = this;
                // Any button held stops the hover updates and tooltips.
                if (!ImGui::IsAnyMouseDown())
                    hoverDuties(structure, *view, tool);
            }
            const ImVec2 imageOrigin(windowPos.x + origin.x, windowPos.y + origin.y);
            // The select tool's rectangle arrives in window pixels: the view's place on screen
            // makes it the view's own.
            SelectionRectangleState& rectangle = selectionRectangleOf(view);
            const ImVec2 pixelScale = ImGui::GetIO().DisplayFramebufferScale;
            rectangle.originX = static_cast<std::uint32_t>(std::max(0.0f, std::round(imageOrigin.x * pixelScale.x)));
            rectangle.originY = static_cast<std::uint32_t>(std::max(0.0f, std::round(imageOrigin.y * pixelScale.y)));
            if (requestPicking(*view, entry->hovered != 0, imageOrigin, tool))
                entry->redrawRequested = 1;
            penDuties(*structure, tool, entry->hovered != 0);
            drawOnScreenDrawing(*structure, imageOrigin, geometry.size);
            if (rectangle.shown != 0)
                drawSelectionRectangle(rectangle, pixelScale);
            view->viewSwitches.fxaa = rendererSettings().hasFeature(RendererFeature::Fxaa) ? 1 : 0;
            releaseGuiCaptureOverScene(entry->hovered != 0);
            ImGui::SetCursorPos(ImVec2(areaTopLeft.x, areaTopLeft.y + geometry.areaHeight));
            // The importer's fit request is taken once, here, where the view is on screen with
            // its extent: a view not drawn yet (another document's, a tab behind another) keeps
            // it for its first draw instead of being framed for a size it is not shown at, and a
            // view whose size still changes (docking, the layout's first frames) waits until it
            // has kept one size for a frame.
            settledFrames_ = packed == settlingExtent_ ? settledFrames_ + 1 : 0;
            settlingExtent_ = packed;
            if (shown.fitPending) {
                if (settledFrames_ >= 1 && takeFitRequest(*structure))
                    postFirstViewReset(context_, structure);
                else
                    entry->redrawRequested = 1;
            }
            // Releasing the right button after a right-button drag never opens the menu.
            const auto right = static_cast<std::uint8_t>(MouseButtonIndex::Right);
            const bool rightDragEnded = context_.input != nullptr && context_.input->dragEndedButtons.count(right) != 0;
            if (!dragging(right) && !rightDragEnded)
                drawObjectContextMenu(context_, *this, *entry);
        } else {
            entry->shown = 0;
        }
        // Overlays: the read-out above the bottom bar, the bar, the markers at the area's top right.
        toolButtonSize = mouseToolButtonSize();
        const std::vector<Position3> positions = measuredPositions(*structure);
        drawMeasurementReadout(measurementReadoutLines(positions), shown.backgroundLuminance);
        drawViewportContextMenus(context_, *this, *entry);
        drawViewportInfo(areaTopLeft, shown.fixedAspect, shown.visibility);
        toolStripRect_ = drawToolStrip(context_, *this, *structure, areaTopLeft, secondsSinceStart());
    }
    if (messageShown != 0 && rendererSettings().hasFeature(RendererFeature::Notifications)) {
        const double remaining = messageExpiry - secondsSinceStart();
        if (remaining < 0) {
            messageText.clear();
            messageShown = 0;
        } else {
            drawViewportMessage(messageText, remaining, effectiveUiScale());
            // It fades out over its last quarter second and then goes: frames for both.
            const double untilFade = remaining > kMessageFadeSeconds ? remaining - kMessageFadeSeconds : 0.0;
            redrawIn(untilFade);
        }
    }
    endDockable();
    if (!open)
        closeRequested = true;
}

std::uint32_t ImGuiLayerSceneViewport::currentTool() const
{
    if (context_.toolBinding == nullptr)
        return 0;
    std::lock_guard hold(context_.toolBinding->mutex);
    return context_.toolBinding->currentTool;
}

bool ImGuiLayerSceneViewport::dragging(std::uint8_t button) const
{
    return context_.input != nullptr && context_.input->pressedButtons.count(button) != 0;
}

void appendOsdPoint(Structure& structure, float x, float y)
{
    const entt::entity camera = getActiveCamera(structure);
    std::unique_lock hold(structure.lock);
    if (!structure.registry.valid(camera))
        return;
    if (auto* pen = structure.registry.try_get<Scene::CameraOSDDrawingComponent>(camera))
        pen->strokes.push_back(Scene::CameraOSDPoint{x, y, pen->lineWidth, pen->lineColor});
}

void ImGuiLayerSceneViewport::penDuties(Structure& structure, std::uint32_t tool, bool imageHovered)
{
    const bool drawing = penStripShown == 0 && ImGui::IsMouseDown(ImGuiMouseButton_Left)
                         && tool == static_cast<std::uint32_t>(MouseToolId::DrawOnScreen)
                         && (strokeInProgress != 0 || imageHovered);
    if (drawing) {
        appendOsdPoint(structure, mousePosition.x, mousePosition.y);
        strokeInProgress = 1;
    } else if (strokeInProgress != 0) {
        appendOsdPoint(structure, -1.0f, -1.0f);
        strokeInProgress = 0;
    }
}

// The select tool's rectangle while it is dragged, over the view image: its corners are window
// pixels relative to the view's origin, which are turned back into interface units.
void ImGuiLayerSceneViewport::drawSelectionRectangle(const SelectionRectangleState& r, ImVec2 pixelScale)
{
    const float sx = pixelScale.x > 0.0f ? pixelScale.x : 1.0f, sy = pixelScale.y > 0.0f ? pixelScale.y : 1.0f;
    const ImVec2 a(static_cast<float>(r.originX + r.minX) / sx, static_cast<float>(r.originY + r.minY) / sy);
    const ImVec2 b(static_cast<float>(r.originX + r.maxX) / sx, static_cast<float>(r.originY + r.maxY) / sy);
    if (b.x <= a.x || b.y <= a.y)
        return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec4 fill = ImGui::GetStyleColorVec4(ImGuiCol_TextSelectedBg);
    fill.w = std::min(fill.w, 0.35f);
    draw->AddRectFilled(a, b, ImGui::GetColorU32(fill));
    draw->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_NavHighlight), 0.0f, 0, 1.5f);
}

void ImGuiLayerSceneViewport::drawOnScreenDrawing(Structure& structure, ImVec2 imageOrigin, ImVec2 imageSize)
{
    std::vector<Scene::CameraOSDPoint> points;
    {
        const entt::entity camera = getActiveCamera(structure);
        std::shared_lock hold(structure.lock);
        if ((getSceneContext(structure).visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::OnScreenDrawings)) == 0
            || !structure.registry.valid(camera))
            return;
        if (const auto* pen = structure.registry.try_get<Scene::CameraOSDDrawingComponent>(camera))
            points = pen->strokes;
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const auto onScreen = [&](const Scene::CameraOSDPoint& p) {
        return ImVec2(imageOrigin.x + p.x * imageSize.x, imageOrigin.y + p.y * imageSize.y);
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Scene::CameraOSDPoint& a = points[i - 1];
        const Scene::CameraOSDPoint& b = points[i];
        if (a.x >= 0.0f && b.x >= 0.0f)
            draw->AddLine(onScreen(a), onScreen(b), b.c, b.t);
    }
}

void ImGuiLayerSceneViewport::hoverDuties(const std::shared_ptr<Structure>& structure, const Vulkan::RenderView& view,
                                          std::uint32_t tool)
{
    const auto picked = static_cast<entt::entity>(view.pickedValue);
    {
        std::unique_lock hold(structure->lock);
        getSceneContext(*structure).hoveredEntity = picked;
    }
    const auto left = static_cast<std::uint8_t>(MouseButtonIndex::Left);
    switch (static_cast<MouseToolId>(tool)) {
    case MouseToolId::MoveObjects:
        if (!dragging(left)) {
            // Movable: one of the selected objects, or any object while nothing is selected.
            const EntityLists::List selected = structure->entityLists.copyOf(&EntityLists::selectedRenderables);
            const bool movable = picked != entt::null && structure->isValidEntity(picked)
                && (selected.empty() || std::find(selected.begin(), selected.end(), picked) != selected.end());
            ImGui::SetMouseCursor(movable ? kOpenHandCursor : ImGuiMouseCursor_Arrow);
        }
        break;
    case MouseToolId::ExpandAtoms:
    case MouseToolId::DeleteObjects:
        if (context_.toolBinding != nullptr && !isValidPeriodicCell(*structure))
            setMouseTool(*context_.toolBinding, static_cast<std::uint32_t>(MouseToolId::RotateCamera));
        break;
    case MouseToolId::PanCamera:
        if (picked != entt::null && structure->isEntityOfKind<Scene::LabelComponent>(picked))
            context_.enqueue<SetCursorShapeEvent>(SetCursorShapeEvent{static_cast<std::uint32_t>(Qt::OpenHandCursor), 1});
        break;
    default:
        break;
    }

    // The tooltip of the hovered entity after the normal hover delay, restarted for each entity.
    const double now = secondsSinceStart();
    if (view.pickedValue != tooltipEntity_) {
        tooltipEntity_ = view.pickedValue;
        tooltipSince_ = now;
    }
    if (picked == entt::null)
        return;
    if (const double wait = ImGuiExt::kHoverDelayNormal - (now - tooltipSince_); wait > 0.0) {
        // The pointer rests: no event brings the frame that shows the tooltip, so it is asked for.
        redrawIn(wait);
        return;
    }
    // Atoms and bonds get their aligned information lines, other objects their tag and note.
    const bool atom = structure->isAnyAtom(picked);
    const bool bond = !atom && structure->isEntityOfKind<Scene::BondComponent>(picked);
    if (atom || bond) {
        if ((atom ? atomInfoLines(*structure, picked) : bondInfoLines(*structure, picked)).empty())
            return;
        ImGui::BeginTooltip();
        pushMonospaceFont();
        if (atom)
            atomInfoText(*structure, picked);
        else
            bondInfoText(*structure, picked);
        ImGui::PopFont();
        ImGui::EndTooltip();
        return;
    }
    const std::string text = entityHoverText(*structure, picked);
    if (text.empty())
        return;
    ImGui::BeginTooltip();
    pushMonospaceFont();
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopFont();
    ImGui::EndTooltip();
}

bool ImGuiLayerSceneViewport::requestPicking(Vulkan::RenderView& view, bool hovered, ImVec2 imageOrigin,
                                             std::uint32_t tool)
{
    std::int32_t x = -1, y = -1;
    const bool picks = hovered && !dragging(static_cast<std::uint8_t>(MouseButtonIndex::Left))
        && tool != static_cast<std::uint32_t>(MouseToolId::DrawOnScreen);
    if (picks) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        x = static_cast<std::int32_t>(mouse.x - imageOrigin.x);   // truncated toward zero
        y = static_cast<std::int32_t>(mouse.y - imageOrigin.y);
    }
    const bool changed = x != view.viewSwitches.cursorX || y != view.viewSwitches.cursorY;
    view.viewSwitches.cursorX = x;
    view.viewSwitches.cursorY = y;
    if (!picks && changed) {
        // Leaving the image: the last read-back names nothing any more, also when no frame is
        // drawn before the next read-back.
        if (!view.pickingResult.data.empty()) {
            view.pickingResult.data[0].entity = -1;
            (void)view.pickingResult.upload();
        }
        view.pickedValue = 0xFFFFFFFFu;
    }
    return changed;
}

std::vector<Position3> ImGuiLayerSceneViewport::measuredPositions(Structure& structure)
{
    std::vector<Position3> positions;
    if (measuredAtoms.size() < 2)
        return positions;
    // A deleted atom clears the whole read-out.
    for (const std::uint32_t id : measuredAtoms)
        if (!structure.atomManager.isAtom(static_cast<entt::entity>(id))) {
            measuredAtoms.clear();
            return positions;
        }
    std::shared_lock hold(structure.lock);
    for (const std::uint32_t id : measuredAtoms)
        positions.push_back(AtomEntity(&structure, static_cast<entt::entity>(id)).getCoordinate());
    return positions;
}

void ImGuiLayerSceneViewport::publishFocus(const std::shared_ptr<Vulkan::SceneViewEntry>& entry)
{
    DocumentList& documents = context_.actions.documents;
    const std::shared_ptr<Structure> structure = entry->structure.lock();
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    // Without focus the first drawn viewport with a live structure takes over when the active
    // structure has gone.
    if (!focused && !(structure && documents.activeStructure().expired()))
        return;
    context_.sceneViews.activeViewport = this;
    {
        std::lock_guard lock(context_.sceneViews.lookupMutex);
        context_.activeRenderView = entry;
    }
    if (structure && documents.activeStructure().lock() != structure)
        (void)documents.setCurrent(entry->document, entry->structure);
}

} // namespace Tolmerand::UI
