#include "ui/mainframe/ImGuiLayerDockspace.h"

#include <imgui_internal.h>  // MarkIniSettingsDirty

#include <QLoggingCategory>  // qCWarning

#include "base/Logging.h"               // logCategoryUi

#include "settings/SettingsStore.h"              // keepDamagedFileAndTell
#include "ui/core/UserInterface.h"               // the logo picture
#include "imgui_ext/DockLayout.h"        // DockLayout, dockLayout
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"  // effectiveUiScale

namespace Tolmerand::UI {

namespace {
constexpr const char* kWatermarkTitle = "Quorvin";
constexpr const char* kWatermarkHint = "Open a structure file with File > Open File… (Ctrl+O)";
} // namespace

void buildDefaultDockLayout(std::uint32_t dockSpaceId, ImVec2 size)
{
    ImGui::DockBuilderAddNode(dockSpaceId, ImGuiDockNodeFlags_DockSpace);
    ImGui::DockBuilderSetNodeSize(dockSpaceId, size);
    ImGuiID r1 = 0, r2 = 0, lu = 0, ru = 0, central = 0;
    const ImGuiID left = ImGui::DockBuilderSplitNode(dockSpaceId, ImGuiDir_Left, 0.225f, nullptr, &r1);
    const ImGuiID ld = ImGui::DockBuilderSplitNode(left, ImGuiDir_Down, 0.55f, nullptr, &lu);
    const ImGuiID right = ImGui::DockBuilderSplitNode(r1, ImGuiDir_Right, 0.30f, nullptr, &r2);
    const ImGuiID rd = ImGui::DockBuilderSplitNode(right, ImGuiDir_Down, 0.40f, nullptr, &ru);
    const ImGuiID bottom = ImGui::DockBuilderSplitNode(r2, ImGuiDir_Down, 0.333f, nullptr, &central);
    for (const char* id : {"###Navigator", "###Previews"})
        ImGui::DockBuilderDockWindow(id, lu);
    for (const char* id : {"###Inspector", "###Metadata"})
        ImGui::DockBuilderDockWindow(id, ld);
    for (const char* id : {"###Atoms", "###Bonds", "###BondAngles"})
        ImGui::DockBuilderDockWindow(id, ru);
    for (const char* id : {"###BVS", "###CShM", "###CHN", "###VSA"})
        ImGui::DockBuilderDockWindow(id, rd);
    // "###Console" names no window of the program: its strip stays collapsed until the user drops
    // a window there.
    ImGui::DockBuilderDockWindow("###Console", bottom);
    ImGui::DockBuilderFinish(dockSpaceId);
}

ImGuiLayerDockspace::ImGuiLayerDockspace(ImGuiLayerStack* owner, MainFrameContext& context)
    : ImGuiLayer(owner, kDockspaceKind, 20), context_(context)
{
    visible = true;
}

void ImGuiLayerDockspace::draw()
{
    DockLayout& layout = dockLayout();
    if (firstDraw && !layoutFile.empty()) {
        // The interface reads the layout file before this window could register the dock
        // layout's entry: the file is read again now (the interface writes it).
        layout.registerSettingsHandler();
        ImGui::LoadIniSettingsFromDisk(layoutFile.c_str());
        // A damaged file from the user gets the default layout, built below, and a note; the
        // file itself is kept as a backup, as a damaged settings file is.
        if (!layout.readError().empty()) {
            qCWarning(logCategoryUi(), "%s", layout.readError().c_str());
            (void)keepDamagedFileAndTell(layoutFile, "layout file", "Quorvin starts with the default window layout.");
        }
    }
    layout.beginFrame();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 offset(context_.sidebarSize[0], context_.toolBarSize[1]);
    const ImVec2 pos(viewport->WorkPos.x + offset.x, viewport->WorkPos.y + offset.y);
    const ImVec2 size(viewport->WorkSize.x - offset.x, viewport->WorkSize.y - offset.y);
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    dockSpaceId = ImGui::GetID("Dockspace");
    context_.dockSpaceId = dockSpaceId;
    if (ImGui::DockBuilderGetNode(dockSpaceId) == nullptr) {
        // Single viewport: the work size is the layout size also under Wayland here.
        buildDefaultDockLayout(dockSpaceId, viewport->WorkSize);
    }
    if (firstDraw)
        ImGui::SetNextWindowFocus();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("DockspaceWindow", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
                     | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings
                     | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus
                     | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(3);
    drawWatermark();
    // The central node draws no background: the watermark shows wherever no window covers it.
    ImGui::DockSpace(dockSpaceId, ImVec2(0, 0), ImGuiDockNodeFlags_PassthruCentralNode);
    ImGui::End();
    firstDraw = false;
}

void ImGuiLayerDockspace::drawWatermark()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 remembered = ImGui::GetCursorPos();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const float y = viewport->Size.y / 2.0f - windowPos.y + viewport->Pos.y;
    // The faint logo above the two lines, when the picture was loaded.
    UserInterface* ui = context_.userInterface;
    if (const VkDescriptorSet logo = ui != nullptr ? ui->findImage(UiImageId::AppLogo) : VK_NULL_HANDLE) {
        const float width = 400.0f * effectiveUiScale();
        const ImVec2 size(width, width / ui->imageAspectRatio(UiImageId::AppLogo));
        ImGui::SetCursorPos(ImVec2((viewport->Size.x - size.x) / 2.0f - windowPos.x, y - size.y));
        ImGui::Image(reinterpret_cast<ImTextureID>(logo), size, ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 0.175f),
                     ImVec4(0, 0, 0, 0));
    }
    ImGui::BeginDisabled();
    ImGui::SetCursorPos(ImVec2((viewport->Size.x - ImGui::CalcTextSize(kWatermarkTitle).x) / 2.0f - windowPos.x, y));
    ImGui::TextUnformatted(kWatermarkTitle);
    ImGui::SetCursorPosX((viewport->Size.x - ImGui::CalcTextSize(kWatermarkHint).x) / 2.0f - windowPos.x);
    ImGui::TextUnformatted(kWatermarkHint);
    ImGui::EndDisabled();
    ImGui::SetCursorPos(remembered);
}

} // namespace Tolmerand::UI
