// Index: construction and lookup · initialize · drawContent (image and animation sections) ·
// Simulate and Render Images.
#include "ui/settings/RenderImageSequenceDialog.h"

#include "base/ProcessClock.h"             // secondsSinceStart
#include "scene/Structure.h"                   // Structure, getActiveCamera
#include "scene/camera/CameraEntity.h"         // CameraEntity
#include "scene/contexts/StructureContexts.h"  // getSceneContext, getSceneRotation, isValidPeriodicCell
#include "ui/core/LayerKindRegistry.h"              // LayerKindRegistry
#include "ui/core/Widgets.h"                        // hoverTooltip
#include "imgui_ext/ExtraWidgets.h"         // ImGuiExt::SeparatorText
#include "imgui_ext/TextHeadings.h"         // drawDisabledText
#include "ui/mainframe/Icons.h"                // Icon::kFileVideo, Icon::kTimesCircle
#include "ui/settings/ImageExportSettings.h"   // aspectRatioText, applyResolutionPreset
#include "ui/settings/RenderImageSequenceSettings.h"  // the sequence rules
#include "ui/settings/SettingsWidgets.h"       // inputString, resolutionPresetsButton

#include <fmt/format.h>  // labels
#include <imgui.h>       // the form

#include <algorithm>  // std::max, std::clamp
#include <cmath>      // std::isnan, std::trunc
#include <mutex>      // std::lock_guard, std::shared_lock, std::unique_lock
#include <utility>    // std::move

