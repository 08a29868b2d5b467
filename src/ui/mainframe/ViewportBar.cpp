// Index: texts and rules; the popups' items; the rotation popup; the bar.
#include "ui/mainframe/ViewportBar.h"

#include <algorithm>     // std::clamp, std::copy
#include <array>         // fixed rotations
#include <functional>    // popup item builders
#include <optional>      // the cell's matrices
#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include <fmt/format.h>  // labels
#include <imgui.h>       // the bar and its popups

#include "actions/events/BuildCommandsEvents.h"  // FillCellRangeEvent, GrowStructureEvent, …
#include "actions/events/CameraEvents.h"         // ViewAlongAxisEvent, SetProjectionEvent, …
#include "actions/events/ResultEvents.h"         // RecordUndoStepEvent
#include "actions/events/UndoEvents.h"           // ResetViewEvent
#include "documents/DocumentList.h"          // activeStructure
#include "kernel/crystal/SpaceGroupTable.h"      // findSpaceGroupSetting
#include "render/SceneViewList.h"                // SceneViewEntry
#include "scene/Structure.h"                     // Structure
#include "scene/camera/CameraEntity.h"           // CameraEntity
#include "scene/camera/CameraManager.h"          // getActiveCamera
#include "scene/contexts/StructureContexts.h"    // getUnitCellContext, getSceneRotation
#include "scene/contexts/UnitCellContext.h"      // UnitCellContext
#include "history/UndoHistory.h"           // SnapshotKind
#include "settings/RendererSettings.h"           // rendererSettings, RendererFeature
#include "ui/core/Widgets.h"                          // hoverTooltip, fittedText
#include "imgui_ext/TextHeadings.h"           // drawText, drawDisabledText
#include "ui/mainframe/Icons.h"                  // the bar's glyphs
#include "ui/mainframe/ImGuiLayerSceneViewport.h"  // toolButtonSize
#include "ui/mainframe/MainFrameContext.h"       // MainFrameContext
#include "ui/mainframe/MenuPosters.h"            // the build and view posters, the sequence window
#include "ui/mainframe/dialogs/FillCellRangeDialog.h"     // openFillCellRangeDialog
#include "ui/mainframe/dialogs/SetViewDirectionDialog.h"  // openSetViewDirectionDialog, viewDirectionRotation

