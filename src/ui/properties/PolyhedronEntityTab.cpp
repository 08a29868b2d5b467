/*
 * Builds the Inspector rows of one polyhedron and carries their edits into the entity registry. A
 * typed row is a set of callbacks: one stores the current value in the row's snapshot, one draws
 * the widget and writes a change straight away, one requests the update and the re-sort, and one
 * writes the snapshot back. readPolyhedron and writePolyhedron take the structure lock, shared or
 * exclusive, and check the entity inside it. Calls that lock by themselves, such as getCenterAtom
 * and setFlatShading, have to stay outside those two helpers.
 */
#include "ui/properties/PolyhedronEntityTab.h"

#include <algorithm>                          // std::clamp, std::min
#include <fmt/format.h>                       // counts
#include <imgui.h>                            // widgets
#include <mutex>                              // std::unique_lock
#include <shared_mutex>                       // std::shared_lock

#include "scene/Components.h"                 // ColorComponent, LineColorComponent, LineWidthComponent
#include "scene/PoolResortCommands.h"         // requestPoolResort
#include "scene/Structure.h"                  // Structure
#include "scene/atoms/AtomComponents.h"       // PolyhedronHullComponent
#include "scene/atoms/AtomEntity.h"           // the centre atom's element
#include "history/UndoHistory.h"        // SnapshotKind
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity, the style JSON
#include "ui/core/Widgets.h"                       // hoverTooltip, iconButtonWidth
#include "ui/properties/StyleRow.h"           // StyleRow
#include "ui/properties/TextRow.h"            // makeNameRow, makeNoteRow, TextRow
#include "ui/properties/TypedPropertyRow.h"   // the row classes