namespace Tolmerand::UI {
namespace {

constexpr float kButtonWidth = 35.0f;
// The order of each list is its meaning: combo() stores the index in the settings, so 0, 1 and 2
// here become imageFormat. Reordering or inserting an item changes what a kept record selects.
constexpr const char* kFormatItems[] = {"PNG", "JPG", "BMP"};
constexpr const char* kBackgroundItems[] = {"Current Background (Default)", "Black", "Transparent (PNG only)",
                                            "White"};
constexpr const char* kAxesItems[] = {"Current Setting (Default)", "Hide Reference Axes"};
// The code below tests these indexes directly: 0 and 1 are full rotations, 2 and 3 the swings that
// open the angle range, and 5 the translation along the lattice.
constexpr const char* kAnimationItems[] = {"Continuous Rotation (Forward)", "Continuous Rotation (Reverse)",
                                           "Scissoring (Start at Center)", "Scissoring (Start at Edge)",
                                           "Translate Camera (Screen Axes)", "Translate Camera (Lattice)",
                                           "Static Sequence (No Animation)"};
// The three lattice entries must stay last, since without a periodic cell the combo is given the
// first six only.
constexpr const char* kAxisItems[] = {"Camera X-axis (Pitch)", "Camera Y-axis (Yaw)", "Camera Z-axis (Roll)",
                                      "Cartesian X-axis", "Cartesian Y-axis", "Cartesian Z-axis",
                                      "Lattice Vector a", "Lattice Vector b", "Lattice Vector c"};
// Must have as many entries as kScreenTranslateItems: drawAnimationSection picks one of the two
// arrays with ?:, and with different lengths the combo() template could no longer take the result.
constexpr const char* kLatticeTranslateItems[] = {"Lattice Vector a", "Lattice Vector a (reverse)",
                                                  "Lattice Vector b", "Lattice Vector b (reverse)",
                                                  "Lattice Vector c", "Lattice Vector c (reverse)"};
constexpr const char* kScreenTranslateItems[] = {"Right (+X)", "Left (-X)", "Up (+Y)", "Down (-Y)", "Backward (+Z)",
                                                 "Forward (-Z)"};
constexpr const char* kSpeedItems[] = {"Degrees per Second", "Total Video Length"};

// The row's label in the first column (indented like the headings' text), then the second column.
void settingsRow(const char* label)
{
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetStyle().FramePadding.x);
    // Lowers the label by the frame padding so that its text lines up with the framed field in the
    // next column.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::TableNextColumn();
}

// A combo over the first `count` items; a value outside them shows no item.
bool combo(const char* id, std::int32_t& value, const char* const* items, int count)
{
    const char* preview = value >= 0 && value < count ? items[value] : "";
    bool changed = false;
    if (ImGui::BeginCombo(id, preview)) {
        for (int i = 0; i < count; ++i)
            if (ImGui::Selectable(items[i], value == i)) {
                value = i;
                changed = true;
            }
        ImGui::EndCombo();
    }
    return changed;
}

// Takes the count from the array, so a list and its length cannot drift apart. The call with four
// arguments resolves to the overload above, not back to this template.
template <std::size_t N>
bool combo(const char* id, std::int32_t& value, const char* const (&items)[N])
{
    return combo(id, value, items, static_cast<int>(N));
}

// Locks the structure exclusively by itself, so the caller must not hold structure.lock in any
// mode. The default component replaces the whole rotation record.
void resetRotation(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    getSceneRotation(structure) = Scene::SceneRotationComponent{};
}

// On true the caller owes an EndTable(); on false it must draw no rows and not call it. The
// heading is drawn either way. Labels take 150 units at scale 1 and the widgets the rest.
bool beginSection(const char* heading, const char* table, float scale)
{
    ImGuiExt::SeparatorText(heading);
    if (!ImGui::BeginTable(table, 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings))
        return false;
    ImGui::TableSetupColumn("Labels", ImGuiTableColumnFlags_WidthFixed, 150.0f * scale);
    ImGui::TableSetupColumn("Widgets", ImGuiTableColumnFlags_WidthStretch);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and lookup
// ---------------------------------------------------------------------------------------------

RenderImageSequenceDialog::RenderImageSequenceDialog(ImGuiLayerStack* owner, std::weak_ptr<Structure> target,
                                                     const RenderImageSequenceSettings& settings, bool restore,
                                                     ImageSequenceServices hooks)
    : ToolDialog(owner, kRenderImageSequenceWindowKind)
    , structure(std::move(target))
    , sequenceSettings(settings)
    , restoreOnOpen(restore)
    , services_(std::move(hooks))
{
    // Entered here and taken out in the destructor, so that firstIn() finds the dialog only while
    // it exists.
    LayerKindRegistry<RenderImageSequenceDialog>::add(this);
    size = toolDialogSize(true, 525.0f, 16.0f);
    minSize = size;
    maxSize = size;
    setTitle("Render Image Sequence", "###RenderImageSequence");
    showThird = true;
    thirdText = fmt::format("{:s} Simulate", Icon::kFileVideo);
    okText = fmt::format("{:s} Render Images", Icon::kFileVideo);
    cancelText = fmt::format("{:s} Cancel", Icon::kTimesCircle);
    // The callbacks capture `this`, so the dialog must stay at one address for its whole life.
    // drawContent() expects the settings initialize() has filled; renderImages() and simulate()
    // end by giving those settings away.
    onInit = [this] { initialize(); };
    onContent = [this] { drawContent(); };
    onOk = [this] { renderImages(); };
    onThird = [this] { simulate(); };
}

RenderImageSequenceDialog::~RenderImageSequenceDialog()
{
    LayerKindRegistry<RenderImageSequenceDialog>::remove(this);
}

RenderImageSequenceDialog* RenderImageSequenceDialog::firstIn(ImGuiLayerStack& stack)
{
    return LayerKindRegistry<RenderImageSequenceDialog>::firstIn(stack);
}

// Passes false for `restore`, so initialize() looks for a record kept with the structure and
// otherwise keeps these defaults, taking the size from the camera.
std::unique_ptr<RenderImageSequenceDialog> makeRenderImageSequenceDialog(ImGuiLayerStack* owner,
                                                                         std::weak_ptr<Structure> structure,
                                                                         ImageSequenceServices services)
{
    return std::make_unique<RenderImageSequenceDialog>(owner, std::move(structure), RenderImageSequenceSettings{},
                                                       false, std::move(services));
}

// ---------------------------------------------------------------------------------------------
// initialize
// ---------------------------------------------------------------------------------------------

void RenderImageSequenceDialog::initialize()
{
    // The settings come in one of three ways: a restored run keeps those it was given, a kept
    // record is copied from the structure, and a first opening takes the camera's size. The
    // structure's lock is taken and released in separate steps, because resetRotation() needs it
    // exclusively in between.
    std::lock_guard hold(mutex);
    const std::shared_ptr<Structure> target = structure.lock();
    if (!target)
        return;
    RenderImageSequenceSettings& s = sequenceSettings;
    bool fromStore = false;
    if (restoreOnOpen) {
        restoreSequenceStart(*target, s);
    } else {
        std::shared_lock read(target->lock);
        // The record is the copy prepareScene() stores at a press. Its currentFrame may stem from
        // a past run, hence the reset to -1; the prefix and the saved scene state are replaced
        // further down.
        if (const RenderImageSequenceSettings* kept = target->registry.ctx().find<RenderImageSequenceSettings>()) {
            s = *kept;
            s.currentFrame = -1;
            fromStore = true;
        }
    }
    const entt::entity camera = getActiveCamera(*target);
    // The entity must be set and also be a camera the manager knows. Without one the rotation
    // reset, the camera's name and its size are left out.
    const bool hasCamera = camera != entt::null && target->cameraManager.isCamera(camera);
    if (hasCamera)
        resetRotation(*target);
    // Also done over a kept record, because prefix, background and axes have to describe the scene
    // as it is now. A restored run skips this and so keeps the values it came with.
    if (!restoreOnOpen) {
        std::string cameraName;
        if (hasCamera)
            cameraName = CameraEntity(target.get(), camera).getTag();
        std::shared_lock read(target->lock);
        const Scene::SceneContext& scene = getSceneContext(*target);
        s.filePrefix = sequenceFilePrefix(scene.name, hasCamera ? &cameraName : nullptr);
        s.savedBackgroundColors[0] = scene.backgroundFirstColor;
        s.savedBackgroundColors[1] = scene.backgroundSecondColor;
        s.savedBackgroundType = scene.backgroundType;
        s.savedAxesVisible = (scene.visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::ReferenceAxes)) != 0;
    }
    // A missing hook counts as an existing view; without a view the size and ratio stay as they
    // are.
    const bool viewExists = services_.hasRenderView ? services_.hasRenderView(structure) : true;
    if (viewExists) {
        // A kept or restored size wins over the view's. Should the camera's data not be reached, w
        // and h stay 0, and the division below still has a divisor of 1.
        if (!fromStore && !restoreOnOpen && hasCamera) {
            std::uint32_t w = 0;
            std::uint32_t h = 0;
            (void)CameraEntity(target.get(), camera).withLockedData([&](Scene::CameraData& r) {
                w = r.viewportWidth;
                h = r.viewportHeight;
            });
            // A hostile document's view size cannot overflow the form's fields.
            s.width = static_cast<std::int32_t>(std::min<std::uint32_t>(w, 1u << 30));
            s.height = static_cast<std::int32_t>(std::min<std::uint32_t>(h, 1u << 30));
        }
        // Derived from the sizes whichever way they came, so a stored ratio cannot disagree with
        // them: 1920 x 1080 gives 1.778.
        s.aspectRatio = static_cast<float>(s.width) / static_cast<float>(std::max(s.height, 1));
    }
}

// ---------------------------------------------------------------------------------------------
// drawContent
// ---------------------------------------------------------------------------------------------

void RenderImageSequenceDialog::drawContent()
{
    std::lock_guard hold(mutex);
    const std::shared_ptr<Structure> target = structure.lock();
    // `target` keeps the structure alive until the frame is drawn. Once the structure is gone the
    // dialog asks to be closed, as its settings have nothing left to act on.
    if (!target) {
        closeRequested = true;
        return;
    }
    const bool periodic = isValidPeriodicCell(*target);
    const float scale = uiScale().effective();
    drawImageSection(scale);
    drawAnimationSection(scale, periodic);
}

void RenderImageSequenceDialog::drawImageSection(float scale)
{
    RenderImageSequenceSettings& s = sequenceSettings;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    if (!beginSection("Image Sequence Settings", "##meta_table", scale))
        return;

    settingsRow("Output Folder:");
    std::string folder = s.outputFolder;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kButtonWidth - spacing);
    ImGui::BeginDisabled();
    // The buffer is a local copy and read-only, so nothing typed can reach the setting; the + 1
    // counts the terminating zero.
    ImGui::InputTextWithHint("##folder", "No output folder selected.", folder.data(), folder.size() + 1,
                             ImGuiInputTextFlags_ReadOnly);
    ImGui::EndDisabled();
    // A disabled item does not report hovering by default, so the tooltip has to ask with this
    // flag.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", "Select the destination folder where the rendered frames will be saved.");
    ImGui::SameLine();
    // The button is tested first so that it is drawn even without a hook; the other way round it
    // would vanish.
    if (ImGui::Button(" ... ##openFolder", ImVec2(kButtonWidth, 0.0f)) && services_.chooseFolder)
        services_.chooseFolder(ShowOutputFolderDialogEvent{s.outputFolder});
    hoverTooltip(fmt::format("Selected Folder:\n{}", s.outputFolder));

