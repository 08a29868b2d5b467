/*
 * Steps an image sequence forward by one frame per draw and posts each step as an event, while a
 * popup shows how far it has come. The constructor fixes the frame count and records the camera;
 * draw then raises currentFrame from −1 until the frames run out. Running to the end and cancel
 * both go through restoreViewAfterExport before the window asks to be closed. A render uses a
 * modal popup and reports its end with a toast, whereas a simulation uses a plain popup and
 * returns to the dialog. The camera is recorded here, but the saved background and axes arrive
 * with the settings.
 */
#include "ui/settings/ImGuiLayerExportImageSequence.h"

#include "base/Notifications.h"            // addNotification
#include "base/ProcessClock.h"             // secondsSinceStart
#include "scene/Structure.h"                   // Structure, getActiveCamera
#include "scene/camera/CameraEntity.h"         // CameraEntity
#include "scene/camera/CameraMath.h"           // updateViewVector
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "imgui_ext/ExtraWidgets.h"         // ImGuiExt::ProgressBar
#include "ui/mainframe/Icons.h"                // Icon::kTimesCircle
#include "ui/settings/RenderImageSequenceDialog.h"    // RenderImageSequenceDialog
#include "ui/settings/RenderImageSequenceSettings.h"  // sequenceFrameCount, restoreSequenceScene

#include <fmt/format.h>  // the Cancel label
#include <imgui.h>       // the popup
#include <imgui_internal.h>  // the modal dimming

#include <algorithm>  // std::copy
#include <mutex>      // std::unique_lock
#include <utility>    // std::move

namespace Tolmerand::UI {
namespace {

constexpr const char* kToastTitle = "Export Image Sequence";
// ImGui builds the id from the part after ### alone. OpenPopup and both Begin calls in draw have
// to name the same id, or the popup would never show.
constexpr const char* kPopupId = "Export Image Sequence###ExportImageSequence";

void sequenceToast(ToastType type, const char* text)
{
    Toast toast;
    toast.type = type;
    toast.title = kToastTitle;
    toast.text = text;
    // The result goes when its time is up; an error (an aborted export) stays until closed.
    toast.durationMs = 5000;
    addNotification(std::move(toast));
}

// The active camera when it is a live camera; null entity otherwise.
entt::entity activeCamera(Structure& structure)
{
    const entt::entity camera = getActiveCamera(structure);
    return camera != entt::null && structure.cameraManager.isCamera(camera) ? camera : entt::null;
}

} // namespace

void recordSequenceStart(Structure& structure, RenderImageSequenceSettings& s)
{
    const entt::entity camera = activeCamera(structure);
    if (camera == entt::null)
        return;
    (void)CameraEntity(&structure, camera).withLockedData([&s](Scene::CameraData& r) {
        std::copy(r.viewRotation, r.viewRotation + 16, s.startOrientation);
        std::copy(r.position, r.position + 3, s.startPosition);
        std::copy(r.lookAt, r.lookAt + 3, s.startLookAt);
    });
}

void restoreSequenceStart(Structure& structure, const RenderImageSequenceSettings& s)
{
    const entt::entity camera = activeCamera(structure);
    if (camera != entt::null) {
        const CameraEntity entity(&structure, camera);
        // One store of all three, so that no update sees the new rotation with the old place.
        entity.modify([&s](Scene::CameraData& r) {
            std::copy(s.startOrientation, s.startOrientation + 16, r.viewRotation);
            std::copy(s.startPosition, s.startPosition + 3, r.position);
            std::copy(s.startLookAt, s.startLookAt + 3, r.lookAt);
            // Runs after the copies and inside the same store, so it works on the restored values
            // and not on those of the last frame.
            updateViewVector(r);
        });
        entity.updateCamera();
    }
    // The camera calls above run without this lock, which covers the scene context only. This part
    // is reached without a live camera too, so the background and axes come back even then.
    std::unique_lock hold(structure.lock);
    Scene::SceneContext& scene = getSceneContext(structure);
    restoreSequenceScene(scene, s);
    scene.redrawRequested = 1;
}

ImGuiLayerExportImageSequence::ImGuiLayerExportImageSequence(ImGuiLayerStack* owner, std::weak_ptr<Structure> target,
                                                             RenderImageSequenceSettings settings, SequenceMode mode,
                                                             ImageSequenceServices hooks)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::ExportImageSequence))
    , structure(std::move(target))
    , sequenceSettings(std::move(settings))
    , sequenceMode(mode)
    , services_(std::move(hooks))
{
    visible = true;
    // Fixed once here: draw compares against it to find the end, and drawProgress divides by it.
    sequenceSettings.frameCount = sequenceFrameCount(sequenceSettings);
    // −1 means that no frame has been posted yet. draw raises the counter before posting, so the
    // first frame is 0.
    sequenceSettings.currentFrame = -1;
    // Recorded before the first frame is posted, which happens only in draw. If the structure is
    // already gone, the start values stay as they came with the settings.
    if (const std::shared_ptr<Structure> s = structure.lock())
        recordSequenceStart(*s, sequenceSettings);
}

