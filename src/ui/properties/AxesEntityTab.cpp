/*
 * Builds the rows that show and edit a set of reference axes. Each style row is made of callbacks
 * that take a snapshot, draw the widget, commit a change and revert to the snapshot. They reach
 * the axes through readAxes and writeAxes, which hold the structure lock for one access and do
 * nothing to an entity that is no longer valid. A commit then asks for an update with flag 1
 * (sizes) or 2 (system, colours, options); the position row asks while drawing, and its commit
 * turns a pending 1 into a pool re-sort.
 */
#include "ui/properties/AxesEntityTab.h"

#include <algorithm>                         // std::clamp, std::max
#include <imgui.h>                           // widgets
#include <mutex>                             // std::unique_lock
#include <shared_mutex>                      // std::shared_lock

#include "crystal/ReferenceAxesCommand.h"    // ReferenceAxesCommand
#include "scene/Components.h"                // UnionStyleComponent
#include "scene/KindComponents.h"            // the axes' components
#include "scene/PoolResortCommands.h"        // requestPoolResort
#include "scene/Structure.h"                 // Structure
#include "scene/axes/AxesEntity.h"           // AxesEntity
#include "ui/core/Widgets.h"                      // axisMarker, hoverTooltip, iconButtonWidth, measureText
#include "ui/properties/PropertyContext.h"   // hasPeriodicCell
#include "ui/properties/TextRow.h"           // makeNameRow, makeNoteRow
#include "ui/properties/TypedPropertyRow.h"  // the row classes