namespace Tolmerand::UI {

namespace {

// Filters from this value on behave as switches in chooseColorFilter: choosing the active one
// again turns it off.
constexpr std::int32_t kFirstMiscellaneousFilter = 16;
// The row with exactly this value opens the tone mapping group in the perception popup, so it has
// to stay the first of its group in colorFilterRows.
constexpr std::int32_t kFirstToneMapping = 8;

// What the popups read of the structure's active camera.
struct CameraView {
    // Stays null when there is no active camera or its data could not be read; structureWithCamera
    // tests exactly this.
    entt::entity entity = entt::null;
    bool perspective = false;
    bool fixedAspect = false;
    std::int32_t colorFilter = 0;
    float gamma = 1.0f;
};

// Takes a snapshot: later changes to the camera do not reach a CameraView already handed out, so
// the popups build a new one whenever they build their items.
CameraView readCamera(Structure& structure)
{
    CameraView view;
    const entt::entity camera = getActiveCamera(structure);
    if (camera == entt::null)
        return view;
    // The fields are copied inside the callback, while the camera's data is locked. The entity is
    // filled in only after the read has succeeded, so a non-null entity vouches for the other
    // fields.
    if (CameraEntity(&structure, camera).withLockedData([&](const Scene::CameraData& data) {
            // Any non-zero projection type counts as perspective; the Perspective item writes back
            // 0 or 1.
            view.perspective = data.projectionType != 0;
            view.fixedAspect = data.fixedAspect;
            view.colorFilter = data.colorFilter;
            view.gamma = data.gamma;
        }))
        view.entity = camera;
    return view;
}

// The entry's live structure and its active camera; false when either is gone.
bool structureWithCamera(const Vulkan::SceneViewEntry& entry, std::shared_ptr<Structure>& structure, CameraView& camera)
{
    // The caller receives a strong reference, which keeps the structure alive while it builds its
    // items. It is set even when the answer is false for want of a camera.
    structure = entry.structure.lock();
    if (!structure)
        return false;
    camera = readCamera(*structure);
    return camera.entity != entt::null;
}

std::uint32_t entityId(entt::entity entity) { return static_cast<std::uint32_t>(entity); }

// Rows of the fixed view rotations, row by row.
struct FixedView {
    const char* label;
    std::array<float, 9> rotation;
};
// The third numbers of the three rows spell the axis in the label: 0, 1, 0 for y and 0, -1, 0 for
// −y. The positive axes must fill the first three places, since viewPopupItems puts its separator
// before index 3.
constexpr FixedView kCartesianViews[] = {
    {"… along x", {0, 0, 1, 0, 1, 0, -1, 0, 0}},  {"… along y", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
    {"… along z", {1, 0, 0, 0, 1, 0, 0, 0, 1}},   {"… along −x", {0, 0, -1, 0, 1, 0, 1, 0, 0}},
    {"… along −y", {1, 0, 0, 0, 0, -1, 0, 1, 0}}, {"… along −z", {1, 0, 0, 0, -1, 0, 0, 0, -1}},
};

struct CrystalView {
    const char* label;
    Vec3f direction;
};
// Directions in terms of the cell axes, not Cartesian ones; they become rotations only together
// with the cell's matrices. As above, the negative directions start at index 3.
const CrystalView kCrystalViews[] = {
    {"… along a", {1, 0, 0}},  {"… along b", {0, 1, 0}},  {"… along c", {0, 0, 1}},
    {"… along −a", {-1, 0, 0}}, {"… along −b", {0, -1, 0}}, {"… along −c", {0, 0, -1}},
};

// The target is the structure that is active when this runs, looked up at the click and not when
// the menu was built.
void postViewRotation(MainFrameContext& context, const std::array<float, 9>& rotation)
{
    ViewAlongAxisEvent event;
    event.structure = context.actions.documents.activeStructure();
    event.camera = kNullCameraEntity;
    std::copy(rotation.begin(), rotation.end(), event.rotation);
    postViewAlongAxis(context, std::move(event));
}

// The range runs from the origin to (a, b, c) in cells, so 2, 1, 1 covers two cells along a and
// one along each other axis. The last flag is true here, while Fill Unit Cell passes false.
void fillRange(MainFrameContext& context, const std::weak_ptr<Structure>& structure, int a, int b, int c)
{
    postCellRangeFill(context, structure,
                      {0.0f, 0.0f, 0.0f, static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)}, true, true);
}

// Queues an undo step that covers the cameras only. Callers change the camera first and then call
// this.
void recordCameraStep(MainFrameContext& context, const std::weak_ptr<Structure>& structure)
{
    context.enqueue<RecordUndoStepEvent>(
        RecordUndoStepEvent{.structure = structure, .kind = static_cast<std::uint16_t>(SnapshotKind::Cameras)});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts and rules
// ---------------------------------------------------------------------------------------------

std::string spaceGroupLabel(std::uint16_t code)
{
    // Code 0 stands for no space group and gives an empty label; it must not reach the table
    // lookup below.
    if (code == 0)
        return {};
    // Integer division drops the last two digits of the code: 22501 is shown as No. 225.
    return fmt::format("{:s} (No. {:d})", findSpaceGroupSetting(code).hermannMauguinSymbol, code / 100);
}

std::string supercellLabel(int a, int b, int c)
{
    return fmt::format("{:d} \u00D7 {:d} \u00D7 {:d} Supercell", a, b, c);
}

ViewportBarInfo readViewportBar(const Structure& structure)
{
    ViewportBarInfo info;
    // The lock is taken here and released on return, so the caller must not hold it already. The
    // texts are copied into the result and can be used without the lock.
    std::shared_lock hold(structure.lock);
    info.periodic = isValidPeriodicCell(structure);
    // Read whether or not the cell is periodic: a structure can have a cell context and still
    // report periodic as false.
    if (const Scene::UnitCellContext* cell = getUnitCellContext(structure)) {
        info.spaceGroupCode = cell->spaceGroupData.code;
        info.spaceGroup = spaceGroupLabel(info.spaceGroupCode);
        info.cell = cell->cellParametersText;
    }
    return info;
}

// Adds up the four texts, the three gaps between them and one frame padding. It measures with the
// current font and style, so it must run under the same pushed style as the drawing, or the right
// alignment shifts.
float barInfoWidth(const ViewportBarInfo& info)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::CalcTextSize(info.spaceGroup.c_str()).x + ImGui::CalcTextSize("SG:").x
        + ImGui::CalcTextSize("Cell:").x + ImGui::CalcTextSize(info.cell.c_str()).x + 3.0f * style.ItemSpacing.x
        + style.FramePadding.x;
}

// Shortens in steps: both texts in full, then a shortened cell text, then a shortened space group
// without the cell, then nothing. The returned width belongs to the shortened texts, so the caller
// can align them to the right.
BarInfoText fitBarInfo(const ViewportBarInfo& info, float available)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float full = barInfoWidth(info);
    if (available > full)
        return {info.spaceGroup, info.cell, full};
    const float cellWidth = ImGui::CalcTextSize(info.cell.c_str()).x;
    // Everything but the cell text, and the room left for it.
    const float rest = full - cellWidth;
    // With a full width of 300, a cell text of 180 and 220 available, rest is 120 and the cell
    // text gets 99 pixels. The one pixel is held back as a margin. An empty answer means that not
    // even a shortened text fits, and the cell is dropped.
    if (std::string cell = fittedText(info.cell, available - rest - 1.0f); !cell.empty())
        return {info.spaceGroup, cell, rest + ImGui::CalcTextSize(cell.c_str()).x};
    // The "Cell:" label and its gaps go together with the cell text, so only the parts around the
    // space group count here.
    const float label = ImGui::CalcTextSize("SG:").x + style.ItemSpacing.x + style.FramePadding.x;
    if (std::string group = fittedText(info.spaceGroup, available - label - 1.0f); !group.empty())
        return {group, {}, label + ImGui::CalcTextSize(group.c_str()).x};
    return {};
}

// A label's position is the value stored in the rotation record's axes field, so the order must
// not change and the crystallographic entry has to stay last, where it can be left out.
std::vector<std::string> rotationReferenceLabels(bool periodic)
{
    std::vector<std::string> labels = {"Camera Axes", "Cartesian Axes"};
    if (periodic)
        labels.emplace_back("Crystallographic Axes");
    return labels;
}

std::uint8_t clampRotationReference(int index, bool periodic)
{
    // The upper bound matches the labels on offer: without a periodic cell, index 2 becomes 1, the
    // Cartesian axes; a negative index becomes 0.
    return static_cast<std::uint8_t>(std::clamp(index, 0, periodic ? 2 : 1));
}

// Maps a row of the popup to its slot in the record's enabled and speed arrays: rows 0, 1, 2 give
// slots 1, 0, 2. A row outside 0 to 2 comes back unchanged, so callers must not index with it.
int rotationAxisOfRow(int row)
{
    // Index 0 turns about the vertical axis, index 1 about the horizontal one.
    static constexpr int kAxisOfRow[3] = {1, 0, 2};
    return row >= 0 && row < 3 ? kAxisOfRow[row] : row;
}

// Puts the whole record back to its defaults, which covers the reference axes and the pause flag
// as well as the speeds.
void stopRotation(Scene::SceneRotationComponent& rotation)
{
    rotation = Scene::SceneRotationComponent{};
}

const std::vector<ColorFilterRow>& colorFilterRows()
{
    // The order is that of display, not of value: each milder simulation comes before its complete
    // form, as 4 before 3. The rows with 0, 8 and 16 each trigger a heading in
    // perceptionPopupItems and must therefore lead their groups. The list is built once, so the
    // returned reference stays valid.
    static const std::vector<ColorFilterRow> rows = {
        {0, "Normal Vision", "No color vision deficiency simulation. (Default)"},
        {4, "Protanomaly Simulation", "Simulates an insensitivity to red."},
        {3, "Protanopia Simulation", "Simulates a complete insensitivity to red."},
        {2, "Deuteranomaly Simulation", "Simulates an insensitivity to green."},
        {1, "Deuteranopia Simulation", "Simulates a complete insensitivity to green."},
        {6, "Tritanomaly Simulation", "Simulates an insensitivity to blue."},
        {5, "Tritanopia Simulation", "Simulates a complete insensitivity to blue."},
        {7, "Achromatopsia Simulation", "Simulates a complete color deficiency."},
        {8, "ACES Tone Map (Narkowicz 2015)", "Simulates an ACES filmic tone mapping."},
        {9, "Filmic Tone Map (Hable 2010)", "Simulates a filmic tone mapping."},
        {10, "Tanh-based Tone Map (Xor 2023)", "Simulates a darker tanh-based tone mapping."},
        {16, "Negative Colors", "Inverts all the colors."},
    };
    return rows;
}

ColorFilterChoice chooseColorFilter(std::int32_t current, std::int32_t chosen)
{
    // Choosing 16 while 16 is active gives 0, the normal view. This always changes the filter,
    // hence the undo step in both cases.
    if (chosen >= kFirstMiscellaneousFilter)
        return {current == chosen ? 0 : chosen, true};
    // Choosing 3 again while 3 is active keeps 3 and asks for no undo step; going from 16 to 4
    // gives 4 with one.
    return {chosen, chosen != current};
}

// ---------------------------------------------------------------------------------------------
// The popups' items
// ---------------------------------------------------------------------------------------------

std::vector<MenuItem> viewPopupItems(MainFrameContext& context, const Vulkan::SceneViewEntry& entry)
{
    // An empty list is the answer when the structure or its active camera is gone; the popup then
    // has no items.
    std::vector<MenuItem> items;
    std::shared_ptr<Structure> structure;
    CameraView camera;
    if (!structureWithCamera(entry, structure, camera))
        return items;
    // The callbacks hold a weak reference, so a menu does not keep a closed structure alive.
    const std::weak_ptr<Structure> weak = structure;
    // This is the view's own camera, used for resetting and cycling. The projection and aspect
    // items below use the structure's active camera from the snapshot.
    const auto entryCamera = static_cast<std::uint32_t>(entry.camera);

    // The crystal directions need the cell's matrices, copied now.
    std::optional<CellMatrices> cell;
    {
        // The callbacks run without this lock, so they get a copy of the matrices instead of a
        // pointer into the structure. Without a valid periodic cell the copy stays empty and the
        // crystal items are disabled.
        std::shared_lock hold(structure->lock);
        if (isValidPeriodicCell(*structure))
            if (const Scene::UnitCellContext* context = getUnitCellContext(*structure))
                cell = context->cellMatrices;
    }
    items.push_back(menuHeading("Alignment"));
    for (std::size_t i = 0; i < std::size(kCrystalViews); ++i) {
        if (i == 3)
            items.push_back(menuSeparator());
        const CrystalView& view = kCrystalViews[i];
        // Cell and direction are captured by value, and the address passed on is that of the
        // callback's own copy, which outlives the scope of this function.
        items.push_back(menuItem(
            view.label,
            [&context, cell, direction = view.direction] {
                if (const std::optional<Mat3f> rotation =
                        viewDirectionRotation(DirectionMethod::CrystalDirection, direction, cell ? &*cell : nullptr))
                    postViewRotation(context, rotationRows(*rotation));
            },
            cell.has_value()));
    }
    items.push_back(menuSeparator());
    for (std::size_t i = 0; i < std::size(kCartesianViews); ++i) {
        if (i == 3)
            items.push_back(menuSeparator());
        items.push_back(menuItem(kCartesianViews[i].label,
                                 [&context, rotation = kCartesianViews[i].rotation] { postViewRotation(context, rotation); }));
    }
    items.push_back(menuHeading("Reset"));
    items.push_back(menuItem("… View", [&context, weak, entryCamera] {
        context.enqueue<ResetViewEvent>(ResetViewEvent{.structure = weak, .camera = entryCamera, .notify = 1});
    }));
    items.push_back(menuItem("… Zoom", [&context, weak, entryCamera] {
        ResetZoomEvent event;
        event.structure = weak;
        event.camera = entryCamera;
        event.fitMode = 1;
        event.notify = 1;
        context.enqueue<ResetZoomEvent>(std::move(event));
    }));
    items.push_back(menuSeparator());
    MenuItem perspective = menuItem(
        "Perspective",
        [&context, camera] {
            SetProjectionEvent event;
            event.structure = context.actions.documents.activeStructure();
            event.camera = entityId(camera.entity);
            // Switches to the other projection as seen when the item was built: a perspective
            // camera gets 0, any other gets 1.
            event.type = camera.perspective ? 0 : 1;
            context.enqueue<SetProjectionEvent>(std::move(event));
        },
        true, camera.perspective,
        "Simulates depth by scaling objects with distance and converging lines toward vanishing points.");
    perspective.shortcut = "F3";
    items.push_back(std::move(perspective));
    MenuItem cycle = menuItem("Cycle Alignment", [&context, weak, entryCamera] {
        CycleAlignmentEvent event;
        event.structure = weak;
        event.camera = entryCamera;
        event.reverse = 0;
        context.enqueue<CycleAlignmentEvent>(std::move(event));
    });
    cycle.shortcut.assign(1, 'V');   // not = "V": GCC 12 at -O3 warns of an overlap there
    items.push_back(std::move(cycle));
    items.push_back(menuItem("Set View Direction…", [&context] { (void)openSetViewDirectionDialog(context); }));
    items.push_back(menuSeparator());
    // Writes to the camera directly instead of queuing an event, and sets the opposite of the
    // state shown by the tick.
    items.push_back(menuItem(
        "Fix Aspect Ratio",
        [weak, camera] {
            if (const std::shared_ptr<Structure> s = weak.lock())
                CameraEntity(s.get(), camera.entity).setFixedAspect(!camera.fixedAspect);
        },
        true, camera.fixedAspect));
    return items;
}

std::vector<MenuItem> fillPopupItems(MainFrameContext& context, const Vulkan::SceneViewEntry& entry)
{
    std::vector<MenuItem> items;
    const std::shared_ptr<Structure> structure = entry.structure.lock();
    // The bar's own periodic test is reused, so the popup is empty in the same cases in which its
    // button is disabled. The lock taken inside is released again before the items are built.
    if (!structure || !readViewportBar(*structure).periodic)
        return items;
    const std::weak_ptr<Structure> weak = structure;
    items.push_back(menuItem("Fill Asymmetric Unit", [&context] {
        postFillAsymmetricUnit(context, context.actions.documents.activeStructure(), true, false);
    }));
    items.push_back(menuItem("Fill Unit Cell", [&context, weak] {
        postCellRangeFill(context, weak, {0, 0, 0, 1, 1, 1}, true, false);
    }));
    items.push_back(menuItem("Fill Cell Range…", [&context] { (void)openFillCellRangeDialog(context); }));
    items.push_back(menuSeparator());
    // The loop variable is captured by value; a reference would dangle by the time the item is
    // clicked.
    for (int n = 2; n <= 4; ++n)
        items.push_back(menuItem(supercellLabel(n, n, n), [&context, weak, n] { fillRange(context, weak, n, n, n); }));
    // Each submenu's factors: which of the three axes take N.
    struct Pattern {
        bool a, b, c;
    };
    // First the three single axes, then the three pairs. Growth along all three axes together is
    // already covered by the direct items above.
    for (const Pattern p : {Pattern{true, false, false}, Pattern{false, true, false}, Pattern{false, false, true},
                            Pattern{true, true, false}, Pattern{true, false, true}, Pattern{false, true, true}}) {
        std::vector<MenuItem> sizes;
        for (int n = 2; n <= 4; ++n) {
            // An axis outside the pattern stays at one cell: the pattern a and c with n = 3 gives
            // 3 × 1 × 3, listed under the title N × 1 × N.
            const int a = p.a ? n : 1, b = p.b ? n : 1, c = p.c ? n : 1;
            sizes.push_back(menuItem(supercellLabel(a, b, c), [&context, weak, a, b, c] { fillRange(context, weak, a, b, c); }));
        }
        const std::string title = fmt::format("{:s} \u00D7 {:s} \u00D7 {:s} Supercell", p.a ? "N" : "1", p.b ? "N" : "1",
                                              p.c ? "N" : "1");
        items.push_back(submenu(title, std::move(sizes)));
    }
    items.push_back(menuSeparator());
    items.push_back(menuItem(
        "Complete Fragments",
        [&context, weak] {
            // The setting is read at the click, so a change made while the menu is open still
            // counts.
            const auto adjust = static_cast<std::uint8_t>(rendererSettings().hasFeature(RendererFeature::AdjustCameraOnGrow));
            postCompleteFragments(context, CompleteFragmentsEvent{weak, {}, adjust});
        },
        true, false, "Completes all molecules by adding any missing atoms and bonds."));
    return items;
}

std::vector<MenuItem> perceptionPopupItems(MainFrameContext& context, const Vulkan::SceneViewEntry& entry)
{
    std::vector<MenuItem> items;
    std::shared_ptr<Structure> structure;
    CameraView camera;
    if (!structureWithCamera(entry, structure, camera))
        return items;
    const std::weak_ptr<Structure> weak = structure;
    for (const ColorFilterRow& row : colorFilterRows()) {
        if (row.value == 0)
            items.push_back(menuHeading("Color Vision Deficiency"));
        else if (row.value == kFirstToneMapping)
            items.push_back(menuHeading("Tone Mapping"));
        else if (row.value == kFirstMiscellaneousFilter)
            items.push_back(menuHeading("Miscellaneous"));
        // The tick and the callback use the same snapshot, so a switch is undone relative to the
        // filter the user saw ticked.
        items.push_back(menuItem(
            row.label,
            [&context, weak, camera, value = row.value] {
                const std::shared_ptr<Structure> s = weak.lock();
                if (!s)
                    return;
                const ColorFilterChoice choice = chooseColorFilter(camera.colorFilter, value);
                CameraEntity(s.get(), camera.entity).setColorFilter(choice.filter);
                // Choosing the filter that is already active still calls the setter, but leaves no
                // entry in the undo history unless the choice toggled it off.
                if (choice.recordUndo)
                    recordCameraStep(context, weak);
            },
            true, row.value == camera.colorFilter, row.description));
    }
    std::vector<MenuItem> gamma;
    // The slider works on a local value seeded from the snapshot. That is enough because the items
    // are rebuilt on every draw of the open popup, which brings in the gamma set during the
    // previous one.
    gamma.push_back(customMenuContent([weak, camera] {
        const std::shared_ptr<Structure> s = weak.lock();
        if (!s)
            return;
        ImGui::TextUnformatted("Gamma Correction:");
        float value = camera.gamma;
        ImGui::SetNextItemWidth(-1.0f);
        if (ImGui::SliderFloat("##Gamma", &value, 0.5f, 2.0f, "%.2f"))
            CameraEntity(s.get(), camera.entity).setGamma(value);
    }));
    // An exact comparison works here because the reset stores exactly 1.0f, after which the item
    // is disabled.
    gamma.push_back(menuItem(
        "Reset Gamma Correction",
        [weak, camera] {
            if (const std::shared_ptr<Structure> s = weak.lock())
                CameraEntity(s.get(), camera.entity).setGamma(1.0f);
        },
        camera.gamma != 1.0f));
    items.push_back(submenu("Gamma Correction…", std::move(gamma)));
    return items;
}

// ---------------------------------------------------------------------------------------------
// The rotation popup
// ---------------------------------------------------------------------------------------------

namespace {

// Edits a copy of the structure's rotation record and writes it back when a widget changed it.
void drawRotationPopup(MainFrameContext& context, Structure& structure, const std::weak_ptr<Structure>& weak)
{
    // The widgets edit this copy, so no lock is held while they are drawn or while a button opens
    // another dialog.
    Scene::SceneRotationComponent rotation;
    bool periodic = false;
    {
        std::shared_lock hold(structure.lock);
        rotation = getSceneRotation(structure);
        periodic = isValidPeriodicCell(structure);
    }
    bool changed = false;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float m = ImGui::CalcTextSize("m").x + 2.0f * style.FramePadding.x;
    // The popup sizes itself to its content: stretch columns need a width to share, so the
    // table is at least 14 "m" wide.
    const ImVec2 outer(std::max(ImGui::GetContentRegionAvail().x, 14.0f * m), 0.0f);
    // EndTable may be called only after BeginTable has answered true, hence the early return;
    // nothing has been edited at this point.
    if (!ImGui::BeginTable("##popUpRotationTable", 2, ImGuiTableFlags_NoSavedSettings | ImGuiTableFlags_NoBordersInBody,
                           outer))
        return;
    // For stretch columns the last number is a weight, not a width: 100 m against 200 m shares the
    // table 1 to 2, so 300 pixels split into about 100 and 200.
    ImGui::TableSetupColumn("##L", ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide, 100.0f * m);
    ImGui::TableSetupColumn("##R", ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide, 200.0f * m);

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Reference:");
    ImGui::TableNextColumn();
    const std::vector<std::string> references = rotationReferenceLabels(periodic);
    // The stored reference may still be 2 after the cell is gone. With two labels left this shows
    // index 1 instead of reading past the end.
    const std::size_t shown = std::min<std::size_t>(rotation.axes, references.size() - 1);
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##CoordSystem", references[shown].c_str())) {
        for (std::size_t i = 0; i < references.size(); ++i)
            if (ImGui::Selectable(references[i].c_str(), i == rotation.axes)) {
                // Selecting the entry that is already chosen also marks the record as changed; the
                // write-back then stores the same reference again.
                rotation.axes = clampRotationReference(static_cast<int>(i), periodic);
                changed = true;
            }
        ImGui::EndCombo();
    }

