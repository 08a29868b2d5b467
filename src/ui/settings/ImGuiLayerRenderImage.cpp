/*
 * Shows the form for exporting a single image and turns a press of its button into a render a few
 * frames later. draw holds a mutex, initialises on its first call, draws the form and then counts
 * renderDelay down to the render hook. The free functions load and keep the settings in the
 * structure's registry, and stop the scene's rotation before an export. Within the form the order
 * matters: the inputs write into exportSettings first, and updateImageSize then reconciles width,
 * height and ratio. Close and Escape pass the settings to the keepSettings hook, while the
 * title-bar button does not.
 */
#include "ui/settings/ImGuiLayerRenderImage.h"

#include "scene/Components.h"              // Scene::SurfaceComponent
#include "scene/Structure.h"               // Structure, getActiveCamera
#include "scene/camera/CameraEntity.h"     // CameraEntity
#include "render/RenderView.h"     // the view's preview
#include "scene/contexts/StructureContexts.h"  // getSceneContext, getSceneRotation
#include "ui/core/TimedRedraw.h"             // redrawAt
#include "ui/core/Widgets.h"                 // hoverTooltip
#include "imgui_ext/ExtraWidgets.h"  // ImGuiExt::SeparatorText
#include "ui/mainframe/Icons.h"         // Icon::kFileImage, Icon::kTimesCircle
#include "ui/settings/SettingsWidgets.h"  // resolutionPresetsButton

#include <fmt/format.h>  // texts
#include <imgui.h>       // the form

#include <algorithm>  // std::max, std::clamp
#include <mutex>      // std::shared_lock, std::unique_lock
#include <utility>    // std::move

namespace Tolmerand::UI {
namespace {

// The wait lets the form be drawn with its disabled "Rendering…" button before the render hook is
// called.
constexpr int kRenderDelayFrames = 5;
// In these lists the position of an item is the value stored in the settings, so reordering or
// inserting items changes the meaning of kept settings. Note that "Yes" is 0 and "No" is 1 for
// embedding and cropping.
constexpr const char* kBackgroundItems[] = {"Current Background (Default)", "Black", "Transparent (PNG only)",
                                            "White"};
constexpr const char* kAxesItems[] = {"Current Setting (Default)", "Hide Reference Axes"};
constexpr const char* kColorItems[] = {"8-Bit per Channel (Default)", "16-Bit per Channel"};
constexpr const char* kEmbedItems[] = {"Yes (PNG only)", "No"};
constexpr const char* kCropItems[] = {"Yes (Single-Color Background Only)", "No"};

// A row's label, aligned with the input frames, then the input at `inputX`.
void rowLabel(const char* label, float labelX, float inputX)
{
    ImGui::SetCursorPosX(labelX);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(inputX);
}

// Applies to the last item drawn, so it has to follow its button directly. ImGui reports a
// disabled item as not hovered unless the flag asks for it. The text goes through "%s" so that a
// percent sign in it is not read as a format.
void disabledTooltip(const char* text)
{
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text);
}

// Draws one labelled row and returns true when an item is clicked, even if it was the selected
// one. A value outside the list stays as it is until the user picks an item.
template<std::size_t N>
bool combo(const char* label, const char* id, std::int32_t& value, const char* const (&items)[N], float labelX,
           float inputX, float width)
{
    rowLabel(label, labelX, inputX);
    ImGui::SetNextItemWidth(width);
    // A value outside the items (a kept background type of 4) shows no selected item.
    const char* preview = (value >= 0 && value < static_cast<std::int32_t>(N)) ? items[value] : "";
    bool changed = false;
    if (ImGui::BeginCombo(id, preview)) {
        for (std::size_t i = 0; i < N; ++i)
            if (ImGui::Selectable(items[i], value == static_cast<std::int32_t>(i))) {
                value = static_cast<std::int32_t>(i);
                changed = true;
            }
        ImGui::EndCombo();
    }
    return changed;
}

} // namespace