    // The frame count is the one of the previous frame, as the summary shows it.
    if (s.outputFolder.empty()) {
        // The missing folder is tested first, so its tooltip wins when both conditions hold. The
        // last branch has to clear the text, or an old reason would stay.
        okEnabled = false;
        okTooltip = "Please select an output folder for the image sequence.";
    } else if (s.frameCount == 0) {
        okEnabled = false;
        okTooltip = "The parameters are invalid (no frames).";
    } else {
        okEnabled = true;
        okTooltip.clear();
    }

    settingsRow("Prefix:");
    const ImGuiStyle& style = ImGui::GetStyle();
    const float w6 = ImGui::CalcTextSize("000000").x + 2.0f * style.FramePadding.x;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - w6 - spacing);
    (void)inputString("##prefix", s.filePrefix, "No prefix selected.");
    hoverTooltip("The base name for your exported files\n(e.g., 'Sequence_' produces 'Sequence_00000.png').");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(w6);
    // Steps of 0 hide the + and - buttons. The bound keeps the number to the five digits of the
    // tooltip's example.
    if (ImGui::InputInt("##startIdx", &s.startIndex, 0, 0))
        s.startIndex = std::clamp(s.startIndex, 0, 99999);
    hoverTooltip("The starting number for the file sequence.\nUseful for appending to an existing animation.");

    settingsRow("Image Format:");
    ImGui::SetNextItemWidth(-1.0f);
    (void)combo("##format", s.imageFormat, kFormatItems);
    hoverTooltip("Choose the file format. PNG is highly recommended for\nlossless quality and supporting transparent "
                 "backgrounds.");

    settingsRow("Dimensions (px):");
    const float half = (ImGui::GetContentRegionAvail().x - spacing) / 2.0f;
    ImGui::SetNextItemWidth(half);
    // The two results tell updateSequenceSize() which side was edited, so both fields must be
    // drawn before it is called.
    const bool widthEdited = ImGui::InputInt("##width", &s.width, 1, 100);
    hoverTooltip("The horizontal resolution of the final images.\nHigher values yield better animations but take "
                 "longer to render.");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kButtonWidth - spacing);
    const bool heightEdited = ImGui::InputInt("##height", &s.height, 1, 100);
    hoverTooltip("The vertical resolution of the final images.\nHigher values yield better animations but take "
                 "longer to render.");
    updateSequenceSize(s, widthEdited, heightEdited);
    ImGui::SameLine();
    // Comes after updateSequenceSize(), so the preset's sizes are not coupled in this frame. The
    // ratio is set as well, which keeps a locked one in step: 1080 x 1350 gives 0.8. The row must
    // have a non-zero height, as the ratio divides by it.
    if (const ResolutionPreset* preset = resolutionPresetsButton(
            "VideoPresets", "Select standard resolutions for publications,\npresentations, mobile or social media.")) {
        s.width = preset->width;
        s.height = preset->height;
        s.aspectRatio = static_cast<float>(preset->width) / static_cast<float>(preset->height);
    }

    settingsRow("Aspect Ratio:");
    ImGui::SetNextItemWidth(half);
    std::string ratio = aspectRatioText(s.aspectRatio);
    ImGui::BeginDisabled();
    ImGui::InputText("##aspect", ratio.data(), ratio.size() + 1, ImGuiInputTextFlags_ReadOnly);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", "The proportion between width and height.");
    ImGui::SameLine();
    ImGui::Checkbox("Fix", &s.fixAspect);
    hoverTooltip("Lock the proportions to prevent the structure.");

    settingsRow("Background:");
    ImGui::SetNextItemWidth(-1.0f);
    (void)combo("###BackgroundMode", s.backgroundMode, kBackgroundItems);
    hoverTooltip("Override the background color for the exported frames.\nUseful for rendering for posters or slides.");

    settingsRow("Reference Axes:");
    ImGui::SetNextItemWidth(-1.0f);
    (void)combo("###AxesMode", s.axesMode, kAxesItems);
    hoverTooltip("Choose whether to include or hide the\nCartesian/crystallographic reference axes.");
    ImGui::EndTable();
}

