// Index: geometry; the draw (steps of the sidebar); the four popups.
#include "ui/mainframe/ImGuiLayerMainFrame.h"

#include <filesystem>   // file-name parts of recent paths
#include <string>       // labels
#include <vector>       // the copy of the recent-file list

#include <fmt/format.h>      // labels
#include <imgui_internal.h>  // FindWindowByName

#include "actions/events/DocumentEvents.h"   // OpenManualEvent
#include "actions/events/FileEvents.h"       // NewStructureEvent
#include "actions/events/AppEvents.h"        // ShowSettingsEvent
#include "documents/DocumentList.h"      // DocumentList
#include "settings/RendererSettings.h"       // rendererSettings, the recent-file list
#include "ui/core/NotificationCenter.h"           // NotificationCenter
#include "imgui_ext/TextHeadings.h"       // drawText
#include "ui/mainframe/Icons.h"              // glyphs
#include "ui/mainframe/MainFrameContext.h"   // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"   // effectiveUiScale, themeColor, hoverTooltip
#include "ui/mainframe/MenuPosters.h"        // posters

namespace Tolmerand::UI {

namespace {

// ImGui combines a popup's name with the current window's id stack, so OpenPopup, IsPopupOpen and
// BeginPopup have to use the same constant inside the same window.
constexpr const char* kNewPopup = "Quorvin_newPopup";
constexpr const char* kOpenPopup = "Quorvin_openPopup";
constexpr const char* kCameraPopup = "Quorvin_cameraPopup";
constexpr const char* kNotificationsPopup = "Quorvin_notificationsPopup";

// The answer holds for the moment of the call: the document is referenced weakly, and this test
// does not keep it alive.
bool hasCurrentDocument(MainFrameContext& context)
{
    return !context.actions.documents.currentDocument().expired();
}

// A button that opens a popup; highlighted while its popup is open or its function is on.
bool sidebarButton(const char* label, ImVec2 size, bool highlighted)
{
    // highlighted does not change during the call, so the pop after the button matches these two
    // pushes even when the press opens the popup.
    if (highlighted) {
        ImGui::PushStyleColor(ImGuiCol_Button, themeColor("SidebarBackgroundFocus"));
        ImGui::PushStyleColor(ImGuiCol_Text, themeColor("SidebarIconSelected"));
    }
    const bool pressed = ImGui::Button(label, size);
    if (highlighted)
        ImGui::PopStyleColor(2);
    return pressed;
}

// Popups open with their top-left corner at the last button's top-right corner.
void placePopupBesideLastItem()
{
    // This reads the rectangle of the last item and sets the position of the next window begun, so
    // it belongs after the button and before the popup.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMin().y), ImGuiCond_Always);
}

// The sidebar runs with zero window padding, which would leave the tooltip's text flush with its
// border; the caller passes the padding saved before that.
void sidebarTooltip(const char* text, ImVec2 padding)
{
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    hoverTooltip(text);
    ImGui::PopStyleVar();
}

} // namespace

SidebarGeometry sidebarGeometry(float scale)
{
    SidebarGeometry g;
    g.width = 36.0f * scale;
    g.button = ImVec2(g.width, g.width);
    return g;
}

ImGuiLayerMainFrame::ImGuiLayerMainFrame(ImGuiLayerStack* owner, MainFrameContext& context)
    : ImGuiLayer(owner, kMainFrameKind, 5), context_(context)
{
    visible = true;
}

// Puts the style values that draw read before its own pushes back on top, so popups do not inherit
// the sidebar's zeros. It needs those saved members filled first, and the number of pushes must
// match the count in popSavedStyle.
void ImGuiLayerMainFrame::pushSavedStyle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, savedItemSpacing_);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, savedFrameRounding_);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, savedWindowBorderSize_);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, savedWindowPadding_);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, savedWindowRounding_);
}

void ImGuiLayerMainFrame::popSavedStyle()
{
    ImGui::PopStyleVar(5);
}