// Fills the settings from the first source that has any: the copy stored by keepExportSettings,
// then the image values of the scene context, then the size of the camera's viewport. It returns
// false only when the structure is gone.
bool loadExportSettings(const std::weak_ptr<Structure>& weak, ImageExportSettings& s)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return false;
    const entt::entity camera = getActiveCamera(*structure);
    std::uint32_t viewWidth = 0;
    std::uint32_t viewHeight = 0;
    bool cameraAspect = false;
    // The camera is read before the structure's lock is taken below. Without a camera the lambda
    // does not run and both view sizes stay 0.
    const bool hasCamera = camera != entt::null &&
                           CameraEntity(structure.get(), camera).withLockedData([&](Scene::CameraData& r) {
                               viewWidth = r.viewportWidth;
                               viewHeight = r.viewportHeight;
                               cameraAspect = r.fixedAspect;
                           });
    std::shared_lock hold(structure->lock);
    // A kept copy is returned just as it was stored; the ratio and the check for surfaces below
    // apply only to freshly built settings.
    if (const ImageExportSettings* kept = structure->registry.ctx().find<ImageExportSettings>()) {
        s = *kept;
        return true;
    }
    const Scene::SceneContext& scene = getSceneContext(*structure);
    // Both sizes must be set for the scene's image values to count. If either is 0, the whole
    // group is passed over in favour of the view's size.
    if (scene.imageWidth != 0 && scene.imageHeight != 0) {
        s.width = scene.imageWidth;
        s.height = scene.imageHeight;
        s.axesMode = scene.imageAxes != 0 ? 1 : 0;
        // Limits the type to 0 through 4, so −1 becomes 0 and 7 becomes 4.
        s.backgroundMode = std::clamp(scene.imageBackgroundType, 0, 4);
        s.colorDepth = scene.imageColorDepth != 0 ? 1 : 0;
        s.embedChoice = scene.imageEmbed != 0 ? 1 : 0;
        s.fixAspect = scene.imageAspect == 1;
        // The list runs opposite to the flag: an imageCrop of 1 selects item 0, "Yes", and any
        // other value selects item 1, "No".
        s.cropChoice = scene.imageCrop == 1 ? 0 : 1;
    } else {
        // The view's size may exceed what a dialog can hold of an int from a hostile document.
        s.width = static_cast<std::int32_t>(std::min<std::uint32_t>(viewWidth, 1u << 30));
        s.height = static_cast<std::int32_t>(std::min<std::uint32_t>(viewHeight, 1u << 30));
        // Without a camera, fixAspect keeps the value the caller passed in.
        if (hasCamera)
            s.fixAspect = cameraAspect;
    }
    // 1920 by 1080 gives about 1.778. The lower limit of 1 avoids a division by zero when there
    // was no view size to read.
    s.aspectRatio = static_cast<float>(s.width) / static_cast<float>(std::max(s.height, 1));
    // Surfaces cannot travel in the embedded structure data.
    for (const entt::entity surface : structure->registry.view<const Scene::SurfaceComponent>()) {
        (void)surface;
        // One surface is enough to select "No", so the loop ends at the first.
        s.embedChoice = 1;
        break;
    }
    return true;
}

// The registry context holds one object per type, so a second call replaces the first copy. This
// writes and therefore takes the lock exclusively, where loadExportSettings shares it.
void keepExportSettings(const std::weak_ptr<Structure>& weak, const ImageExportSettings& settings)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return;
    std::unique_lock hold(structure->lock);
    structure->registry.ctx().insert_or_assign(settings);
}

// The range texts are built once from the same limits that drawForm later passes to
// updateImageSize, so the tooltips and the limits agree. The settings are not loaded here but at
// the first draw.
ImGuiLayerRenderImage::ImGuiLayerRenderImage(ImGuiLayerStack* owner, std::weak_ptr<Structure> target,
                                             std::string initialName, std::int32_t maxWidthLimit,
                                             std::int32_t maxHeightLimit, RenderImageServices hooks)
    : RegisteredLayer(owner, 100)
    , structure(std::move(target))
    , widthRangeText(fmt::format("Valid width range: {:d}–{:d} px", kMinExportSize, maxWidthLimit))
    , heightRangeText(fmt::format("Valid height range: {:d}–{:d} px", kMinExportSize, maxHeightLimit))
    , initialFileName(std::move(initialName))
    , maxWidth(maxWidthLimit)
    , maxHeight(maxHeightLimit)
    , services_(std::move(hooks))
{
    visible = true;
}