namespace Tolmerand::UI {

const AxesColorPreset kAxesColorPresets[4] = {
    {"RGB (Default)", {ColorRgba{1, 0, 0, 1}, ColorRgba{0, 1, 0, 1}, ColorRgba{0, 0, 1, 1}}},
    {"Black", {ColorRgba{0, 0, 0, 1}, ColorRgba{0, 0, 0, 1}, ColorRgba{0, 0, 0, 1}}},
    {"Gray", {ColorRgba{0.5f, 0.5f, 0.5f, 1}, ColorRgba{0.5f, 0.5f, 0.5f, 1}, ColorRgba{0.5f, 0.5f, 0.5f, 1}}},
    {"White", {ColorRgba{1, 1, 1, 1}, ColorRgba{1, 1, 1, 1}, ColorRgba{1, 1, 1, 1}}},
};

namespace {

using Entity = entt::entity;

// Reads the registry, so the caller must already hold the structure lock. Null is tested first and
// never reaches valid.
bool live(const Structure& s, Entity e) { return e != entt::null && s.registry.valid(e); }

// fn runs inside the shared hold and its result is returned as a T by value, so nothing should
// point into a component once the lock is released. A null or destroyed entity yields the
// fallback.
template <typename T, typename Fn>
T readAxes(Structure& s, Entity e, T fallback, Fn&& fn)
{
    std::shared_lock hold(s.lock);
    return live(s, e) ? fn(AxesEntity(&s, e)) : fallback;
}

// fn runs inside the exclusive hold, so it must work through the handle it is given and not call
// readAxes, writeAxes or their wrappers, which would ask for the same lock again. For a null or
// destroyed entity fn is not called and the caller is not told.
template <typename Fn>
void writeAxes(Structure& s, Entity e, Fn&& fn)
{
    std::unique_lock hold(s.lock);
    if (live(s, e)) {
        AxesEntity a(&s, e);
        fn(a);
    }
}

// Takes its own exclusive hold, so call it after a write has returned and not from within a
// writeAxes callback.
void requestAxesUpdate(Structure& s, Entity e, std::int32_t flags)
{
    writeAxes(s, e, [flags](AxesEntity& a) { a.requestUpdate(flags); });
}

// For changes made in a widget. The revert callbacks set edited alone and leave modified as it is.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

// There are two fallbacks: a dead entity gives a value-initialised AxesColors, while live axes
// without a colour component give the colours of a default-constructed component. The colours are
// copied out before the hold ends.
std::array<ColorRgba, 3> colorsOf(Structure& s, Entity e)
{
    return readAxes(s, e, AxesColors{}, [](const AxesEntity& a) {
        const auto* c = a.structure->registry.try_get<Scene::AxesColorComponent>(a.entity);
        const Scene::AxesColorComponent fallback;
        const Scene::AxesColorComponent& colors = c ? *c : fallback;
        return AxesColors{colors.colors[0], colors.colors[1], colors.colors[2]};
    });
}

std::uint8_t systemOf(Structure& s, Entity e)
{
    return readAxes(s, e, std::uint8_t{0}, [](const AxesEntity& a) { return a.getAxesType(); });
}

void setSystem(Structure& s, Entity e, std::uint8_t system)
{
    writeAxes(s, e, [system](AxesEntity& a) { a.setAxesType(system); });
}

// Axes without a style component read as 0, which the combo shows as "Show All Axes".
std::int32_t optionsOf(Structure& s, Entity e)
{
    return readAxes(s, e, 0, [](const AxesEntity& a) {
        const auto* style = a.structure->registry.try_get<Scene::UnionStyleComponent>(a.entity);
        return style ? style->style : 0;
    });
}

// The numbering of which must match writeAxesSize: 0 length, 1 width, anything else arrow size.
float sizeOf(Structure& s, Entity e, int which)
{
    return readAxes(s, e, 0.0f, [which](const AxesEntity& a) {
        const Scene::AxesStyleComponent& style = a.getAxesStyle();
        return which == 0 ? style.length : which == 1 ? style.width : style.arrowSize;
    });
}

// The row's lambdas outlive this call and keep sliderId and format as bare pointers, so callers
// must pass strings that live as long as the row, as literals do.
std::unique_ptr<PropertyRow> sizeRow(const char* label, const char* objectId, const char* description,
                                     const char* inputId, const char* sliderId, int which, float low, float high,
                                     const char* format)
{
    using Base = TypedPropertyRow<float>;
    return std::make_unique<FloatRow>(
        label, objectId, [which](Base* row, Structure& s, Entity e) { row->snapshot = sizeOf(s, e, which); },
        [=](Base* row, Structure& s, Entity e) {
            // The slider works on a local copy read anew on each draw, so no lock is held while
            // ImGui runs and the axes are written only when the value changes.
            float value = sizeOf(s, e, which);
            if (ImGui::SliderFloat(sliderId, &value, low, high, format)) {
                writeAxesSize(s, e, which, value);
                markChanged(row);
            }
        },
        [](Base*, Structure& s, Entity e) { requestAxesUpdate(s, e, 1); },
        [which](Base* row, Structure& s, Entity e) {
            writeAxesSize(s, e, which, row->snapshot);
            row->edited = true;
        },
        description, inputId);
}

} // namespace

void writeAxesColors(Structure& structure, entt::entity axes, const std::array<ColorRgba, 3>& colors)
{
    writeAxes(structure, axes, [&](AxesEntity& a) {
        // Axes that have no colour component yet get one here, so even a revert can add it.
        auto& c = a.structure->registry.get_or_emplace<Scene::AxesColorComponent>(a.entity);
        for (int i = 0; i < 3; ++i)
            c.colors[i] = colors[static_cast<std::size_t>(i)];
    });
}

void writeAxesSize(Structure& structure, entt::entity axes, int which, float value)
{
    writeAxes(structure, axes, [which, value](AxesEntity& a) {
        if (which == 0)
            a.setLength(value);
        else if (which == 1)
            a.setWidth(value);
        else
            a.setArrowSize(value);
    });
}

void writeAxesScreenPosition(Structure& structure, entt::entity axes, float x, float y)
{
    writeAxes(structure, axes, [x, y](AxesEntity& a) { a.setScreenPosition(x, y); });
}

AxesEntityTab::AxesEntityTab() : EntityTab("Properties", 5, "AxesEntityTab")
{
    listTitle = "List of Reference Axes";
    hasList = true;
    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Style");
    using ByteBase = TypedPropertyRow<std::uint8_t>;
    addRow(std::make_unique<ByteRow>(
        "Coord. System", "objCS", [](ByteBase* row, Structure& s, Entity e) { row->snapshot = systemOf(s, e); },
        [](ByteBase* row, Structure& s, Entity e) {
            static const char* const kItems[3] = {"Cartesian (X, Y, Z)", "Crystal Lattice (a, b, c)",
                                                  "Reciprocal Lattice (a*, b*, c*)"};
            const std::uint8_t system = systemOf(s, e);
            // A stored system above 2 is displayed as the first entry, but the comparisons below
            // use the raw value: with 7 the combo reads "Cartesian (X, Y, Z)" and no entry is
            // marked as selected.
            const int shown = system <= 2 ? system : 0;
            // Two of the three systems are built on the cell's vectors, so without a periodic cell
            // the choice is greyed out.
            ImGui::BeginDisabled(!hasPeriodicCell(s));
            if (ImGui::BeginCombo("##axesSystem", kItems[shown])) {
                for (int i = 0; i < 3; ++i) {
                    if (ImGui::Selectable(kItems[i], i == system)) {
                        setSystem(s, e, static_cast<std::uint8_t>(i));
                        markChanged(row);
                    }
                    if (i == system)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            ImGui::EndDisabled();
            hoverTooltip(row->description);
        },
        [](ByteBase*, Structure& s, Entity e) {
            // The helpers tolerate a null entity, but the command below would still be run with
            // it, hence the early return.
            if (e == entt::null)
                return;
            // The exclusive hold ends when this call returns, before the command starts and takes
            // its own locks.
            requestAxesUpdate(s, e, 2);
            // The existing rebuild of the arrows; it takes the locks it needs itself.
            ReferenceAxesCommand command;
            // The system is read back from the axes, so the command uses the value the setter
            // stored and not the index that was clicked.
            command.axesType = systemOf(s, e);
            command.axes = e;
            (void)command.execute(s);
        },
        [](ByteBase* row, Structure& s, Entity e) {
            setSystem(s, e, row->snapshot);
            row->edited = true;
        },
        "Switches the coordinate system between Cartesian coordinates (X, Y, Z),\ncrystal lattice vectors (a, b, c), "
        "and reciprocal lattice vectors (a*, b*, c*).",
        "inputAxesSystem"));

    using Vec2Base = TypedPropertyRow<Vec2f>;
    auto position = std::make_unique<Vec2Row>(
        "Position (2D)", "objPosition2D",
        [](Vec2Base* row, Structure& s, Entity e) {
            const auto p = readAxes(s, e, std::pair<float, float>{0, 0}, [](const AxesEntity& a) { return a.getScreenPosition(); });
            row->snapshot = {p.first, p.second};
        },
        [](Vec2Base* row, Structure& s, Entity e) {
            auto [x, y] = readAxes(s, e, std::pair<float, float>{0, 0}, [](const AxesEntity& a) { return a.getScreenPosition(); });
            // Leaves room for the icon button; when that uses up the whole row, the full width is
            // taken instead.
            float w = ImGui::GetContentRegionAvail().x - iconButtonWidth();
            if (w <= 0.0f)
                w = ImGui::GetContentRegionAvail().x;
            // Two fields share the row. With w = 206 and an item spacing of 8, each gets (206 - 6
            // - 8) * 0.5 = 96. The minimum of 5 keeps the width positive in a very narrow panel.
            const float width = std::max(5.0f, (w - 6.0f - ImGui::GetStyle().ItemSpacing.x) * 0.5f);
            // A step of 0 makes InputFloat leave out its +/- buttons. They appear only when a
            // field is wider than twice the sample number: if that measures 45, a field of 96 has
            // them and one of 90 does not.
            const bool steps = width > 2.0f * measureText("-12.345").width;
            ImGui::PushItemWidth(width);
            axisMarker(0);
            bool changed = ImGui::InputFloat("##vecPosition2DX", &x, steps ? 0.01f : 0.0f, steps ? 0.1f : 0.0f, "%.3f");
            hoverTooltip("The spatial X position of the reference axes on the screen.");
            ImGui::SameLine();
            axisMarker(1);
            // The Y field stands left of the ||, so it is drawn even when X has just changed. With
            // the operands swapped, short-circuiting would skip the widget for that frame.
            changed = ImGui::InputFloat("##vecPosition2DY", &y, steps ? 0.01f : 0.0f, steps ? 0.1f : 0.0f, "%.3f") || changed;
            hoverTooltip("The spatial Y position of the reference axes on the screen.");
            ImGui::PopItemWidth();
            if (changed) {
                // Position and request are two separate holds. Writing the position first means
                // that whoever sees the request also finds the new position.
                writeAxesScreenPosition(s, e, x, y);
                requestAxesUpdate(s, e, 1);
                markChanged(row);
            }
        },
        [](Vec2Base*, Structure& s, Entity e) {
            // Only a pending request of exactly 1 leads to the re-sort, which is the flag that
            // position and size changes set.
            if (e != entt::null && EntityHandle(&s, e).getUpdateRequest() == 1)
                requestPoolResort(s);
        },
        [](Vec2Base* row, Structure& s, Entity e) {
            // The revert asks for the update itself, just as the drawing does, so that the
            // commit's test for 1 can find it.
            writeAxesScreenPosition(s, e, row->snapshot[0], row->snapshot[1]);
            if (e != entt::null)
                requestAxesUpdate(s, e, 1);
            row->edited = true;
        },
        "The spatial position of the reference axes on the screen.", "inputPosition2D");
    // Committed every frame, so that a pending rebuild request of the axes, whoever made it, re-sorts.
    position->commitsEveryFrame = true;
    // The row is handed over here and position is empty afterwards, so its settings have to be
    // made before this line.
    addRow(std::move(position));

    using ColorsBase = TypedPropertyRow<AxesColors>;
    addRow(std::make_unique<AxesColorsRow>(
        "Colors", "objColors", [](ColorsBase* row, Structure& s, Entity e) { row->snapshot = colorsOf(s, e); },
        [](ColorsBase* row, Structure& s, Entity e) {
            // Swatches and presets both edit this copy, and one write at the end stores all three
            // colours in a single hold, so a reader does not see half of a preset.
            AxesColors colors = colorsOf(s, e);
            bool changed = false;
            static const char* const kIds[3] = {"##xColor", "##yColor", "##zColor"};
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    ImGui::SameLine();
                ColorRgba& c = colors[static_cast<std::size_t>(i)];
                float rgb[3] = {c.r, c.g, c.b};
                if (ImGui::ColorEdit3(kIds[i], rgb,
                                      ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs |
                                          ImGuiColorEditFlags_NoSidePreview)) {
                    // ColorEdit3 edits red, green and blue only, so the alpha is carried over from
                    // the stored colour.
                    c = ColorRgba{rgb[0], rgb[1], rgb[2], c.a};
                    changed = true;
                }
            }
            ImGui::SameLine();
            // Taken before the button is drawn, so it is the button's top left corner, where the
            // popup then appears.
            const ImVec2 corner = ImGui::GetCursorScreenPos();
            if (ImGui::Button("\xEF\x87\xBC##AxesStyleButton"))   // U+F1FC paint brush
                ImGui::OpenPopup("###AxesStylePopup");
            hoverTooltip("Color presets");
            ImGui::SetNextWindowPos(corner, ImGuiCond_Appearing);
            // Must be the same id as in OpenPopup. With ###, ImGui builds the id from that part
            // alone.
            if (ImGui::BeginPopup("###AxesStylePopup")) {
                const float size = ImGui::GetFontSize();
                for (const AxesColorPreset& preset : kAxesColorPresets) {
                    for (const ColorRgba& c : preset.colors) {
                        const ImVec2 p = ImGui::GetCursorScreenPos();
                        // Drawing straight into the draw list does not move the layout cursor. The
                        // Dummy of the same size reserves the space, and SameLine puts the next
                        // square, or finally the preset's name, beside it.
                        ImGui::GetWindowDrawList()->AddRectFilled(
                            p, ImVec2(p.x + size, p.y + size), ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)));
                        ImGui::Dummy(ImVec2(size, size));
                        ImGui::SameLine();
                    }
                    if (ImGui::MenuItem(preset.name)) {
                        // Replaces all three colours including their alpha, and so overrides a
                        // swatch edit made in the same frame.
                        colors = preset.colors;
                        changed = true;
                    }
                }
                ImGui::EndPopup();
            }
            if (changed) {
                writeAxesColors(s, e, colors);
                markChanged(row);
            }
        },
        [](ColorsBase*, Structure& s, Entity e) {
            if (e != entt::null)
                requestAxesUpdate(s, e, 2);
        },
        [](ColorsBase* row, Structure& s, Entity e) {
            writeAxesColors(s, e, row->snapshot);
            row->edited = true;
        },
        "The displayed colors of the reference axes.", "inputColors"));