// startTime comes in with the settings while lastFrameTime is read here, so both must be taken
// from the same clock for the time per image to mean anything.
double ImGuiLayerExportImageSequence::now() const
{
    return services_.clock ? services_.clock() : secondsSinceStart();
}

void ImGuiLayerExportImageSequence::restoreViewAfterExport()
{
    // Reset first, and also when the structure is gone, because reopenDialog passes these settings
    // on afterwards and the counter should not arrive half run.
    sequenceSettings.currentFrame = -1;
    if (const std::shared_ptr<Structure> s = structure.lock())
        restoreSequenceStart(*s, sequenceSettings);
}

// cancel passes true and a simulation that ran to its end passes false. Without an owner there is
// no stack to add the dialog to, and the call does nothing.
void ImGuiLayerExportImageSequence::reopenDialog(bool restoreOnOpen)
{
    if (owner == nullptr)
        return;
    (void)owner->addPendingLayer(std::make_unique<RenderImageSequenceDialog>(owner, structure, sequenceSettings,
                                                                             restoreOnOpen, services_));
}

void ImGuiLayerExportImageSequence::cancel()
{
    if (sequenceMode == SequenceMode::Render) {
        if (services_.restoreAlphaBuffer)
            services_.restoreAlphaBuffer();
        sequenceToast(ToastType::Error, "The export of the image sequence was aborted by the user.");
    }
    // Queued frames go before the view is put back, so that none of them is still waiting to be
    // handled after the restore.
    if (services_.dropQueuedFrames)
        services_.dropQueuedFrames();
    restoreViewAfterExport();
    // Has to follow the restore, which has set currentFrame back to −1 in the settings that the
    // dialog receives.
    reopenDialog(true);
    closeRequested = true;
}

std::string ImGuiLayerExportImageSequence::statisticsLine() const
{
    return sequenceProgressText(sequenceSettings.currentFrame, sequenceSettings.frameCount, sequenceSettings.startTime,
                                sequenceSettings.lastFrameTime);
}