    const bool crystal = rotation.axes == 2;
    static constexpr const char* kCartesianLabels[3] = {"X-rotation:", "Y-rotation:", "Z-rotation:"};
    static constexpr const char* kCrystalLabels[3] = {"a-rotation:", "b-rotation:", "c-rotation:"};
    static constexpr const char* kSliderIds[3] = {"###xRotation", "###yRotation", "###zRotation"};
    for (int row = 0; row < 3; ++row) {
        // The X row edits slot 1 and the Y row slot 0. The same i must serve the checkbox, the
        // slider and the colour, or a row would switch one axis and set the speed of another.
        const int i = rotationAxisOfRow(row);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The compound assignment always calls the widget. Writing changed || Checkbox(...) would
        // skip drawing it once an earlier widget had reported a change.
        changed |= ImGui::Checkbox(crystal ? kCrystalLabels[row] : kCartesianLabels[row], &rotation.enabled[i]);
        ImGui::TableNextColumn();
        // Spreads the slots over the hue circle: slot 0 gets 0, slot 1 about 0.29 and slot 2 about
        // 0.57. So the Y row is red, the X row green and the Z row blue.
        const float h = 2.0f * static_cast<float>(i) / 7.0f;
        ImGui::PushStyleColor(ImGuiCol_FrameBg, static_cast<ImVec4>(ImColor::HSV(h, 0.5f, 0.5f)));
        ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, static_cast<ImVec4>(ImColor::HSV(h, 0.6f, 0.5f)));
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, static_cast<ImVec4>(ImColor::HSV(h, 0.7f, 0.5f)));
        ImGui::PushStyleColor(ImGuiCol_SliderGrab, static_cast<ImVec4>(ImColor::HSV(h, 0.9f, 0.9f)));
        ImGui::SetNextItemWidth(-1.0f);
        // The clamp flag also holds speeds typed in by hand to the range of -120 to 120 degrees
        // per second.
        changed |= ImGui::SliderFloat(kSliderIds[row], &rotation.speed[i], -120.0f, 120.0f, "%.1f deg/s",
                                      ImGuiSliderFlags_AlwaysClamp);
        // Must match the number of colours pushed above in the same pass.
        ImGui::PopStyleColor(4);
    }

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    changed |= ImGui::Checkbox("Pause", &rotation.paused);
    ImGui::TableNextColumn();
    if (ImGui::Button("Stop Rotation", ImVec2(-1.0f, 0.0f))) {
        // Resets the local copy only; the flag set next is what carries the stop into the
        // structure.
        stopRotation(rotation);
        changed = true;
    }

    ImGui::TableNextRow();
    // The first call enters the left column and leaves it blank, the second moves on to the right
    // one, so the button lines up under Stop Rotation.
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    if (ImGui::Button("Render Image Sequence…", ImVec2(-1.0f, 0.0f)))
        openRenderImageSequenceDialog(context, weak);
    ImGui::EndTable();

    if (changed) {
        // The exclusive lock can be taken because the shared one above ended with its block; a
        // std::shared_mutex cannot be upgraded in place. The record is fetched again instead of
        // keeping a reference across the unlocked drawing.
        std::unique_lock hold(structure.lock);
        getSceneRotation(structure) = rotation;
    }
}