void RenderImageSequenceDialog::drawAnimationSection(float scale, bool periodic)
{
    RenderImageSequenceSettings& s = sequenceSettings;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    if (!beginSection("Animation Settings", "##anim_table", scale))
        return;
    // Read before the combo below can change the type, so the rows chosen by this value keep one
    // layout for the frame; a new type takes over in the next.
    const bool rotational = isRotationalAnimation(s.animationType);

    settingsRow("Animation Type:");
    ImGui::SetNextItemWidth(-1.0f);
    (void)combo("##Action", s.animationType, kAnimationItems);
    hoverTooltip("Choose the movement style. 'Continuous Rotation' is useful for 360\xc2\xb0 overviews,\nwhile "
                 "'Scissoring' creates a pendulum effect useful for examining a specific part.");

    settingsRow("Axis of Motion:");
    ImGui::SetNextItemWidth(-1.0f);
    // Without a periodic cell the lattice entries 6 to 8 are not offered, and such a value shows
    // as an empty field.
    ImGui::BeginDisabled(!rotational);
    (void)combo("##Axis", s.rotationAxis, kAxisItems, periodic ? 9 : 6);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", "Select the pivot axis. 'Screen' axes rotate relative to your monitor,\n'Cartesian' use "
                                "the absolute 3D world, and 'Lattice' rotate strictly\naround the crystal's a, b, or "
                                "c vectors.");

    settingsRow("Translate Axis:");
    ImGui::SetNextItemWidth(-1.0f);
    // Both lists share the indexes 0 to 5, so after a switch between types 4 and 5 the same number
    // names another direction: 2 is "Up (+Y)" on screen and "Lattice Vector b" in the lattice.
    ImGui::BeginDisabled(rotational);
    (void)combo("##TranslateAxis", s.translateAxis, s.animationType == 5 ? kLatticeTranslateItems : kScreenTranslateItems);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", "Choose the direction to move the camera, defined relative to\nthe camera's own "
                                "orientation at the start of the sequence.");

    if (rotational) {
        settingsRow(s.animationType <= 1 ? "# of Rotations:" : "# of Cycles:");
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputInt("##NumRots", &s.cycles, 1, 5);
        hoverTooltip("How many full 360\xc2\xb0 spins or back-and-forth swings the animation will complete.\nNote: If "
                     "'Total Video Length' is fixed, adding more cycles makes the animation spin\nfaster to fit the "
                     "time limit.");
    } else {
        settingsRow("Distance (\xc3\x85):");
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputFloat("##TranslateDist", &s.distance, 1.0f, 5.0f, "%.2f");
        hoverTooltip("The total distance (in \xc3\x85) the camera travels\nfrom its starting position over the whole "
                     "sequence.");
    }

    settingsRow("Angle Range (deg):");
    // Only the two scissoring types may edit the range; one disabled block covers both fields, and
    // each needs its own hover test.
    const bool swing = s.animationType == 2 || s.animationType == 3;
    ImGui::BeginDisabled(!swing);
    ImGui::SetNextItemWidth((ImGui::GetContentRegionAvail().x - spacing) / 2.0f);
    ImGui::InputFloat("##StartAng", &s.startAngle, 1.0f, 10.0f, "%.1f");
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", "The starting boundary of the swing.\nThe molecule will oscillate between these two "
                                "bounds.");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputFloat("##EndAng", &s.endAngle, 1.0f, 10.0f, "%.1f");
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", "The opposite boundary of the swing.");
    ImGui::EndDisabled();

    settingsRow("Target FPS:");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputInt("##FPS", &s.fps, 1, 10);
    hoverTooltip("Frames Per Second.\nUse 30 for standard presentations or smaller file sizes,\nand 60 for smooth, "
                 "high-quality video playback.");

    settingsRow("Speed Defined by:");
    ImGui::SetNextItemWidth(-1.0f);
    (void)combo("##SpeedMode", s.speedMode, kSpeedItems);
    hoverTooltip("Choose 'Total Video Length' to force the video to an exact duration,\nor 'Degrees per Second' to "
                 "keep a constant rotation speed regardless\nof how many spins you add.");

    // A translation has no angle to measure a speed by, so it is given a length whatever the speed
    // mode says; type 4 with mode 0 shows the seconds.
    if (s.speedMode == 1 || !rotational) {
        settingsRow("Total Length (s):");
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputFloat("##TotalSec", &s.totalSeconds, 0.5f, 5.0f, "%.1f");
        hoverTooltip("The duration of the final video in seconds.\nQuorvin will automatically generate the "
                     "correct\nnumber of frames to match your target FPS.");
    } else {
        settingsRow("Speed (deg/s):");
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputFloat("##DegSec", &s.degreesPerSecond, 1.0f, 10.0f, "%.1f");
        hoverTooltip("How fast the structure turns. A higher number results\nin a faster spin and a shorter overall "
                     "video duration.");
    }
    // Typed, stored or pasted values alike: no range leaves the fields, no NaN the frame count.
    clampSequenceSettings(s);
    // Has to follow the clamp, as it counts from the bounded values. The summary below uses it in
    // this frame, the OK button in the next one.
    s.frameCount = sequenceFrameCount(s);

    settingsRow("Expected Output:");
    drawDisabledText(sequenceSummary(s));
    hoverTooltip("A summary of the rendering workload.\nHigher 'images/deg' or 'images/\xc3\x85' means a smoother "
                 "animation.");
    ImGui::EndTable();
}