// Draws the sidebar from top to bottom, each popup directly after the button that opens it. The
// popup methods are called in each frame and return early while their popup is closed. They must
// run between Begin and End of the sidebar window, because their ids depend on it.
void ImGuiLayerMainFrame::draw()
{
    geometry_ = sidebarGeometry(effectiveUiScale());
    const float w = geometry_.width;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The sidebar starts below the main menu bar, whose height is read from ImGui's own window of
    // that name. Until that window exists the height counts as 0 and the sidebar starts at the top
    // of the viewport.
    const ImGuiWindow* menuBar = ImGui::FindWindowByName("##MainMenuBar");
    const float h = menuBar != nullptr ? menuBar->Size.y : 0.0f;
    // Published for other layers; the dock space takes the width as its left offset. The height
    // stored is that of the whole viewport, while the window below is shorter by the menu bar.
    context_.sidebarSize[0] = w;
    context_.sidebarSize[1] = viewport->Size.y;

    const ImGuiStyle& style = ImGui::GetStyle();
    // These copies must be taken before the pushes below, because style refers to the live values
    // that the pushes overwrite.
    savedItemSpacing_ = style.ItemSpacing;
    savedFrameRounding_ = style.FrameRounding;
    savedWindowBorderSize_ = style.WindowBorderSize;
    savedWindowPadding_ = style.WindowPadding;
    savedWindowRounding_ = style.WindowRounding;

    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x, viewport->Pos.y + h), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(w, viewport->Size.y - h), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(1.0f);
    // Rounding, border size and padding of a window are taken up by Begin, so these pushes have to
    // come before it. Zero padding and spacing let the buttons touch both edges and make the
    // explicit gaps the only vertical distance between them.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, themeColor("SidebarBackground"));
    ImGui::Begin("(Sidebar)", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
                     | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize
                     | ImGuiWindowFlags_NoSavedSettings);

    ImGui::Dummy(ImVec2(0, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Button, themeColor("SidebarBackground"));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, themeColor("SidebarBackgroundHover"));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, themeColor("SidebarBackgroundFocus"));
    const ImVec2 button = geometry_.button;
    // The gap is a fixed 4 pixels and does not follow the scale; the placement of the two bottom
    // buttons counts on the same number.
    const auto gap = [] { ImGui::Dummy(ImVec2(0, 4)); };

    // New
    if (sidebarButton(Icon::kFile, button, ImGui::IsPopupOpen(kNewPopup)))
        ImGui::OpenPopup(kNewPopup);
    sidebarTooltip("New…", savedWindowPadding_);
    // The position is meant for the popup begun next. BeginPopup discards it while the popup is
    // closed, so it does not reach a later window.
    placePopupBesideLastItem();
    drawNewPopup();
    gap();

    // Open
    if (sidebarButton(Icon::kUpload, button, ImGui::IsPopupOpen(kOpenPopup)))
        ImGui::OpenPopup(kOpenPopup);
    sidebarTooltip("Opens a Structure…", savedWindowPadding_);
    placePopupBesideLastItem();
    drawOpenPopup();
    gap();

    // Save
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.45f, 0.5f));
    const bool canSave = hasCurrentDocument(context_);
    // A disabled button reports no press, so saveDocument is reached only when there was a current
    // document at this check. The condition is an argument and not a branch around the call, so
    // EndDisabled is due in both cases.
    ImGui::BeginDisabled(!canSave);
    // The callback may be unset, in which case a press does nothing. Its result is dropped here.
    if (ImGui::Button(Icon::kDownload, button) && context_.saveDocument)
        (void)context_.saveDocument(context_.actions.documents.currentDocument());
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    sidebarTooltip("Saves the current File", savedWindowPadding_);
    gap();

    // Images
    const bool hasDocument = hasCurrentDocument(context_);
    // The disabled block covers the button alone; the popup is drawn after EndDisabled, so its
    // items are not greyed out along with it.
    ImGui::BeginDisabled(!hasDocument);
    if (sidebarButton(Icon::kCamera, button, ImGui::IsPopupOpen(kCameraPopup)))
        ImGui::OpenPopup(kCameraPopup);
    ImGui::EndDisabled();
    sidebarTooltip("Copies/Saves an Image…", savedWindowPadding_);
    placePopupBesideLastItem();
    drawImagePopup();
    gap();

    // Manual
    if (ImGui::Button(Icon::kQuestionCircle, button))
        context_.enqueue<OpenManualEvent>();
    sidebarTooltip("Opens the Quorvin Manual…", savedWindowPadding_);

    // Settings and Notifications end 8 pixels above the bottom edge, whatever the height.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetContentRegionAvail().y - 2.0f * w - 4.0f - 8.0f);
    // The cursor move above takes two buttons, the gap between them and the bottom margin off the
    // free height: with 500 left and buttons of 36 it moves down by 500 - 72 - 4 - 8 = 416.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.55f, 0.5f));
    if (ImGui::Button(Icon::kCog, button))
        context_.enqueue<ShowSettingsEvent>();
    ImGui::PopStyleVar();
    sidebarTooltip("Opens the Settings…", savedWindowPadding_);
    gap();
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 0.6f));
    NotificationCenter* notifications = context_.notifications;
    // The highlight uses the state from before the press, so a toggle shows from the next frame
    // on. The new state is saved at once. Without a notification centre the button is drawn plain
    // and a press does nothing.
    if (sidebarButton(Icon::kBell, button, notifications != nullptr && notifications->showAll) && notifications) {
        notifications->showAll = !notifications->showAll;
        notifications->saveNotificationSettings();
    }
    ImGui::PopStyleVar();
    sidebarTooltip("Displays Notifications…", savedWindowPadding_);
    // Here the saved style stays pushed while the contents are drawn, so the items get normal
    // spacing. The other popups hold it only around BeginPopup, and their items are laid out with
    // the sidebar's zero spacing.
    pushSavedStyle();
    // The popup opens on a right click on the last item, the bell, so no other sidebar button may
    // come between them. It does not open while another popup is already open at that level.
    if (ImGui::BeginPopupContextItem(kNotificationsPopup, ImGuiPopupFlags_MouseButtonRight
                                                              | ImGuiPopupFlags_NoOpenOverExistingPopup)) {
        drawNotificationsPopup();
        ImGui::EndPopup();
    }
    popSavedStyle();

    // The pops mirror the nesting: three button colours and two variables pushed inside the
    // window, then after End the background colour and the five variables pushed before Begin. A
    // push added above needs its count changed here.
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(5);
}

