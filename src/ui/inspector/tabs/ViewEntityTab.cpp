// Index: camera helpers (outline, field of view, moving the view, aspect) · the rows' drawings ·
// the tab's rows.
#include "ui/inspector/tabs/ViewEntityTab.h"

#include <algorithm>                           // std::clamp, std::max
#include <cmath>                               // std::isfinite
#include <fmt/format.h>                        // the aspect text
#include <imgui.h>                             // widgets
#include <imgui_internal.h>                    // GetActiveID (the aspect field being typed into)
#include <mutex>                               // std::unique_lock

#include "scene/Structure.h"                   // Structure
#include "scene/camera/CameraEntity.h"         // CameraEntity
#include "scene/camera/CameraMath.h"           // fovKeepingExtent, updateViewVector
#include "scene/camera/CameraOperations.h"     // fitViewportToAspect, setAspectClamped, setOutlineWidthClamped
#include "scene/contexts/SceneContext.h"       // redrawRequested
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "ui/core/Widgets.h"                        // inputVector3f, hoverTooltip, iconButtonWidth, parseFloat, formatRatio
#include "ui/properties/TextRow.h"             // makeNameRow, makeNoteRow
#include "ui/properties/TypedPropertyRow.h"    // the row classes

namespace Tolmerand::UI {

// ---------------------------------------------------------------------------------------------
// Camera helpers
// ---------------------------------------------------------------------------------------------

void setViewOutlineWidth(Structure& s, entt::entity camera, int width)
{
    // Limited as a signed number: a typed negative width means no outline, not the widest one.
    const auto limited = static_cast<std::uint32_t>(std::clamp(width, 0, 3));
    // The width and the colour are separate writes, so a change of width leaves the stored colour
    // alone, even at width 0. A typed 7 arrives here as 3 and a typed -2 as 0.
    CameraEntity(&s, camera).modify([&](Scene::CameraData& r) { setOutlineWidthClamped(r, limited); });
}

void setViewFieldOfView(Structure& s, entt::entity camera, float degrees)
{
    // A NaN slips through ordinary range comparisons, and this edit moves the eye as well as the
    // angle, so one bad number could spoil the position too. NaN and infinity therefore leave the
    // view as it was.
    if (!std::isfinite(degrees))
        return;
    const CameraEntity view(&s, camera);
    view.modify([&](Scene::CameraData& r) { fovKeepingExtent(r, degrees); });
    // Runs after modify has returned, not inside its callback: CameraEntity takes the camera's
    // mutex itself, and the matrices must be rebuilt from the finished angle and eye position.
    view.refresh();
}

void moveView(Structure& s, entt::entity camera, const std::array<float, 3>& position)
{
    const CameraEntity view(&s, camera);
    // All three points move inside one modify, so no reader that locks the record sees the eye
    // moved without its look-at point. With x = 1, look-at x = 4 and a requested x = 3, the delta
    // is 2 and the look-at becomes 6: the distance of 3, and with it the direction, is kept.
    view.modify([&](Scene::CameraData& r) {
        for (int i = 0; i < 3; ++i) {
            // Must be taken before the next statement overwrites the old position; afterwards the
            // delta would be 0 and the look-at point and the rotation centre would stay behind.
            const float delta = position[static_cast<std::size_t>(i)] - r.position[i];
            r.position[i] = position[static_cast<std::size_t>(i)];
            r.lookAt[i] += delta;
            r.rotationCenter[i] += delta;
        }
        // Derived from the points above, so it comes after the loop has moved all three axes.
        updateViewVector(r);
    });
    view.updateCamera();
}

std::string aspectText(float aspect)
{
    // An empty answer means that no ratio with a denominator up to 20 fits. The three decimals of
    // the fallback are for display only: drawFixedAspect parses the text only after an edit, so
    // this rounding does not creep into the stored aspect by itself.
    std::string text = formatRatio(aspect, 20);
    return text.empty() ? fmt::format("{:.3f}", aspect) : text;
}

bool parseAspectText(std::string_view text, float& ratio)
{
    // The first separator splits the text: "16/9" gives split = 2, the parts "16" and "9", and
    // 1.7778. Without a separator the whole text is read as one number.
    const std::size_t split = text.find_first_of(":/");
    if (split == std::string_view::npos)
        return parseFloat(text, ratio);
    float numerator = 0.0f;
    float denominator = 0.0f;
    // The zero test comes last because the denominator is known only once both parts have been
    // read. On this failure ratio keeps the caller's value.
    if (!parseFloat(text.substr(0, split), numerator) || !parseFloat(text.substr(split + 1), denominator) ||
        denominator == 0.0f)
        return false;
    // Two finite parts can still overflow when divided, for example a huge numerator by a tiny
    // denominator, hence the check on the result. The sign is not checked here; callers reject
    // ratios that are not positive.
    ratio = numerator / denominator;
    return std::isfinite(ratio);
}

void applyAspectRatio(Structure& s, entt::entity camera, float ratio)
{
    // Written as a negated comparison because every comparison with NaN is false: this form
    // rejects NaN along with zero and negatives, where "ratio <= 0" would let it pass. Infinity
    // needs the second test.
    if (!(ratio > 0.0f) || !std::isfinite(ratio))
        return;
    // Limited before the viewport follows it, so that the viewport and the stored aspect agree.
    const float limited = std::clamp(ratio, 0.1f, 10.0f);
    const CameraEntity view(&s, camera);
    // Viewport and aspect change under one lock and from the same limited number: a ratio of 25
    // fits the viewport to 10 and stores 10.
    view.modify([&](Scene::CameraData& r) {
        fitViewportToAspect(r, limited);
        setAspectClamped(r, limited);
    });
    // Follows the modify so that the camera is updated from the new viewport and aspect together,
    // and because the camera's mutex must be free again by then.
    view.updateCamera();
}

// Serves as the commit callback of the gamma, position and aspect rows. It takes the structure
// lock, so it must not be called from code that already holds it.
void requestViewRedraw(Structure& s)
{
    std::unique_lock hold(s.lock);
    getSceneContext(s).redrawRequested = 1;
}

// ---------------------------------------------------------------------------------------------
// Row drawings
// ---------------------------------------------------------------------------------------------

namespace {

using Entity = entt::entity;

// One entry of a combo: the stored number is kept beside the label, so entries can be reordered
// without changing what a saved view means.
struct Choice {
    const char* label;
    std::int32_t value;
    const char* tooltip;
};

// Listed in display order, not by value: the second entry stores 4 and the last stores 16, so an
// index must not be used as the filter number. The first entry is also the label shown for an
// unlisted value.
constexpr Choice kColorFilters[12] = {
    {"Normal Vision", 0, "No color vision deficiency simulation. (Default)"},
    {"Protanomaly Simulation", 4, "Simulates an insensitivity to red."},
    {"Protanopia Simulation", 3, "Simulates a complete insensitivity to red."},
    {"Deuteranomaly Simulation", 2, "Simulates an insensitivity to green."},
    {"Deuteranopia Simulation", 1, "Simulates a complete insensitivity to green."},
    {"Tritanomaly Simulation", 6, "Simulates an insensitivity to blue."},
    {"Tritanopia Simulation", 5, "Simulates a complete insensitivity to blue."},
    {"Achromatopsia Simulation", 7, "Simulates a complete color deficiency."},
    {"ACES Tone Map (Narkowicz 2015)", 8, "Simulates a ACES filmic tone mapping."},
    {"Filmic Tone Map (Hable 2010)", 9, "Simulates a filmic tone mapping."},
    {"Tanh-based Tone Map (Xor 2023)", 10, "Simulates a darker tanh-based tone mapping."},
    {"Negative Colors", 16, "Inverts all the colors."},
};

constexpr Choice kProjections[2] = {
    {"Orthographic", 0, "Displays objects with uniform scale and parallel lines, ignoring depth distortion. (Default)"},
    {"Perspective", 1, "Simulates depth by scaling objects with distance and converging lines toward vanishing points."},
};

// Leaves room for the icon button at the right end of the row. The available width is measured
// from the cursor, so call it directly before the widget; after a checkbox and SameLine it already
// excludes the checkbox.
float valueWidth() { return ImGui::GetContentRegionAvail().x - iconButtonWidth(); }

// A combo over `choices` on `current` (the first entry's label for a value not listed); answers
// the chosen value, or `current` when nothing was chosen.
template <std::size_t N>
std::int32_t drawChoiceCombo(const char* id, const Choice (&choices)[N], std::int32_t current)
{
    // Index 0 is the fallback for a value that matches no entry.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (choices[i].value == current)
            shown = i;
    // Starts as the stored value, not as the shown entry's: an unlisted 12 is displayed with the
    // first label but comes back as 12, so merely drawing the combo doesn't overwrite it.
    std::int32_t chosen = current;
    ImGui::SetNextItemWidth(valueWidth());
    // EndCombo belongs inside this block: ImGui allows it only when BeginCombo has returned true.
    if (ImGui::BeginCombo(id, choices[shown].label)) {
        for (std::size_t i = 0; i < N; ++i) {
            if (ImGui::Selectable(choices[i].label, i == shown))
                chosen = choices[i].value;
            hoverTooltip(choices[i].tooltip);
            if (i == shown)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return chosen;
}

// Colour and width are copied under one lock, so a snapshot can't mix the colour of one edit with
// the width of another.
OutlineValue readOutline(Structure& s, Entity e)
{
    OutlineValue v;
    CameraEntity(&s, e).withLockedData([&](const Scene::CameraData& r) {
        v.color = ColorRgb{r.outlineColor[0], r.outlineColor[1], r.outlineColor[2]};
        v.width = static_cast<std::int32_t>(r.outlineWidth);
        return true;
    });
    return v;
}

void writeOutlineColor(Structure& s, Entity e, const ColorRgb& c)
{
    CameraEntity(&s, e).modify([&](Scene::CameraData& r) {
        r.outlineColor[0] = c.r;
        r.outlineColor[1] = c.g;
        r.outlineColor[2] = c.b;
    });
}

void drawOutline(TypedPropertyRow<OutlineValue>* row, Structure& s, Entity e)
{
    const OutlineValue current = readOutline(s, e);
    const float square = ImGui::GetFrameHeight();
    // The slider takes what is left after the colour square, the gap and the icon button: with 300
    // available, a square of 20, a gap of 4 and a button of 24 it is 252 wide.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - square - ImGui::GetStyle().ItemInnerSpacing.x -
                            iconButtonWidth());
    int width = current.width;
    // Ctrl+click turns an ImGui slider into a text field whose number may lie outside 0..3, which
    // is why the value goes through setViewOutlineWidth and not straight into the record.
    if (ImGui::SliderInt("##outlineWidth", &width, 0, 3, "%d px")) {
        setViewOutlineWidth(s, e, width);
        row->modified = row->edited = true;
    }
    hoverTooltip("Sets the width of the contour lines in pixels.");
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    // Tests the width read at the start of this frame, so the colour square appears or disappears
    // one frame after the slider crosses 0. The colour itself stays stored while hidden.
    if (current.width < 1) {
        ImGui::Dummy(ImVec2(square, square));   // keeps the button's place
        return;
    }
    float rgb[3] = {current.color.r, current.color.g, current.color.b};
    // Without inputs only the square remains, one frame height wide, which matches the space
    // reserved for it above; a click on it opens the picker.
    if (ImGui::ColorEdit3("##outlineColor", rgb,
                          ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview)) {
        writeOutlineColor(s, e, ColorRgb{rgb[0], rgb[1], rgb[2]});
        row->modified = row->edited = true;
    }
    hoverTooltip("Sets the outline color. Black provides the best contrast for an illustrative look.");
}

// Any stored value other than 1 counts as not perspective, the same reading as in the Projection
// row.
bool isPerspective(Structure& s, Entity e) { return CameraEntity(&s, e).getProjectionType() == 1; }

float readFieldOfView(Structure& s, Entity e)
{
    return CameraEntity(&s, e).queryFloat([](const Scene::CameraData& r) { return r.fieldOfView; });
}

void drawFieldOfView(TypedPropertyRow<float>* row, Structure& s, Entity e)
{
    // The stored full opening angle, shown and edited as it is.
    float degrees = readFieldOfView(s, e);
    ImGui::SetNextItemWidth(valueWidth());
    // The row's visibility is set by its commit callback, separately from this drawing, so the
    // slider is also disabled here in case it is drawn while the projection is not perspective.
    ImGui::BeginDisabled(!isPerspective(s, e));
    const bool changed = ImGui::SliderFloat("##FOV", &degrees, 10.0f, 90.0f, "%.1f\xC2\xB0");
    ImGui::EndDisabled();
    hoverTooltip(row->description);
    if (changed) {
        setViewFieldOfView(s, e, degrees);
        row->modified = row->edited = true;
    }
}

std::array<float, 3> readPosition(Structure& s, Entity e) { return CameraEntity(&s, e).getPosition(); }

// Draws a checkbox for the fixed flag and a text field for the ratio. `edit` must outlive the
// frame, since it carries half-typed text such as "16:" from one frame to the next.
void drawFixedAspect(TypedPropertyRow<OptionalValue<float>>* row, Structure& s, Entity e, std::string& edit)
{
    const CameraEntity view(&s, e);
    bool fixed = view.hasFixedAspectRatio();
    if (ImGui::Checkbox("##hasFixedAspect", &fixed)) {
        // Written at once; the same local then enables or disables the text field below, so the
        // field follows the tick within this frame.
        view.setFixedAspect(fixed);
        row->modified = row->edited = true;
    }
    hoverTooltip(row->description);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(valueWidth());
    const float stored = view.getAspect();
    // The text comes from the model every frame, except while the user types into it.
    const bool active = ImGui::GetActiveID() == ImGui::GetCurrentWindow()->GetIDNoKeepAlive("###aspect");
    // The ID tested above must stay that of the InputText below. In the frame in which the field
    // is left by Enter it is still active at this point, so the typed text is not replaced by the
    // model's before it is parsed.
    if (!active)
        edit = aspectText(stored);
    char buffer[32] = {};
    // string::copy adds no terminator; the zeroed buffer and the limit of 31 characters supply it.
    edit.copy(buffer, sizeof buffer - 1);
    ImGui::BeginDisabled(!fixed);
    // Blanks are filtered while typing, so "16 : 9" arrives as "16:9". The return value is not
    // used, because leaving the field by other means than Enter should count as well.
    ImGui::InputText("###aspect", buffer, sizeof buffer,
                     ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CharsNoBlank);
    // Asks about the last submitted item, so it has to come before anything else is drawn. It is
    // true only for the frame in which the field is left after an edit.
    const bool left = ImGui::IsItemDeactivatedAfterEdit();
    ImGui::EndDisabled();
    hoverTooltip("Sets the fixed aspect ratio. Supports standard decimals\nor exact fractions like '16/9' or '16:10'.");
    edit = buffer;
    float ratio = 0.0f;
    // Unreadable text, zero and negatives are dropped without a message: the field is inactive in
    // the next frame and shows the model's aspect again. An unchanged ratio is not written, so the
    // row isn't marked as edited for nothing.
    if (left && parseAspectText(edit, ratio) && ratio > 0.0f && ratio != stored) {
        applyAspectRatio(s, e, ratio);
        row->modified = row->edited = true;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab
// ---------------------------------------------------------------------------------------------

ViewEntityTab::ViewEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 18, "ViewEntityTab"), context(context)
{
    listTitle = "List of Views";
    hasList = true;

    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Perception");
    using OutlineBase = TypedPropertyRow<OutlineValue>;
    // The callbacks of this and the following rows come in the order snapshot, draw, commit,
    // restore. They receive the structure and the camera on each call and so hold no view
    // themselves. Drawing already writes to the camera, which leaves the commit empty here.
    addRow(std::make_unique<OutlineRow>(
        "Outline", "objOutline", [](OutlineBase* row, Structure& s, Entity e) { row->snapshot = readOutline(s, e); },
        drawOutline, [](OutlineBase*, Structure&, Entity) {},
        [](OutlineBase* row, Structure& s, Entity e) {
            // Both halves are restored, whichever was edited, because the snapshot covers width
            // and colour together. Restoring sets `edited` but, unlike drawing, not `modified`.
            setViewOutlineWidth(s, e, row->snapshot.width);
            writeOutlineColor(s, e, row->snapshot.color);
            row->edited = true;
        },
        "Enhances perception by drawing outlines around distinct, non-intersecting objects.", "inputOutline"));
    using IntBase = TypedPropertyRow<std::int32_t>;
    addRow(std::make_unique<IntRow>(
        "Simulation", "objCVD",
        [](IntBase* row, Structure& s, Entity e) { row->snapshot = CameraEntity(&s, e).getColorFilter(); },
        [](IntBase* row, Structure& s, Entity e) {
            const CameraEntity view(&s, e);
            const std::int32_t current = view.getColorFilter();
            const std::int32_t chosen = drawChoiceCombo("##cvdType", kColorFilters, current);
            // drawChoiceCombo answers `current` in frames without a choice, so this test keeps the
            // row from writing and marking itself as edited on every frame.
            if (chosen != current) {
                view.setColorFilter(chosen);
                row->modified = row->edited = true;
            }
        },
        [](IntBase*, Structure&, Entity) {},
        [](IntBase* row, Structure& s, Entity e) {
            CameraEntity(&s, e).setColorFilter(row->snapshot);
            row->edited = true;
        },
        "Simulation of a color vision deficiency (CVD).", "inputCVD"));
    using FloatBase = TypedPropertyRow<float>;
    const auto gamma = [](Structure& s, Entity e) {
        return CameraEntity(&s, e).queryFloat([](const Scene::CameraData& r) { return r.gamma; });
    };
    // The generic first parameter lets one lambda serve rows of different value types: float,
    // vector and optional float.
    const auto redraw = [](auto*, Structure& s, Entity) { requestViewRedraw(s); };
    addRow(std::make_unique<FloatRow>(
        "Gamma", "objGamma", [gamma](FloatBase* row, Structure& s, Entity e) { row->snapshot = gamma(s, e); },
        [gamma](FloatBase* row, Structure& s, Entity e) {
            float value = gamma(s, e);
            ImGui::SetNextItemWidth(valueWidth());
            if (ImGui::SliderFloat("##gamma", &value, 0.5f, 2.0f, "%.2f")) {
                CameraEntity(&s, e).setGamma(value);
                row->modified = row->edited = true;
            }
        },
        redraw,
        [](FloatBase* row, Structure& s, Entity e) {
            CameraEntity(&s, e).setGamma(row->snapshot);
            row->edited = true;
        },
        "The intensity of the gamma correction.", "inputGamma"));

    addSection("Properties");
    addRow(std::make_unique<IntRow>(
        "Projection", "objProjection",
        [](IntBase* row, Structure& s, Entity e) { row->snapshot = CameraEntity(&s, e).getProjectionType(); },
        [](IntBase* row, Structure& s, Entity e) {
            const CameraEntity view(&s, e);
            // Folds any other stored number to 0 so that the combo and the comparison below agree.
            // The snapshot above keeps the number as stored, so a restore brings back exactly
            // that.
            const std::int32_t current = view.getProjectionType() == 1 ? 1 : 0;
            const std::int32_t chosen = drawChoiceCombo("##projectionType", kProjections, current);
            if (chosen != current) {
                view.setProjectionType(chosen);
                row->modified = row->edited = true;
            }
        },
        [](IntBase*, Structure&, Entity) {},
        [](IntBase* row, Structure& s, Entity e) {
            CameraEntity(&s, e).setProjectionType(row->snapshot);
            row->edited = true;
        },
        "Sets the projection type of the view.", "inputProjectionType"));
    // Held in a variable because a flag has to be set on the row before addRow takes ownership;
    // after the move the pointer is empty.
    auto fieldOfView = std::make_unique<FloatRow>(
        "Field of View", "objFOV", [](FloatBase* row, Structure& s, Entity e) { row->snapshot = readFieldOfView(s, e); },
        drawFieldOfView,
        [](FloatBase* row, Structure& s, Entity e) {
            row->shown = isPerspective(s, e);   // the row appears with the perspective projection
        },
        [](FloatBase* row, Structure& s, Entity e) {
            // Uses the same path as the slider, so the eye is moved for the old angle too and the
            // visible extent is kept.
            setViewFieldOfView(s, e, row->snapshot);
            row->edited = true;
        },
        "Controls the angular width of the visible scene, influencing depth perception through scaling and spatial "
        "relationships.",
        "inputFOV");
    fieldOfView->commitsEveryFrame = true;   // the commit follows the projection
    addRow(std::move(fieldOfView));
    using VecBase = TypedPropertyRow<Vec3fValue>;
    addRow(std::make_unique<Vec3Row>(
        "Position", "objPosition", [](VecBase* row, Structure& s, Entity e) { row->snapshot = readPosition(s, e); },
        [](VecBase* row, Structure& s, Entity e) {
            // Starts from the current position, so an axis the user leaves alone yields a delta of
            // 0 in moveView and only the edited one shifts the view.
            std::array<float, 3> p = readPosition(s, e);
            if (inputVector3f("viewPosition", p.data(), "%.3f", valueWidth(), "The spatial X position of the view.",
                              "The spatial Y position of the view.", "The spatial Z position of the view.")) {
                moveView(s, e, p);
                row->modified = row->edited = true;
            }
        },
        redraw,
        [](VecBase* row, Structure& s, Entity e) {
            moveView(s, e, row->snapshot);   // the look-at and the rotation centre come back as well
            row->edited = true;
        },
        "The spatial position of the view.", "inputPosition"));
    using AspectBase = TypedPropertyRow<OptionalValue<float>>;
    // Shared, not local: the draw callback runs long after this constructor has returned and needs
    // the same text in every frame.
    auto edit = std::make_shared<std::string>();
    addRow(std::make_unique<OptionalFloatRow>(
        "Fix Aspect", "objAspect",
        [](AspectBase* row, Structure& s, Entity e) {
            const CameraEntity view(&s, e);
            // The aspect is recorded even when it is not fixed; `present` carries the checkbox.
            row->snapshot = {view.getAspect(), view.hasFixedAspectRatio()};
        },
        [edit](AspectBase* row, Structure& s, Entity e) { drawFixedAspect(row, s, e, *edit); }, redraw,
        [](AspectBase* row, Structure& s, Entity e) {
            if (row->snapshot.value > 0.0f)
                applyAspectRatio(s, e, row->snapshot.value);
            // Outside the condition above and last, so the checkbox returns to its old state even
            // when the recorded aspect was not positive and is skipped.
            CameraEntity(&s, e).setFixedAspect(row->snapshot.present);
            row->edited = true;
        },
        "Forces the viewport to maintain a specific aspect ratio.\nResizing the window will add letterboxing to "
        "preserve these proportions.",
        "inputAspect"));
}

} // namespace Tolmerand::UI