// ---------------------------------------------------------------------------------------------
// Simulate and Render Images
// ---------------------------------------------------------------------------------------------

bool RenderImageSequenceDialog::prepareScene()
{
    // Both buttons pass here before startExport(), which moves the settings away. On false nothing
    // has changed, and the dialog stays until drawContent() finds the structure gone.
    const std::shared_ptr<Structure> target = structure.lock();
    if (!target)
        return false;
    std::unique_lock hold(target->lock);
    Scene::SceneContext& scene = getSceneContext(*target);
    // Saved from the scene as it is at the press, so that the end of the sequence puts back
    // what the user sees now.
    prepareSequenceScene(scene, sequenceSettings);
    scene.redrawRequested = 1;
    // Stores a copy that initialize() finds at the next opening, replacing an earlier one. It
    // follows prepareSequenceScene() so that the record holds the scene state saved at this press.
    target->registry.ctx().insert_or_assign(sequenceSettings);
    return true;
}

// Hands the run to a new layer together with the settings, which are moved out; structure and
// hooks are copied. It must come last, since the dialog's own settings hold nothing reliable
// afterwards.
void RenderImageSequenceDialog::startExport(SequenceMode mode)
{
    if (owner == nullptr)
        return;
    (void)owner->addPendingLayer(std::make_unique<ImGuiLayerExportImageSequence>(
        owner, structure, std::move(sequenceSettings), mode, services_));
}

void RenderImageSequenceDialog::simulate()
{
    std::lock_guard hold(mutex);
    if (!prepareScene())
        return;
    // The third button does not close a tool dialog by itself.
    done = true;
    // Unlike renderImages(), this leaves startTime and lastFrameTime as they stand.
    startExport(SequenceMode::Simulate);
}

void RenderImageSequenceDialog::renderImages()
{
    std::lock_guard hold(mutex);
    if (!prepareScene())
        return;
    // Taken once and used for both stamps, so that the run starts with no time elapsed. They are
    // set after prepareScene() has stored its copy, so the kept record does not carry them, and
    // before startExport() moves the settings.
    const double now = services_.clock ? services_.clock() : secondsSinceStart();
    sequenceSettings.startTime = now;
    sequenceSettings.lastFrameTime = now;
    startExport(SequenceMode::Render);
}

} // namespace Tolmerand::UI