// An icon button of the bar; its popup, when it has one, opens with its bottom-left corner at
// the button's top-left.
bool barButton(const char* icon, const char* id, const char* tooltip, float width, ImVec2& topLeft)
{
    const bool clicked = ImGui::Button(fmt::format("{:s}##{:s}", icon, id).c_str(), ImVec2(width, 0.0f));
    // Read directly after the button, since ImGui reports the rectangle of the last item. It is
    // filled in on every call, not just on a click, because an open popup needs its anchor on
    // later frames too.
    topLeft = ImGui::GetItemRectMin();
    hoverTooltip(tooltip);
    return clicked;
}

// When this answers true the caller must call EndPopup, and when it answers false it must not.
bool beginBarPopup(const char* id, ImVec2 anchor)
{
    if (!ImGui::IsPopupOpen(id))
        return false;
    // The pivot (0, 1) ties the popup's lower left corner to the anchor, so it opens upwards from
    // the bar. The position is applied only as the popup appears.
    ImGui::SetNextWindowPos(anchor, ImGuiCond_Appearing, ImVec2(0.0f, 1.0f));
    return ImGui::BeginPopup(id);
}

// The items come as a function so that a closed popup builds none. While it is open they are built
// anew on each draw, which keeps ticks and disabled states up to date.
void drawItemsPopup(const char* id, ImVec2 anchor, const std::function<std::vector<MenuItem>()>& items)
{
    if (!beginBarPopup(id, anchor))
        return;
    drawMenuItems(items());
    ImGui::EndPopup();
}