// Replaces the rotation component by a default one, so its former values are lost and not resumed
// after the export. Nothing happens without a live camera.
void stopSceneRotationForExport(const std::weak_ptr<Structure>& weak)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure || !structure->cameraManager.isCamera(getActiveCamera(*structure)))
        return;
    std::unique_lock hold(structure->lock);
    getSceneRotation(*structure) = Scene::SceneRotationComponent{};
}

void ImGuiLayerRenderImage::initialise()
{
    stopSceneRotationForExport(structure);
    // Starts from the defaults, so the hook only needs to set what it knows, and a missing hook
    // leaves a usable form.
    exportSettings = ImageExportSettings{};
    if (services_.initialSettings && !services_.initialSettings(exportSettings)) {
        closeRequested = true;
        return;
    }
    // A name given to the constructor takes precedence over a path that came with the loaded
    // settings.
    if (!initialFileName.empty()) {
        exportSettings.filePath = initialFileName;
        exportSettings.embedChoice = 0;
    }
}

void ImGuiLayerRenderImage::draw()
{
    // Held for the whole draw, including the calls of the hooks.
    std::lock_guard hold(mutex);
    // Tested before the first use of the structure, in each draw, since either can go while the
    // window is open. A missing viewAlive hook counts as a living view.
    if (structure.expired() || (services_.viewAlive && !services_.viewAlive())) {
        closeRequested = true;
        return;
    }
    const float s = ImGui::GetIO().FontGlobalScale;
    if (firstDraw) {
        // Cleared before initialise, so that a failed load closes the window and is not tried
        // again.
        firstDraw = false;
        initialise();
        if (closeRequested)
            return;
        const ImGuiStyle& style = ImGui::GetStyle();
        // The width follows the font scale, for example 862.5 px at 1.5, and the height makes room
        // for 15 spaced rows.
        const ImVec2 size(575.0f * s, 15.0f * (ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y + 2.0f));
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
        ImGui::SetNextWindowPos(ImVec2(viewport->GetCenter().x - size.x / 2, viewport->GetCenter().y - size.y / 2),
                                ImGuiCond_Appearing);
    }
    bool open = true;
    if (ImGui::Begin("Render Image to File###RenderImage", &open,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings))
        drawForm();
    // ImGui wants End after each Begin, also when Begin returned false and the form was skipped.
    ImGui::End();
    if (!open) {
        closeRequested = true;   // the title-bar button keeps nothing
        return;
    }
    // The countdown to the render runs on frames: they are asked for while it runs, also
    // when frames of a large view outlast the time an input keeps them going.
    if (exportSettings.renderPending && exportSettings.renderDelay > 1)
        redrawAt(RedrawClock::now());
    // The limit of 1 in the request above fits this decrement: at 1 the count reaches 0 in this
    // very draw, and no further frame is needed.
    if (exportSettings.renderPending && --exportSettings.renderDelay <= 0) {
        if (services_.render)
            services_.render(renderImageEventFor(structure, exportSettings));
        // Done whether or not a render hook is set, so the button becomes available again in the
        // next draw.
        exportSettings.renderDelay = kRenderDelayFrames;
        exportSettings.renderPending = false;
    }
}

// The button yields a preset only in the draw in which one is chosen, and null otherwise. drawForm
// calls this between the width and height rows, so the height field already shows the new value in
// the same frame.
bool ImGuiLayerRenderImage::drawPresets()
{
    const ResolutionPreset* chosen = resolutionPresetsButton("ImagePresets", "Presets");
    if (chosen != nullptr)
        applyResolutionPreset(exportSettings, *chosen);
    return chosen != nullptr;
}