    addRow(sizeRow("Length", "objLength", "The length of the reference axes.", "inputBaseLength", "##baseLength", 0,
                   1.0f, 8.0f, "%.2f \xC3\x85"));
    addRow(sizeRow("Width", "objWidth", "The width of the reference axes.", "inputBaseWidth", "##baseRadius", 1, 0.01f,
                   0.3f, "%.2f \xC3\x85"));
    addRow(sizeRow("Arrow Size", "objArrowSize", "The arrow size of the reference axes.", "inputArrowSize", "##arrowSize",
                   2, 1.0f, 8.0f, "%.2f"));

    using IntBase = TypedPropertyRow<std::int32_t>;
    addRow(std::make_unique<IntRow>(
        "Options", "objHidePerpendicular", [](IntBase* row, Structure& s, Entity e) { row->snapshot = optionsOf(s, e); },
        [](IntBase* row, Structure& s, Entity e) {
            static const char* const kItems[2] = {"Show All Axes", "Hide Perpendicular Axes"};
            const std::int32_t style = optionsOf(s, e);
            // Any style other than 1 is labelled "Show All Axes", yet the entries compare the raw
            // value, so a stored 2 marks neither of them.
            if (ImGui::BeginCombo("##axesStyle", kItems[style == 1 ? 1 : 0])) {
                for (int i = 0; i < 2; ++i) {
                    if (ImGui::Selectable(kItems[i], i == style)) {
                        writeAxes(s, e, [i](AxesEntity& a) { a.setStyle(i); });
                        markChanged(row);
                    }
                    if (i == style)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            hoverTooltip("Sets the displayed style for the reference axes.");
        },
        [](IntBase*, Structure& s, Entity e) {
            if (e != entt::null)
                requestAxesUpdate(s, e, 2);
        },
        [](IntBase* row, Structure& s, Entity e) {
            // The range is wider than the two entries of the combo: a snapshot of 2 is restored as
            // 2, while one of 5 would become 2.
            writeAxes(s, e, [v = row->snapshot](AxesEntity& a) { a.setStyle(std::clamp(v, 0, 2)); });
            row->edited = true;
        },
        "Sets the displayed style for the reference axes.", "inputAxesStyle"));
}

} // namespace Tolmerand::UI