namespace Tolmerand::UI {

namespace {

using Entity = entt::entity;

// Call with the structure lock held; otherwise the entity could be destroyed between this test and
// its use.
bool live(const Structure& s, Entity e) { return e != entt::null && s.registry.valid(e); }

// Runs fn under the shared lock, or returns the fallback when the entity is gone. The result
// leaves as a T by value, so nothing in the registry is referred to after the lock is released. fn
// must not lock the structure again.
template <typename T, typename Fn>
T readPolyhedron(Structure& s, Entity e, T fallback, Fn&& fn)
{
    std::shared_lock hold(s.lock);
    return live(s, e) ? fn(PolyhedronEntity(&s, e)) : fallback;
}

// The exclusive counterpart of readPolyhedron. For an entity that is gone fn is not run, and the
// caller gets no sign of it.
template <typename Fn>
void writePolyhedron(Structure& s, Entity e, Fn&& fn)
{
    std::unique_lock hold(s.lock);
    if (live(s, e)) {
        PolyhedronEntity p(&s, e);
        fn(p);
    }
}

// Every apply of the tab: a new image of the polyhedron, then the re-sort.
void updateAndResort(Structure& s, Entity e)
{
    writePolyhedron(s, e, [](PolyhedronEntity& p) { p.requestUpdate(1); });
    // writePolyhedron has released the exclusive lock by now, so the request is made without
    // holding it.
    requestPoolResort(s);
}

// For changes made in a widget. The callbacks that write a snapshot back set `edited` alone.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

// Edits a local copy and writes c only when the picker reports a change, so after false the
// caller's colour is what it was.
bool swatch(const char* id, ColorRgba& c)
{
    float rgba[4] = {c.r, c.g, c.b, c.a};
    if (!ImGui::ColorEdit4(id, rgba,
                           ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_AlphaBar))
        return false;
    c = ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

// A read-only row whose text is made anew from the hull at each draw. `which` indexes the result
// of polyhedronHullCounts and must stay within 0 to 2. The remaining callbacks are empty because a
// count has nothing to snapshot, apply or write back.
std::unique_ptr<PropertyRow> countRow(const char* label, const char* property, const char* description, int which)
{
    const std::string widget = std::string("##obj") + property;
    return std::make_unique<TextRow>(
        label, std::string("obj") + property, [](TextRow*, Structure&, Entity) {},
        [which, widget](TextRow* row, Structure& s, Entity e) {
            std::string text = fmt::format("{:d}", polyhedronHullCounts(s, e)[static_cast<std::size_t>(which)]);
            ImGui::BeginDisabled();
            // The buffer size passed to InputText includes the terminating zero, hence the + 1.
            ImGui::InputText(widget.c_str(), text.data(), text.size() + 1, ImGuiInputTextFlags_ReadOnly);
            ImGui::EndDisabled();
            hoverTooltip(row->description);
        },
        [](TextRow*, Structure&, Entity) {}, [](TextRow*, Structure&, Entity) {}, [](TextRow*, Structure&, Entity) {},
        description, std::string("input") + property, kReadOnlyTextFlags);
}

// Pairs the colour from getLineColor with whether the polyhedron has a component of its own. The
// value is filled in either way, so the row has a colour to show, and to start from, while the
// option is off.
OptionalValue<ColorRgba> lineColorOf(Structure& s, Entity e)
{
    return readPolyhedron(s, e, OptionalValue<ColorRgba>{}, [](const PolyhedronEntity& p) {
        return OptionalValue<ColorRgba>{p.getLineColor(), p.structure->registry.all_of<Scene::LineColorComponent>(p.entity)};
    });
}

OptionalValue<float> lineWidthOf(Structure& s, Entity e)
{
    return readPolyhedron(s, e, OptionalValue<float>{}, [](const PolyhedronEntity& p) {
        return OptionalValue<float>{p.getLineWidth(), p.structure->registry.all_of<Scene::LineWidthComponent>(p.entity)};
    });
}

// The component's presence is what marks the colour as the polyhedron's own, so switching the
// option off removes it instead of storing a default. Needs the exclusive lock. `remove` tolerates
// an entity without the component, so switching off twice changes nothing.
void setOwnLineColor(PolyhedronEntity& p, const OptionalValue<ColorRgba>& v)
{
    if (v.present)
        p.structure->registry.emplace_or_replace<Scene::LineColorComponent>(p.entity, v.value);
    else
        p.structure->registry.remove<Scene::LineColorComponent>(p.entity);
}

void setOwnLineWidth(PolyhedronEntity& p, const OptionalValue<float>& v)
{
    if (v.present)
        p.structure->registry.emplace_or_replace<Scene::LineWidthComponent>(p.entity, v.value);
    else
        p.structure->registry.remove<Scene::LineWidthComponent>(p.entity);
}

} // namespace

std::array<std::uint16_t, 3> polyhedronHullCounts(Structure& structure, entt::entity polyhedron)
{
    std::shared_lock hold(structure.lock);
    // The hull test has to precede the `get` below, which requires the component to exist.
    if (!live(structure, polyhedron) || !Structure::hasValidHull(structure.registry, polyhedron))
        return {0, 0, 0};
    const auto& hull = structure.registry.get<Scene::PolyhedronHullComponent>(polyhedron);
    // Saturates instead of wrapping: 70000 gives 65535, where a plain cast would give 4464.
    const auto count = [](std::size_t n) { return static_cast<std::uint16_t>(std::min<std::size_t>(n, 65535)); };
    // `edges` holds two entries for each edge. A cube with 8 vertices, 6 faces and 24 edge entries
    // gives {8, 6, 12}.
    return {count(hull.vertices.size()), count(hull.faces.size()), count(hull.edges.size() / 2)};
}

// The clamp is needed besides the slider's limits, because ImGui lets a user type a value outside
// them after Ctrl+click; 0.7 is stored as 0.5. Storing a width also makes it the polyhedron's own.
void writePolyhedronLineWidth(Structure& structure, entt::entity polyhedron, float width)
{
    writePolyhedron(structure, polyhedron, [width](PolyhedronEntity& p) {
        setOwnLineWidth(p, OptionalValue<float>{std::clamp(width, 0.0f, 0.5f), true});
    });
}

std::vector<entt::entity> polyhedronStyleTargets(Structure& structure, entt::entity source, int which)
{
    // This is a copy, so an entity in it may be gone when the loop below reaches it; isValidEntity
    // skips those.
    const EntityLists::List list =
        structure.entityLists.copyOf(which == 2 ? &EntityLists::selectedPolyhedra : &EntityLists::allPolyhedra);
    // getCenterAtom takes the shared lock itself, so the element is read after it, per polyhedron.
    const auto centreElement = [&](Entity e) -> int {
        const Entity centre = PolyhedronEntity(&structure, e).getCenterAtom();
        std::shared_lock hold(structure.lock);
        return live(structure, centre) ? AtomEntity(&structure, centre).getElement() : -1;
    };
    const int element = which == 1 && source != entt::null ? centreElement(source) : -1;
    std::vector<entt::entity> targets;
    // −1 means that there is no live centre atom. Without this return, a source lacking one would
    // match every other polyhedron lacking one, since −1 equals −1.
    if (which == 1 && element < 0)
        return targets;
    for (entt::entity e : list) {
        if (e == source || !structure.isValidEntity(e))
            continue;
        if (which != 1 || centreElement(e) == element)
            targets.push_back(e);
    }
    return targets;
}

PolyhedronEntityTab::PolyhedronEntityTab(const PropertyContext& ctx)
    : EntityTab("Properties", 11, "PolyhedronEntityTab"), context(ctx)
{
    listTitle = "List of Polyhedra";
    hasList = true;
    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Polyhedron");
    addRow(countRow("Vertices", "Vertices", "The number of vertices of the polyhedron.", 0));
    addRow(countRow("Faces", "Faces", "The number of faces of the polyhedron.", 1));
    addRow(countRow("Edges", "Edges", "The number of edges of the polyhedron.", 2));

    addSection("Style");
    // The generic first parameter lets one lambda serve rows of different value types.
    const auto apply = [](auto*, Structure& s, Entity e) { updateAndResort(s, e); };
    using ColorBase = TypedPropertyRow<ColorRgba>;
    addRow(std::make_unique<ColorRow>(
        "Face Color", "objFaceColor",
        [](ColorBase* row, Structure& s, Entity e) {
            row->snapshot = readPolyhedron(s, e, ColorRgba{}, [](const PolyhedronEntity& p) { return p.getColor(); });
        },
        [](ColorBase* row, Structure& s, Entity e) {
            // Read again at each draw, not taken from the snapshot, so the swatch follows changes
            // made elsewhere.
            ColorRgba c = readPolyhedron(s, e, ColorRgba{}, [](const PolyhedronEntity& p) { return p.getColor(); });
            if (swatch("##faceColor", c)) {
                writePolyhedron(s, e, [&](PolyhedronEntity& p) { p.setColor(c); });
                markChanged(row);
            }
        },
        apply,
        [](ColorBase* row, Structure& s, Entity e) {
            // The snapshot is captured by reference, which is sound because writePolyhedron runs
            // the lambda before it returns.
            writePolyhedron(s, e, [&c = row->snapshot](PolyhedronEntity& p) { p.setColor(c); });
            row->edited = true;
        },
        "The displayed color of the polyhedron.", "inputFaceColor"));
    using IntBase = TypedPropertyRow<std::int32_t>;
    addRow(std::make_unique<IntRow>(
        "Flat Shading", "objFlatShading",
        [](IntBase* row, Structure& s, Entity e) {
            // Flat shading is stored as the presence of a component; the snapshot keeps that as 1
            // or 0.
            row->snapshot = readPolyhedron(s, e, 0, [](const PolyhedronEntity& p) {
                return p.structure->registry.all_of<Scene::FlatShadingComponent>(p.entity) ? 1 : 0;
            });
        },
        [](IntBase* row, Structure& s, Entity e) {
            bool flat = readPolyhedron(s, e, false, [](const PolyhedronEntity& p) {
                return p.structure->registry.all_of<Scene::FlatShadingComponent>(p.entity);
            });
            // The box is drawn even without an entity; the null test holds back only the write.
            if (ImGui::Checkbox("##flatShading", &flat) && e != entt::null) {
                EntityHandle(&s, e).setFlatShading(flat);   // takes the exclusive lock itself
                markChanged(row);
            }
        },
        apply,
        [](IntBase* row, Structure& s, Entity e) {
            if (e != entt::null)
                EntityHandle(&s, e).setFlatShading(row->snapshot != 0);
            row->edited = true;
        },
        "Use a flat shading model for the polyhedron faces.", "inputFlatShading"));
    using LineColorBase = TypedPropertyRow<OptionalValue<ColorRgba>>;
    addRow(std::make_unique<OptionalColorRow>(
        "Line Color", "objLineColor", [](LineColorBase* row, Structure& s, Entity e) { row->snapshot = lineColorOf(s, e); },
        [](LineColorBase* row, Structure& s, Entity e) {
            OptionalValue<ColorRgba> current = lineColorOf(s, e);
            bool on = current.present;
            if (ImGui::Checkbox("##hasLineColor", &on)) {
                // Ticking the box stores the value that was just displayed as the polyhedron's
                // own, so the swatch keeps its colour at that moment. Clearing it removes the
                // component, and the value passed along is ignored.
                writePolyhedron(s, e, [&](PolyhedronEntity& p) { setOwnLineColor(p, {current.value, on}); });
                markChanged(row);
            }
            hoverTooltip("Enables/Disables a custom line color for the edges of the polyhedron.");
            ImGui::SameLine();
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            // `current` was read before the checkbox was drawn, so a box ticked in this frame
            // enables the swatch from the next draw on.
            ImGui::BeginDisabled(!current.present);
            if (swatch("##lineColor", current.value)) {
                writePolyhedron(s, e, [&](PolyhedronEntity& p) { setOwnLineColor(p, {current.value, true}); });
                markChanged(row);
            }
            ImGui::EndDisabled();
            ImGui::PopItemWidth();
            hoverTooltip("The displayed line color for the edges of the polyhedron.");
        },
        apply,
        [](LineColorBase* row, Structure& s, Entity e) {
            writePolyhedron(s, e, [&v = row->snapshot](PolyhedronEntity& p) { setOwnLineColor(p, v); });
            row->edited = true;
        },
        "The displayed line color for the edges of the polyhedron.", "inputLineColor"));
    using WidthBase = TypedPropertyRow<OptionalValue<float>>;
    addRow(std::make_unique<OptionalFloatRow>(
        "Line Width", "objPolyhedronLineWidth",
        [](WidthBase* row, Structure& s, Entity e) { row->snapshot = lineWidthOf(s, e); },
        [](WidthBase* row, Structure& s, Entity e) {
            OptionalValue<float> current = lineWidthOf(s, e);
            bool on = current.present;
            if (ImGui::Checkbox("##hasLineWidth", &on)) {
                writePolyhedron(s, e, [&](PolyhedronEntity& p) { setOwnLineWidth(p, {current.value, on}); });
                markChanged(row);
            }
            hoverTooltip("Enables/Disables a custom line width for the edges of the polyhedron.");
            ImGui::SameLine();
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            ImGui::BeginDisabled(!current.present);
            // The escaped bytes are the UTF-8 form of "Å", so the label does not depend on the
            // encoding of the source.
            if (ImGui::SliderFloat("##lineWidth", &current.value, 0.0f, 0.5f, "%.2f \xC3\x85")) {
                writePolyhedronLineWidth(s, e, current.value);
                markChanged(row);
            }
            ImGui::EndDisabled();
            ImGui::PopItemWidth();
            hoverTooltip("Adjusts the line width for the edges of the polyhedron.");
        },
        apply,
        [](WidthBase* row, Structure& s, Entity e) {
            // Goes past the clamp of writePolyhedronLineWidth on purpose of exactness: a snapshot
            // of 0.8 comes back as 0.8, and one without an own width removes the component again.
            writePolyhedron(s, e, [&v = row->snapshot](PolyhedronEntity& p) { setOwnLineWidth(p, v); });
            row->edited = true;
        },
        "Adjusts the line width for the edges of the polyhedron.", "inputPHLineWidth"));

    // These callbacks capture `this` to reach `context`, so the tab has to stay at its address for
    // as long as the row can call them.
    addRow(std::make_unique<StyleRow>(
        "Polyhedron", "Copies or pastes the polyhedron style.",
        [this](StyleRow*, Structure& s, Entity e) {
            nlohmann::json style;
            // polyhedronStyleToJson fills `style` and its result is passed straight on. The
            // clipboard test before it avoids building a style that could not be written.
            if (s.polyhedronManager.isPolyhedron(e) && context.clipboard != nullptr)
                copyStyle(context, s, polyhedronStyleToJson(style, PolyhedronEntity(&s, e)));
        },
        [this](StyleRow* row, Structure& s, Entity e) {
            PolyhedronEntity polyhedron(&s, e);
            // The type test comes first, so the clipboard is not read for another kind of entity.
            // `edited` is set only when the style was accepted; the update and the undo step are
            // left to the row's last callback.
            if (s.polyhedronManager.isPolyhedron(e) &&
                pasteStyle(context, s, "polyhedronStyle",
                           [&](const nlohmann::json& v) { return polyhedronStyleFromJson(polyhedron, v); }))
                row->edited = true;
        },
        [this](StyleRow* row, Structure& s, Entity e) {
            // Clicks only collect targets here; the styles are written after EndPopup. An empty
            // list means that nothing was clicked or nothing matched, and then there is no message
            // and no edit.
            std::vector<Entity> targets;
            if (ImGui::BeginPopup(row->popupId.c_str())) {
                if (ImGui::MenuItem("\xE2\x80\xA6 to All Polyhedra"))
                    targets = polyhedronStyleTargets(s, e, 0);
                // getCenterAtom locks the structure itself, so it is called with no lock held.
                // Without a centre atom there is no type to compare, and the menu item is greyed
                // out.
                const bool centred = e != entt::null && PolyhedronEntity(&s, e).getCenterAtom() != entt::null;
                if (ImGui::MenuItem("\xE2\x80\xA6 to Polyhedra of the Same Type", nullptr, false, centred))
                    targets = polyhedronStyleTargets(s, e, 1);
                const bool anySelected = !s.entityLists.copyOf(&EntityLists::selectedPolyhedra).empty();
                if (ImGui::MenuItem("\xE2\x80\xA6 to Selected Polyhedra", nullptr, false, anySelected))
                    targets = polyhedronStyleTargets(s, e, 2);
                ImGui::EndPopup();
            }
            if (targets.empty())
                return;
            nlohmann::json style;
            // The source's style is read once, so all targets receive the same values.
            polyhedronStyleToJson(style, PolyhedronEntity(&s, e));
            for (Entity target : targets) {
                PolyhedronEntity p(&s, target);
                polyhedronStyleFromJson(p, style);
                // Each target needs its own request, because the row's last callback updates only
                // the entity shown in the tab.
                writePolyhedron(s, target, [](PolyhedronEntity& q) { q.requestUpdate(1); });
            }
            notifyStyle(context, s, "Style applied");
            row->edited = true;
        },
        [](StyleRow*, Structure& s, Entity e) {
            // The write helper has let go of the structure lock before the undo step is recorded,
            // as recordUndoStepIfIdle requires. Recording here also advances the history's step
            // id, by which RowEditStep sees that this edit needs no further step.
            writePolyhedron(s, e, [](PolyhedronEntity& p) { p.requestUpdate(1); });
            recordUndoStepIfIdle(s, SnapshotKind::WholeStructure);
            requestPoolResort(s);
        }));
}

} // namespace Tolmerand::UI