void ImGuiLayerRenderImage::drawMemoryRow(const ExportMemoryEstimate& memory)
{
    const auto bytes = [this](std::uint64_t n) {
        return services_.formatBytes ? services_.formatBytes(n) : fmt::format("{:d} B", n);
    };
    ImGui::TextUnformatted(bytes(memory.total).c_str());
    // Refers to the total printed just above, which therefore has to remain the last item before
    // this test.
    if (!ImGui::IsItemHovered())
        return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted("Estimated GPU Memory Usage");
    if (ImGui::BeginTable("##VRAMTooltip", 2)) {
        ImGui::TableSetupColumn("##name", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        const auto row = [&](const std::string& name, std::uint64_t value) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(name.c_str());
            ImGui::TableNextColumn();
            const std::string text = bytes(value);
            // Pushes the figure to the right edge of its column. If the text is wider than the
            // column, the room is negative and the text starts at the left.
            const float room = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text.c_str()).x;
            if (room > 0.0f)
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + room);
            ImGui::TextUnformatted(text.c_str());
        };
        row("Framebuffers:", memory.framebuffers);
        if (memory.msaa != 0) {
            // The sample count is worked back from the size, at 16 bytes per pixel and sample:
            // 1920 by 1080 with 132,710,400 bytes gives 4. Both sides are widened to 64 bits
            // before the product so that it cannot overflow an int, negative input counts as 0,
            // and 0 pixels skip the division.
            const std::uint64_t pixels = static_cast<std::uint64_t>(std::max(exportSettings.width, 0)) *
                                         static_cast<std::uint64_t>(std::max(exportSettings.height, 0));
            row(fmt::format("MSAA ({:d}x):", pixels == 0 ? 0 : memory.msaa / (16 * pixels)), memory.msaa);
        }
        // Parts that take no memory get no row.
        if (memory.ssao != 0)
            row("SSAO:", memory.ssao);
        if (memory.transparency != 0)
            row("Transparency:", memory.transparency);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::Separator();
        ImGui::TableNextColumn();
        ImGui::Separator();
        row("Total:", memory.total);
        ImGui::EndTable();
    }
    ImGui::EndTooltip();
}

