/*
 * Turns a typed or preset direction into a camera rotation and posts it for the structure that was
 * active when the dialog was initialised. The pure functions at the top do the maths: Cartesian
 * input builds its own frame, while crystal directions and plane normals need the cell matrices
 * and give no rotation without them. Drawing edits only the method and the three components. Apply
 * and OK share one handler, which computes the rotation under the structure's shared lock and
 * posts it after letting go.
 */
#include "ui/mainframe/dialogs/SetViewDirectionDialog.h"

#include <cmath>          // std::isfinite, std::fabs, std::round
#include <shared_mutex>   // std::shared_lock

#include <imgui.h>   // widgets

#include "actions/events/CameraEvents.h"          // ViewAlongAxisEvent
#include "documents/DocumentList.h"           // activeStructure
#include "kernel/crystal/CellParameters.h"        // CellMatrices
#include "scene/Structure.h"                      // Structure
#include "scene/camera/CameraMath.h"              // viewRotationForDirection, viewRotationForPlane
#include "scene/contexts/StructureContexts.h"     // getUnitCellContext
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/core/Widgets.h"                           // hoverTooltip
#include "imgui_ext/TextHeadings.h"            // drawText
#include "ui/mainframe/Icons.h"                   // kCheckCircle
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/MenuPosters.h"             // postViewAlongAxis
#include "ui/mainframe/dialogs/DialogSupport.h"   // configureDialog, periodicCell

namespace Tolmerand::UI {

namespace {

Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Unit length; left as it is when its squared length is below 1e-8.
Vec3f normalised(const Vec3f& v)
{
    const float squared = dot(v, v);
    // The limit corresponds to a length of 1e-4 and avoids dividing by almost zero, so callers can
    // get back a vector that is not of unit length.
    if (squared < 1e-8f)
        return v;
    const float length = std::sqrt(squared);
    return {v.x / length, v.y / length, v.z / length};
}

constexpr const char* kCellOnly = "Only available for periodic structures (unit cell required).";

// An entry with null text is drawn as a separator, and its direction is unused.
struct Preset {
    const char* text;
    float direction[3];
};
constexpr Preset kPresets[] = {
    {"  1  0  0", {1, 0, 0}},  {" -1  0  0", {-1, 0, 0}}, {"  0  1  0", {0, 1, 0}},  {"  0 -1  0", {0, -1, 0}},
    {"  0  0  1", {0, 0, 1}},  {"  0  0 -1", {0, 0, -1}}, {nullptr, {}},            {"  1  1  0", {1, 1, 0}},
    {"  1  0  1", {1, 0, 1}},  {"  0  1  1", {0, 1, 1}},  {nullptr, {}},            {"  1  1  1", {1, 1, 1}},
    {" -1  1  1", {-1, 1, 1}}, {"  1 -1  1", {1, -1, 1}}, {"  1  1 -1", {1, 1, -1}},
};

} // namespace

// Takes the part of the x axis perpendicular to d as u, then completes the frame with v. For d =
// (0, 0, 1), f is 0, u is (1, 0, 0) and v is (0, 1, 0), which is the identity.
Mat3f viewRotationFromDirection(Vec3f direction)
{
    const Vec3f d = normalised(direction);
    const float f = dot(d, {1.0f, 0.0f, 0.0f});
    Vec3f u;
    // Close to ±x the perpendicular part of x vanishes, so another axis is needed. For d = (1, 0,
    // 0) the cross product gives u = (0, 0, -1), and v comes out as (0, 1, 0).
    if (std::fabs(std::fabs(f) - 1.0f) < 1e-4f)
        u = normalised(cross(d, {0.0f, -1.0f, 0.0f}));
    else
        u = normalised({1.0f - f * d.x, -f * d.y, -f * d.z});
    // The order d × u makes u, v, d right-handed; swapping the operands would mirror the view.
    Vec3f v = cross(d, u);
    if (dot(v, v) >= 1e-8f)
        v = normalised(v);
    return mat3fFromColumns(u, v, d);
}

// Element (r, c) lands at 3r + c, so row 1, column 2 goes to index 5.
std::array<float, 9> rotationRows(const Mat3f& rotation)
{
    std::array<float, 9> rows{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[static_cast<std::size_t>(3 * r + c)] = rotation.at(r, c);
    return rows;
}

std::optional<Mat3f> viewDirectionRotation(DirectionMethod method, Vec3f d, const CellMatrices* cell)
{
    // Cleaning comes before the length test, because a NaN would make that comparison false and
    // pass through. An input of (infinity, 0, 0) becomes zero and then the default direction.
    for (float* component : {&d.x, &d.y, &d.z})
        if (!std::isfinite(*component))
            *component = 0.0f;
    if (dot(d, d) < 1e-6f)
        d = {0.0f, 0.0f, 1.0f};
    switch (method) {
    case DirectionMethod::Cartesian:
        return viewRotationFromDirection(d);
    case DirectionMethod::CrystalDirection:
        if (cell == nullptr)
            return std::nullopt;
        return viewRotationForDirection(*cell, d);
    case DirectionMethod::PlaneNormal:
        if (cell == nullptr)
            return std::nullopt;
        // Plane indices are whole numbers, so (1.4, 0, 0.6) is treated as (1 0 1).
        return viewRotationForPlane(*cell, std::round(d.x), std::round(d.y), std::round(d.z));
    }
    return std::nullopt;
}

SetViewDirectionDialog::SetViewDirectionDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::SetViewDirection)), context(frame)
{
    configureDialog(*this, "Set View Direction", "###SetViewDirection", 550.0f, 5.0f, " OK");
    showThird = true;
    thirdText = iconText(Icon::kCheckCircle, " Apply");
    // Structure and starting method are set at initialisation: crystal directions when there is a
    // periodic cell, Cartesian otherwise.
    onInit = [this] {
        structure = context.actions.documents.activeStructure();
        if (const std::shared_ptr<Structure> s = structure.lock())
            directionMethod = periodicCell(*s) ? DirectionMethod::CrystalDirection : DirectionMethod::Cartesian;
    };
    onContent = [this] { drawBody(); };
    onThird = [this] { apply(); };
    onOk = [this] { apply(); };
}