void ImGuiLayerMainFrame::drawNewPopup()
{
    pushSavedStyle();
    // The saved padding, border and rounding matter while BeginPopup creates the window. Popping
    // them before the test keeps the style stack balanced on the early return too.
    const bool open = ImGui::BeginPopup(kNewPopup);
    popSavedStyle();
    // EndPopup may be called only when BeginPopup returned true, so a closed popup leaves here.
    if (!open)
        return;
    const bool document = hasCurrentDocument(context_);
    if (!document) {
        // Nothing to add a structure to: a new file is the only choice.
        postNewFile(context_);
        // This marks the popup as closed but does not end the drawing: the items below are still
        // submitted in this frame and EndPopup is still due. Since the popup is gone in the next
        // frame, the new file is posted once per opening.
        ImGui::CloseCurrentPopup();
    }
    if (ImGui::MenuItem("New File…", "Ctrl+N"))
        postNewFile(context_);
    hoverTooltip("Creates a new structure file and an empty structure.");
    // The last argument greys the item out when there is no current document, and a greyed item
    // cannot be chosen, so the event is not enqueued without one.
    if (ImGui::MenuItem("New Structure…", "Ctrl+Shift+N", false, document))
        context_.enqueue<NewStructureEvent>();
    hoverTooltip("Creates an empty structure in the current structure file.");
    ImGui::EndPopup();
}

void ImGuiLayerMainFrame::drawOpenPopup()
{
    pushSavedStyle();
    const bool open = ImGui::BeginPopup(kOpenPopup);
    popSavedStyle();
    if (!open)
        return;
    if (ImGui::MenuItem(fmt::format("{:s} Open File…", Icon::kUpload).c_str(), "Ctrl+O"))
        postShowOpenStructureDialog(context_);
    drawText("Recent Files");
    std::vector<std::string> recent;
    {
        // The list is guarded by a mutex, so it is copied inside this block and drawn from the
        // copy. The lock is released at the closing brace, before the menu items run their actions
        // and before clear() is called on the same list.
        RecentFileList& list = rendererSettings().recentFiles;
        std::lock_guard lock(list.mutex);
        recent = list.paths;
    }
    // The placeholder is a disabled item, so it can be read but not chosen.
    if (recent.empty())
        ImGui::MenuItem("No recent files!", nullptr, false, false);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // The row shows the file name alone, and the index after ## keeps equal names apart:
        // /a/x.cif and /b/x.cif become x.cif##Entry0 and x.cif##Entry1, both shown as x.cif. The
        // full path goes to the tooltip and to postOpenFile.
        const std::string name = std::filesystem::path(recent[i]).filename().string();
        // Only the sidebar enqueues nothing here either: the file loads on a pool worker.
        if (ImGui::MenuItem(fmt::format("{:s}##Entry{:d}", name, i).c_str()))
            postOpenFile(context_, recent[i]);
        hoverTooltip(recent[i]);
    }
    ImGui::Separator();
    // This changes the shared list, not the copy drawn above, so the rows disappear when the popup
    // is next drawn.
    if (ImGui::MenuItem("Clear Recent Files"))
        rendererSettings().recentFiles.clear();
    ImGui::Separator();
    // The item is submitted before the callback is tested, so it is shown even when no import
    // function is set; choosing it then does nothing.
    if (ImGui::MenuItem("Import Structure from COD…") && context_.importStructureFromCod)
        context_.importStructureFromCod(context_.actions.documents.currentDocument());
    ImGui::EndPopup();
}