void ImGuiLayerRenderImage::drawForm()
{
    ImageExportSettings& e = exportSettings;
    const ImGuiStyle& style = ImGui::GetStyle();
    // Measured before anything is drawn, because the button row at the end is placed from this
    // height and startY, however long the form turns out.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float startY = ImGui::GetCursorPosY();
    // Three columns with two gaps: 600 px and a spacing of 8 give columns of about 194.7 px, with
    // the inputs starting at about 210.7. The combos span the last two columns.
    const float w3 = (avail.x - 2.0f * style.ItemSpacing.x) / 3.0f;
    const float labelX = style.ItemSpacing.x + style.FramePadding.x;
    const float inputX = w3 + 2.0f * style.ItemSpacing.x;
    // style refers to the live style, so its vertical spacing reads doubled from here to the pop
    // below. The form itself uses only the horizontal value in between.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, style.ItemSpacing.y * 2.0f));

    ImGuiExt::SeparatorText("Image");
    rowLabel("Filename:", labelX, inputX);
    const float browseWidth = ImGui::CalcTextSize(" ... ").x + 2.0f * style.FramePadding.x;
    ImGui::SetNextItemWidth(2.0f * w3 - browseWidth - 1.5f * style.ItemSpacing.x);
    // ImGui wants a writable buffer that includes the terminator, hence the copy and the size plus
    // one. The field is read-only, so the path cannot be typed.
    std::string shown = e.filePath;
    ImGui::InputTextWithHint("##InputFilename", "No image file selected.", shown.data(), shown.size() + 1,
                             ImGuiInputTextFlags_ReadOnly);
    ImGui::SameLine();
    // The button stands first in the condition so that it is drawn even without a chooseFile hook.
    if (ImGui::Button(" ... ") && services_.chooseFile)
        services_.chooseFile(ShowSaveRenderedImageDialogEvent{e.filePath, 0});
    hoverTooltip("Select image file…");

    const float imageRowsTop = ImGui::GetCursorPosY();
    rowLabel("Width (px):", labelX, inputX);
    ImGui::SetNextItemWidth(w3);
    // The typed number goes in unchecked. The limits are applied only by updateImageSize further
    // down, so the size and memory rows in between may see a value outside the range for one
    // frame.
    const bool widthEdited = ImGui::InputInt("###Width", &e.width, 1, 100);
    hoverTooltip(widthRangeText);
    ImGui::SameLine();
    (void)drawPresets();   // a preset counts as no edit
    rowLabel("Height (px):", labelX, inputX);
    ImGui::SetNextItemWidth(w3);
    const bool heightEdited = ImGui::InputInt("###Height", &e.height, 1, 100);
    hoverTooltip(heightRangeText);

    rowLabel("Aspect Ratio:", labelX, inputX);
    ImGui::SetNextItemWidth((ImGui::GetContentRegionAvail().x - style.ItemSpacing.x) / 2.0f);
    // Shows the ratio as the last updateImageSize left it, so an edit made in this frame appears
    // here in the next.
    std::string ratio = aspectRatioText(e.aspectRatio);
    ImGui::BeginDisabled();
    ImGui::InputText("##aspect", ratio.data(), ratio.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::EndDisabled();
    ImGui::SameLine();
    bool anyEdited = ImGui::Checkbox(" Fix###Aspect", &e.fixAspect);

    const auto bytes = [this](std::uint64_t n) {
        return services_.formatBytes ? services_.formatBytes(n) : fmt::format("{:d} B", n);
    };
    rowLabel("Uncompressed Size:", labelX, inputX);
    ImGui::TextUnformatted(bytes(uncompressedImageBytes(e)).c_str());
    hoverTooltip("Estimated memory footprint of the uncompressed pixel data.\nThe final file size will vary based "
                 "on the chosen format and compression.");
    rowLabel("Required VRAM:", labelX, inputX);
    drawMemoryRow(services_.estimateMemory ? services_.estimateMemory(e.width, e.height)
                                           : estimateExportMemory(e.width, e.height, 1, false, {0, 0, 0, 0}));
    const float imageRowsBottom = ImGui::GetCursorPosY();

    ImGuiExt::SeparatorText("Advanced Settings");
    const float comboWidth = 2.0f * w3;
    // The |= calls combo every time. With || a first edit would keep the combos after it from
    // being drawn in that frame.
    anyEdited |= combo("Background:", "###BackgroundMode", e.backgroundMode, kBackgroundItems, labelX, inputX, comboWidth);
    anyEdited |= combo("Reference Axes:", "###AxesMode", e.axesMode, kAxesItems, labelX, inputX, comboWidth);
    anyEdited |= combo("Color Depth:", "###ColorMode", e.colorDepth, kColorItems, labelX, inputX, comboWidth);
    anyEdited |= combo("Embed Structural Data:", "###EmbedStructure", e.embedChoice, kEmbedItems, labelX, inputX,
                       comboWidth);
    anyEdited |= combo("Crop Image:", "###CropImage", e.cropChoice, kCropItems, labelX, inputX, comboWidth);
    ImGui::PopStyleVar();
    // The preview is drawn last but sits beside the size rows, so the cursor is saved here and put
    // back afterwards.
    const ImVec2 afterForm = ImGui::GetCursorPos();
    drawPreview(inputX + 2.0f * w3 - 100.0f * ImGui::GetIO().FontGlobalScale - 2.0f, imageRowsTop, imageRowsBottom,
                ImGui::GetIO().FontGlobalScale);
    ImGui::SetCursorPos(afterForm);

    // Comes after all inputs and the preset, so that it sees the final values of this frame. Edits
    // of width and height are reported apart from the others, which tells it the side the user
    // changed.
    updateImageSize(e, widthEdited, heightEdited, anyEdited || widthEdited || heightEdited, maxWidth, maxHeight);

    // Ties the buttons to the bottom of the window, whatever height the form above has used.
    ImGui::SetCursorPosY(startY + avail.y - ImGui::GetFrameHeightWithSpacing() - 2.0f);
    ImGui::Separator();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2.0f);
    // Four columns, of which the buttons take the last two. With 600 px and a spacing of 8, bw is
    // 146 and the buttons start at 308 and 462.
    const float bw = (avail.x - 2.0f * style.ItemSpacing.x) / 4.0f;
    ImGui::SetCursorPosX(2.0f * (bw + style.ItemSpacing.x));
    const std::string renderLabel = fmt::format("{:s} Render Image", Icon::kFileImage);
    // A running countdown is tested first: its button is disabled, so a second press cannot start
    // the count again. Without a path there is nowhere to write, and the button is disabled as
    // well.
    if (e.renderPending) {
        ImGui::BeginDisabled();
        ImGui::Button(fmt::format("{:s} Rendering…", Icon::kFileImage).c_str(), ImVec2(bw, 0));
        ImGui::EndDisabled();
        disabledTooltip("Rendering of image is active…");
    } else if (e.filePath.empty()) {
        ImGui::BeginDisabled();
        ImGui::Button(renderLabel.c_str(), ImVec2(bw, 0));
        ImGui::EndDisabled();
        disabledTooltip("No output file selected.");
    } else if (ImGui::Button(renderLabel.c_str(), ImVec2(bw, 0))) {
        // draw counts down right after this form, so 5 becomes 4 in the same frame and the render
        // follows four frames later.
        e.renderDelay = kRenderDelayFrames;
        e.renderPending = true;
    }
    ImGui::SameLine(3.0f * (bw + style.ItemSpacing.x));
    const bool closePressed = ImGui::Button(fmt::format("{:s} Close", Icon::kTimesCircle).c_str(), ImVec2(bw, 0));
    const bool escape = ImGui::IsWindowFocused() && ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_Escape));
    if (closePressed || escape)
        closeKeepingSettings();
    // Stays in front while open.
    if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows))
        ImGui::SetWindowFocus();
}