void ImGuiLayerExportImageSequence::draw()
{
    RenderImageSequenceSettings& s = sequenceSettings;
    if (ImGui::GetMainViewport() == nullptr || s.frameCount == 0) {
        // The dialog has already overridden the background and maybe hidden the axes: a
        // sequence without frames puts them back too.
        restoreViewAfterExport();
        closeRequested = true;
        return;
    }
    // Frames 0 … frameCount − 1: a full turn's frame frameCount would repeat frame 0, and a
    // looped movie would show that place twice.
    if (s.currentFrame + 1 < s.frameCount) {
        // With a frameCount of 3, three draws post frames 0, 1 and 2, and the fourth takes the
        // other branch and ends the sequence. The last frame thus gets a full draw before the view
        // is restored.
        ++s.currentFrame;
        s.lastFrameTime = now();
        if (services_.postFrame)
            services_.postFrame(RenderImageSequenceEvent{structure, s, sequenceMode});
    } else {
        restoreViewAfterExport();
        // A finished render ends with the toast alone; a finished simulation leads back to the
        // dialog so that the settings can be changed or used.
        if (sequenceMode == SequenceMode::Render)
            sequenceToast(ToastType::Success, "The export of the image sequence was successful.");
        else
            reopenDialog(false);
        closeRequested = true;
        return;
    }

    const bool render = sequenceMode == SequenceMode::Render;
    const char* heading = render ? "Exporting Image Sequence…" : "Simulating Image Sequence…";
    const ImVec2 t = ImGui::CalcTextSize(heading);
    const float scale = uiScale().effective();
    // Only a render shows the statistics line, so only its popup is one row taller.
    const ImVec2 size(t.x + 175.0f * scale,
                      t.y + 100.0f * scale + (render ? ImGui::GetFrameHeightWithSpacing() : 0.0f));
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + (viewport->WorkSize.x - size.x) / 2.0f,
                                   viewport->WorkPos.y + (viewport->WorkSize.y - size.y) / 2.0f),
                            ImGuiCond_Always);
    // Opened once. Opening it again in each draw would bring back a simulation popup that a click
    // outside had just closed, and that click could no longer cancel.
    if (!popupOpened) {
        ImGui::OpenPopup(kPopupId);
        popupOpened = true;
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The modal's dimming at full strength at once, not faded in.
    ImGui::GetCurrentContext()->DimBgRatio = 1.0f;
    // A modal blocks the windows behind it and ignores clicks outside, so a render ends early only
    // through Cancel or Escape. A plain popup closes on such a click, which is why a closed one
    // counts as a cancel below, unless the window is already closing.
    const bool open = render ? ImGui::BeginPopupModal(kPopupId, nullptr, flags) : ImGui::BeginPopup(kPopupId, flags);
    ImGui::PopStyleVar();
    if (open) {
        drawProgress(size.x, size.y, t.x, heading);
        ImGui::EndPopup();
    } else if (!render && !closeRequested) {
        cancel();   // the simulation's popup was clicked away
    }
}

void ImGuiLayerExportImageSequence::drawProgress(float popupWidth, float popupHeight, float headingWidth,
                                                 const char* heading)
{
    const RenderImageSequenceSettings& s = sequenceSettings;
    const bool render = sequenceMode == SequenceMode::Render;
    const float fh = ImGui::GetFrameHeightWithSpacing();
    // Centres three rows, and a render moves up by half a row for its fourth. At scale 1, with a
    // 13 px heading and 23 px rows, the popups are 113 and 136 px high, and both headings start at
    // 21.5.
    float top = (popupHeight - 3.0f * fh - 1.0f) / 2.0f;
    if (render)
        top -= fh / 2.0f;
    ImGui::SetCursorPosY(top);
    ImGui::SetCursorPosX((popupWidth - headingWidth) / 2.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(heading);

    // The bar takes three quarters of this width and the button half as much as the bar.
    const float avail = ImGui::GetContentRegionAvail().x;
    const float barWidth = 0.75f * avail;
    ImGui::SetCursorPosX((popupWidth - barWidth) / 2.0f);
    // currentFrame stops at frameCount − 1, so the bar never quite fills: four frames give 0,
    // 0.25, 0.5 and 0.75.
    const float fraction = s.frameCount > 0 ? static_cast<float>(s.currentFrame) / static_cast<float>(s.frameCount) : 0.0f;
    ImGuiExt::ProgressBar(fraction, ImVec2(barWidth, 0.0f), "");
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    if (render) {
        const std::string line = statisticsLine();
        ImGui::SetCursorPosX((popupWidth - ImGui::CalcTextSize(line.c_str()).x) / 2.0f);
        ImGui::TextUnformatted(line.c_str());
    }
    const float buttonWidth = 0.375f * avail;
    ImGui::SetCursorPosX((popupWidth - buttonWidth) / 2.0f);
    const std::string label = fmt::format("{:s} Cancel (Esc)", Icon::kTimesCircle);
    const bool pressed = ImGui::Button(label.c_str(), ImVec2(buttonWidth, 0.0f));
    const bool escape = ImGui::IsWindowFocused() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true);
    if (pressed || escape) {
        cancel();
        // Must be called between BeginPopup and EndPopup, where ImGui knows which popup is the
        // current one.
        ImGui::CloseCurrentPopup();
    }
}

} // namespace Tolmerand::UI