// ImGui derives the ID from the "###" part on. OpenPopup and BeginPopup have to see the same
// string at the same level of the ID stack, as they do in drawViewportContextMenus.
constexpr const char* kViewPopup = "###ViewportPopupView";
constexpr const char* kRotationPopup = "###ViewportPopupRotation";
constexpr const char* kFillPopup = "###ViewportPopupFill";
constexpr const char* kPerceptionPopup = "###ViewportPopupPerception";
constexpr const char* kNonPeriodic = "This structure is non-periodic.";

} // namespace

// ---------------------------------------------------------------------------------------------
// The bar
// ---------------------------------------------------------------------------------------------

void drawViewportContextMenus(MainFrameContext& context, ImGuiLayerSceneViewport& viewport, Vulkan::SceneViewEntry& entry)
{
    // This strong reference lives until the end of the function, so the structure cannot go away
    // under the popups, one of which works on it by reference.
    const std::shared_ptr<Structure> structure = entry.structure.lock();
    if (!structure)
        return;
    const std::weak_ptr<Structure> weak = structure;
    const ViewportBarInfo info = readViewportBar(*structure);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The wider horizontal padding applies to the buttons and to the measuring in fitBarInfo. It
    // is popped before the popups are drawn, so they keep the normal padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, style.FramePadding.y));
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + style.ItemSpacing.x, ImGui::GetCursorPosY() + 8.0f));
    const float width = 1.5f * viewport.toolButtonSize.x;
    // Each anchor is written by its button before the popups at the end read it. Buttons without a
    // popup share the last one.
    ImVec2 viewAt, rotationAt, fillAt, perceptionAt, unused;

    if (barButton(Icon::kVideoCamera, "ViewportBarView", "View", width, viewAt))
        ImGui::OpenPopup(kViewPopup);
    ImGui::SameLine();
    if (barButton(Icon::kRotate, "ViewportBarRotation", "Rotation", width, rotationAt))
        ImGui::OpenPopup(kRotationPopup);
    ImGui::SameLine();
    // Covers the fill, expand and reduce buttons. Their tooltip then gives the reason in place of
    // the name.
    ImGui::BeginDisabled(!info.periodic);
    if (barButton(Icon::kCube, "ViewportBarFill", info.periodic ? "Fill" : kNonPeriodic, width, fillAt))
        ImGui::OpenPopup(kFillPopup);
    ImGui::SameLine();
    if (barButton(Icon::kPlusCircle, "ViewportBarExpand", info.periodic ? "Expand Structure" : kNonPeriodic, width,
                  unused))
        postGrowWholeStructure(context, weak);
    ImGui::SameLine();
    if (barButton(Icon::kMinusCircle, "ViewportBarReduce", info.periodic ? "Reduce Structure" : kNonPeriodic, width,
                  unused))
        postReduceStructure(context, weak);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (barButton(Icon::kEye, "ViewportBarPerception", "Perception", width, perceptionAt))
        ImGui::OpenPopup(kPerceptionPopup);

    if (info.spaceGroupCode != 0) {
        // Has to come before the measuring, so that the available width is what remains to the
        // right of the last button.
        ImGui::SameLine();
        const float available = ImGui::GetContentRegionAvail().x;
        // A narrow view shortens the text before it drops it, never over the buttons.
        const BarInfoText text = fitBarInfo(info, available);
        if (!text.spaceGroup.empty()) {
            // With 400 available and a text of 250, the text moves 150 to the right and ends at
            // the edge. The lower bound of 0 keeps it from sliding back over the buttons.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, available - text.width));
            ImGui::AlignTextToFramePadding();
            drawDisabledText("SG:");
            ImGui::SameLine();
            ImGui::TextUnformatted(text.spaceGroup.c_str());
            if (!text.cell.empty()) {
                ImGui::SameLine();
                drawDisabledText("Cell:");
                ImGui::SameLine();
                ImGui::TextUnformatted(text.cell.c_str());
            }
        } else {
            // The SameLine above still waits for an item; this empty one takes it up, so whatever
            // is drawn next starts on a new line.
            ImGui::Dummy(ImVec2(0.0f, 0.0f));
        }
    }
    ImGui::PopStyleVar();

    drawItemsPopup(kViewPopup, viewAt, [&] { return viewPopupItems(context, entry); });
    // Drawn separately because its content is a table of widgets and not a list of menu items.
    if (beginBarPopup(kRotationPopup, rotationAt)) {
        drawRotationPopup(context, *structure, structure);
        ImGui::EndPopup();
    }
    drawItemsPopup(kFillPopup, fillAt, [&] { return fillPopupItems(context, entry); });
    drawItemsPopup(kPerceptionPopup, perceptionAt, [&] { return perceptionPopupItems(context, entry); });
}

} // namespace Tolmerand::UI