// The view's small preview image at the right of the size rows, centred on them, keeping the
// preview's proportions within the preview box; an empty box while the view has no preview. While
// it is shown the view refreshes its preview at every frame it draws.
void ImGuiLayerRenderImage::drawPreview(float x, float top, float bottom, float scale)
{
    // The box grows with the scale only up to 1.5.
    const float f = std::min(scale, 1.5f);
    const float boxWidth = exportSettings.previewSize[0] * f, boxHeight = exportSettings.previewSize[1] * f;
    // The shared pointer keeps the view alive until this function returns.
    const std::shared_ptr<Vulkan::RenderView> view = services_.renderView ? services_.renderView() : nullptr;
    const float pw = view ? view->previewSize[0] : 0.0f, ph = view ? view->previewSize[1] : 0.0f;
    float width = boxWidth, height = boxHeight;
    if (pw > 0.0f && ph > 0.0f) {
        // Fits the width first, then the height. In a box of 100 by 100, a preview of 256 by 144
        // becomes 100 by 56.25; one of 144 by 256 would be 177.8 high, so it is cut to 100 and its
        // width becomes 56.25.
        height = boxWidth * ph / pw;
        if (height > boxHeight) {
            height = boxHeight;
            width = boxHeight * pw / ph;
        }
    }
    // Centred on the rows, but never above the first of them when the image is taller than they
    // are.
    const float y = std::max(top, 0.5f * (top + bottom) - 0.5f * height);
    // The width left over goes to the left side, so a narrow preview still lines up with the right
    // edge of the box.
    ImGui::SetCursorPos(ImVec2(x + (boxWidth - width), y));
    // The placeholder takes up the full box, so the layout does not depend on whether a preview
    // exists.
    if (!view || view->previewTexture == 0 || pw <= 0.0f || ph <= 0.0f) {
        ImGui::Dummy(ImVec2(boxWidth, boxHeight));
        return;
    }
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // Added before the image and therefore lies beneath it.
    ImGui::GetWindowDrawList()->AddRectFilled(min, ImVec2(min.x + width, min.y + height),
                                              ImGui::GetColorU32(ImGuiCol_FrameBg));
    // Only the filled part of the texture is sampled: a preview of 192 by 108 ends at 0.75 and
    // about 0.42.
    ImGui::Image(reinterpret_cast<ImTextureID>(view->previewTexture), ImVec2(width, height), ImVec2(0, 0),
                 ImVec2(pw / 256.0f, ph / 256.0f));
    hoverTooltip("Preview");
    if (ImGui::IsItemVisible())
        view->redrawUntil = 0.0;
}

// Reached from the Close button and from Escape. The settings are handed over before the window
// asks to be closed.
void ImGuiLayerRenderImage::closeKeepingSettings()
{
    if (services_.keepSettings)
        services_.keepSettings(exportSettings);
    closeRequested = true;
}

} // namespace Tolmerand::UI