void SetViewDirectionDialog::drawBody()
{
    const std::shared_ptr<Structure> s = structure.lock();
    if (!s) {
        done = true;
        return;
    }
    const bool periodic = periodicCell(*s);
    // When no table was begun, returning here also skips EndTable, which must be called only for a
    // table that was begun.
    if (!beginMethodTable("Method", 0.6f, "Direction", 0.4f, "Method"))
        return;
    static constexpr const char* kMethods[3] = {"Cartesian Coordinates (x, y, z)", "Crystal Directions [u, v, w]",
                                                "Plane Normals (h, k, l)"};
    // The loop index is the DirectionMethod value, so the texts must stay in enum order. Both
    // lattice methods are disabled without a periodic cell.
    for (int m = 0; m < 3; ++m) {
        ImGui::BeginDisabled(m > 0 && !periodic);
        if (ImGui::RadioButton(kMethods[m], static_cast<int>(directionMethod) == m))
            directionMethod = static_cast<DirectionMethod>(m);
        ImGui::EndDisabled();
        if (m > 0)
            hoverTooltip(kCellOnly);
    }
    ImGui::TableSetColumnIndex(1);
    drawText("Direction");
    // Rows follow the method and columns the component. The radio buttons were handled above, so a
    // new method shows its own labels in the same frame.
    static constexpr const char* kLabels[3][3] = {{"x:", "y:", "z:"}, {"u:", "v:", "w:"}, {"h:", "k:", "l:"}};
    coordinateTable(kLabels[static_cast<int>(directionMethod)], nullptr, direction,
                    directionMethod == DirectionMethod::PlaneNormal ? "%.0f" : "%.3f");
    ImGui::Spacing();
    if (ImGui::Button("Presets...", ImVec2(-1.0f, 0.0f))) {
        // The last item is still the button, so its rectangle places the popup directly beneath
        // it, aligned to its left edge.
        ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y));
        ImGui::OpenPopup("##PresetsPopup");
    }
    if (ImGui::BeginPopup("##PresetsPopup")) {
        for (const Preset& preset : kPresets) {
            if (preset.text == nullptr) {
                ImGui::Separator();
                continue;
            }
            // A preset only fills the fields; the camera turns when Apply or OK is pressed.
            if (ImGui::Selectable(preset.text))
                for (int i = 0; i < 3; ++i)
                    direction[i] = preset.direction[i];
        }
        ImGui::EndPopup();
    }
    ImGui::EndTable();
}

void SetViewDirectionDialog::apply()
{
    const std::shared_ptr<Structure> s = structure.lock();
    if (!s)
        return;
    std::optional<Mat3f> rotation;
    {
        // The cell pointer is used only while this lock is held. The rotation is returned by
        // value, so it can be used after the block.
        std::shared_lock hold(s->lock);
        const Scene::UnitCellContext* cell = isValidPeriodicCell(*s) ? getUnitCellContext(*s) : nullptr;
        rotation = viewDirectionRotation(directionMethod, {direction[0], direction[1], direction[2]},
                                         cell != nullptr ? &cell->cellMatrices : nullptr);
    }
    // A lattice method without a cell ends here, leaving the camera as it is.
    if (!rotation)
        return;
    // The view listener records the camera step itself, after the turn: one step per Apply.
    ViewAlongAxisEvent event;
    event.structure = structure;
    event.camera = kNullCameraEntity;
    const std::array<float, 9> rows = rotationRows(*rotation);
    for (std::size_t i = 0; i < rows.size(); ++i)
        event.rotation[i] = rows[i];
    postViewAlongAxis(context, std::move(event));
}

ImGuiLayer* openSetViewDirectionDialog(MainFrameContext& context)
{
    // The factory passes no structure, since the initialisation callback picks it up.
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::SetViewDirection), [&](ImGuiLayerStack& stack) {
        return std::make_unique<SetViewDirectionDialog>(&stack, context);
    });
}

} // namespace Tolmerand::UI