void ImGuiLayerMainFrame::drawImagePopup()
{
    pushSavedStyle();
    const bool open = ImGui::BeginPopup(kCameraPopup);
    popSavedStyle();
    if (!open)
        return;
    // One weak reference is taken per draw and handed to whichever action is chosen, so the action
    // gets the structure active in this frame. The popup itself does not keep that structure
    // alive.
    const std::weak_ptr<Structure> active = context_.actions.documents.activeStructure();
    if (ImGui::MenuItem(fmt::format("{:s} Render Image to File…", Icon::kFileImage).c_str()))
        openRenderImageWindow(context_, active);
    if (ImGui::MenuItem(fmt::format("{:s} Render Image Sequence…", Icon::kFileVideo).c_str()))
        openRenderImageSequenceDialog(context_, active);
    ImGui::Separator();
    if (ImGui::MenuItem(fmt::format("{:s} Copy Image to Clipboard", Icon::kCameraRetro).c_str()))
        postCopyImageToClipboard(context_, active);
    // The text after ## is not shown. It gives this item an id different from that of the export
    // item below, which has the same visible text.
    if (ImGui::MenuItem("… with Black Background##CopyBlackBackground"))
        postCopyImageToClipboard(context_, active, ImageBackground::Black);
    if (ImGui::MenuItem("… with Transparent Background##CopyTransparentBackground"))
        postCopyImageToClipboard(context_, active, ImageBackground::Transparent);
    if (ImGui::MenuItem("… with White Background##CopyWhiteBackground"))
        postCopyImageToClipboard(context_, active, ImageBackground::White);
    ImGui::Separator();
    if (ImGui::MenuItem(fmt::format("{:s} Export Image to File", Icon::kFileImage).c_str()))
        postExportImageToFile(context_, active);
    if (ImGui::MenuItem("… with Black Background##ExportBlackBackground"))
        postExportImageToFile(context_, active, ImageBackground::Black);
    if (ImGui::MenuItem("… with Transparent Background##ExportTransparentBackground"))
        postExportImageToFile(context_, active, ImageBackground::Transparent);
    if (ImGui::MenuItem("… with White Background##ExportWhiteBackground"))
        postExportImageToFile(context_, active, ImageBackground::White);
    ImGui::Separator();
    // As with the COD import, the item stays visible without a callback. The reference passed on
    // is weak, so the structure may be gone by the time it is used.
    if (ImGui::MenuItem(fmt::format("{:s} Export 3D Model…", Icon::kCubes).c_str()) && context_.export3dModel)
        context_.export3dModel(active, Model3dDestination::File);
    ImGui::EndPopup();
}

// Fills a popup that draw has already begun and will end, so there is no BeginPopup or EndPopup
// here.
void ImGuiLayerMainFrame::drawNotificationsPopup()
{
    NotificationCenter* notifications = context_.notifications;
    if (ImGui::MenuItem("Clear Notifications") && notifications)
        notifications->clearNotifications();
    drawText("Notification Alignment");
    // Without a notification centre the marks fall back to Bottom (1) and Right (2), and a choice
    // is not stored.
    const std::int32_t vertical = notifications ? notifications->verticalAlign : 1;
    const std::int32_t horizontal = notifications ? notifications->horizontalAlign : 2;
    // Any vertical value other than 0 is shown as Bottom, whereas a horizontal value outside 0 to
    // 2 leaves all three horizontal items unmarked.
    bool top = vertical == 0;
    bool bottom = !top;
    bool left = horizontal == 0;
    bool mid = horizontal == 1;
    bool right = horizontal == 2;
    bool chosen = false;
    // Each choice resets the other flags of its own axis, so one flag per axis is set afterwards.
    // Items drawn later in this frame already show the new mark; those drawn earlier follow in the
    // next frame.
    if (ImGui::MenuItem("Top", nullptr, top)) { top = true; bottom = false; chosen = true; }
    if (ImGui::MenuItem("Bottom", nullptr, bottom)) { top = false; bottom = true; chosen = true; }
    ImGui::Separator();
    if (ImGui::MenuItem("Left", nullptr, left)) { left = true; mid = right = false; chosen = true; }
    if (ImGui::MenuItem("Mid", nullptr, mid)) { mid = true; left = right = false; chosen = true; }
    if (ImGui::MenuItem("Right", nullptr, right)) { right = true; left = mid = false; chosen = true; }
    // Both axes are written back even though one was chosen, the other keeping its mark: from
    // Bottom and Right (1, 2), choosing Left stores 1 and 0.
    if (chosen && notifications) {
        notifications->verticalAlign = top ? 0 : 1;
        notifications->horizontalAlign = left ? 0 : (mid ? 1 : 2);
        notifications->saveNotificationSettings();
    }
}

} // namespace Tolmerand::UI
