/*
 * Builds the property rows of a line, with the readers, limited writers and target list behind
 * them. The readers return copies under a shared hold, while writeLine runs a small callable under
 * the exclusive one once liveLine has confirmed the entity. A value row built here reads the
 * current value, lets its widget change the local copy, writes back on a change and asks for a
 * pool resort in a callback of its own. Typed lengths, widths and fragment counts are limited in
 * the writers, whereas length and width snapshots go back without that clamp. The last row carries
 * a whole style as JSON, through the clipboard or straight onto other lines.
 */
#include "ui/properties/LineEntityTab.h"

#include <algorithm>                         // std::clamp, std::max
#include <imgui.h>                           // widgets
#include <mutex>                             // std::unique_lock
#include <shared_mutex>                      // std::shared_lock

#include "scene/Components.h"                // ColorComponent, WidthComponent, CoordinateComponent
#include "scene/KindComponents.h"            // LineDataComponent
#include "scene/PoolResortCommands.h"        // requestPoolResort
#include "scene/Structure.h"                 // Structure
#include "history/UndoHistory.h"       // SnapshotKind
#include "scene/lines/LineEntity.h"          // LineEntity, lineStyleToJson, lineStyleFromJson
#include "ui/core/Widgets.h"                      // inputVector3d, iconButtonWidth
#include "ui/properties/StyleRow.h"          // StyleRow
#include "ui/properties/TextRow.h"           // makeNameRow, makeNoteRow
#include "ui/properties/TypedPropertyRow.h"  // the row classes

namespace Tolmerand::UI {

namespace {

using Entity = entt::entity;

// Takes no lock, so the caller must hold one for as long as it relies on the answer. The order of
// the tests matters: EnTT expects a valid entity before it is asked for components.
bool liveLine(const Structure& s, Entity e)
{
    return e != entt::null && s.registry.valid(e) && s.registry.all_of<Scene::LineDataComponent>(e);
}

// Returns a copy that stays usable after the lock is gone. For an entity that is no line it
// returns a default record, which the caller can't tell from a real one.
Scene::LineDataComponent readData(Structure& s, Entity e)
{
    std::shared_lock hold(s.lock);
    return liveLine(s, e) ? s.registry.get<Scene::LineDataComponent>(e) : Scene::LineDataComponent{};
}

// Calls fn with the exclusive lock held, so fn must not use readData, centreOf, widthOf, colorOf
// or another writer here: they would take the same lock again. If the entity is no line, fn isn't
// called and the caller isn't told.
template <typename Fn>
void writeLine(Structure& s, Entity e, Fn&& fn)
{
    std::unique_lock hold(s.lock);
    if (liveLine(s, e)) {
        LineEntity line(&s, e);
        fn(line);
    }
}

Vec3dValue centreOf(Structure& s, Entity e)
{
    std::shared_lock hold(s.lock);
    // try_get returns null for a line without this component, and the result is then a default
    // vector, as it is for an entity that is no line.
    const auto* c = liveLine(s, e) ? s.registry.try_get<Scene::CoordinateComponent>(e) : nullptr;
    return c ? Vec3dValue{c->x, c->y, c->z} : Vec3dValue{};
}

// Gives 0 for an entity that is no line or has no width component. That is below the 0.01 minimum
// of writeLineWidth, so a typed width can't produce it.
float widthOf(Structure& s, Entity e)
{
    std::shared_lock hold(s.lock);
    const auto* w = liveLine(s, e) ? s.registry.try_get<Scene::WidthComponent>(e) : nullptr;
    return w ? w->width : 0.0f;
}

ColorRgba colorOf(Structure& s, Entity e)
{
    std::shared_lock hold(s.lock);
    return liveLine(s, e) ? LineEntity(&s, e).getColor() : ColorRgba{};
}

void resort(Structure& s) { requestPoolResort(s); }

// A template because the rows have different base types, one for each value type. Widget edits set
// both flags; the put-back callbacks set edited alone.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

// One builder for two rows: direction selects the line's direction from its data record, otherwise
// its position from the coordinate component. The same flag steers reading, writing and the
// widget, so the three can't drift apart.
std::unique_ptr<PropertyRow> vectorRow(const char* label, const char* objectId, const char* description,
                                       const char* inputId, bool direction)
{
    using Base = TypedPropertyRow<Vec3dValue>;
    // This reader and the writer below are copied into the row's callbacks, which outlive this
    // function; hence they capture the flag by value and no local by reference.
    const auto read = [direction](Structure& s, Entity e) {
        if (!direction)
            return centreOf(s, e);
        const Scene::LineDataComponent d = readData(s, e);
        return Vec3dValue{d.direction[0], d.direction[1], d.direction[2]};
    };
    const auto write = [direction](Structure& s, Entity e, const Vec3dValue& v) {
        // Capturing by reference is fine here, since writeLine runs the callable before it
        // returns.
        writeLine(s, e, [&](LineEntity& line) {
            if (direction)
                line.setDirection(v);
            else
                line.setPosition(v);
        });
    };
    return std::make_unique<DVec3Row>(
        label, objectId, [read](Base* row, Structure& s, Entity e) { row->snapshot = read(s, e); },
        [read, write, direction](Base* row, Structure& s, Entity e) {
            Vec3dValue v = read(s, e);
            const bool changed =
                direction ? inputVector3d("vecDirection", v.data(), "%.3f", 0,
                                          ImGui::GetContentRegionAvail().x - iconButtonWidth(),
                                          "The x direction of the line.", "The y direction of the line.",
                                          "The z direction of the line.")
                          : inputVector3d("vecOrigin", v.data(), "%.3f", 0,
                                          ImGui::GetContentRegionAvail().x - iconButtonWidth(), "The x origin of the line.",
                                          "The y origin of the line.", "The z origin of the line.");
            if (changed) {
                // All three components are written even if one field was edited; the other two
                // carry the values read at the start of this call.
                write(s, e, v);
                markChanged(row);
            }
        },
        [](Base*, Structure& s, Entity) { resort(s); },
        [write](Base* row, Structure& s, Entity e) {
            write(s, e, row->snapshot);
            row->edited = true;
        },
        description, inputId);
}

} // namespace

void writeLineLength(Structure& structure, entt::entity line, double length)
{
    // A typed 0 becomes 0.01 and 1500 becomes 1000, so this path can't give a line zero or
    // negative length.
    writeLine(structure, line, [length](LineEntity& l) { l.setLength(std::clamp(length, 0.01, 1000.0)); });
}

void writeLineWidth(Structure& structure, entt::entity line, float width)
{
    writeLine(structure, line, [width](LineEntity& l) {
        // Adds the width component if the line has none. It has to be in place before
        // updateTransform is called, and both steps happen under one hold, so a reader that takes
        // the lock can't see one without the other.
        l.structure->registry.emplace_or_replace<Scene::WidthComponent>(l.entity, std::clamp(width, 0.01f, 10.0f));
        l.updateTransform();
    });
}

void writeLineFragments(Structure& structure, entt::entity line, int fragments)
{
    // Clamped as an int before the cast to a byte: 300 is stored as 255, where the bare cast would
    // wrap it to 44, and 0 or a negative count becomes 1. The plain get needs no null test because
    // writeLine has confirmed the component.
    writeLine(structure, line, [fragments](LineEntity& l) {
        l.structure->registry.get<Scene::LineDataComponent>(l.entity).fragments =
            static_cast<std::uint8_t>(std::clamp(fragments, 1, 255));
    });
}

std::vector<entt::entity> lineStyleTargets(Structure& structure, entt::entity source, bool selectedOnly)
{
    // Works on a copy of the list, so the loop doesn't depend on the shared one staying unchanged.
    // With the entries 4, 7 and 9 and the source 7 the result is 4 and 9; a list holding just the
    // source gives an empty result.
    const EntityLists::List list =
        structure.entityLists.copyOf(selectedOnly ? &EntityLists::selectedLines : &EntityLists::allLines);
    std::vector<entt::entity> targets;
    for (entt::entity e : list)
        if (e != source)
            targets.push_back(e);
    return targets;
}

LineEntityTab::LineEntityTab(const PropertyContext& ctx) : EntityTab("Properties", 10, "LineEntityTab"), context(ctx)
{
    listTitle = "List of Lines";
    hasList = true;
    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Line");
    using DoubleBase = TypedPropertyRow<double>;
    addRow(std::make_unique<DoubleRow>(
        "Length", "objLength", [](DoubleBase* row, Structure& s, Entity e) { row->snapshot = readData(s, e).length; },
        [](DoubleBase* row, Structure& s, Entity e) {
            // Read anew at each draw, so the field shows the length as stored, after clamping. A
            // step of 0.5 from 999.8 asks for 1000.3 and shows 1000 at the next draw.
            double length = readData(s, e).length;
            if (ImGui::InputDouble("###length", &length, 0.5, 5.0, "%.2f \xC3\x85")) {
                writeLineLength(s, e, length);
                markChanged(row);
            }
        },
        [](DoubleBase*, Structure& s, Entity) { resort(s); },
        [](DoubleBase* row, Structure& s, Entity e) {
            // Bypasses the clamp of writeLineLength: a line whose length was outside 0.01 to 1000
            // when the snapshot was taken has that same value handed to setLength.
            writeLine(s, e, [v = row->snapshot](LineEntity& l) { l.setLength(v); });
            row->edited = true;
        },
        "The displayed length of the line.", "inputLength"));
    addRow(vectorRow("Direction", "objDirection", "The direction of the line.", "inputDirection", true));
    addRow(vectorRow("Origin", "objOrigin", "The origin of the line.", "inputOrigin", false));

    addSection("Style");
    using ColorBase = TypedPropertyRow<ColorRgba>;
    addRow(std::make_unique<ColorRow>(
        "Color", "objColor", [](ColorBase* row, Structure& s, Entity e) { row->snapshot = colorOf(s, e); },
        [](ColorBase* row, Structure& s, Entity e) {
            const ColorRgba c = colorOf(s, e);
            // ImGui edits a plain float array, so the colour is unpacked here and packed again for
            // setColor, alpha included.
            float rgba[4] = {c.r, c.g, c.b, c.a};
            if (ImGui::ColorEdit4("##color", rgba,
                                  ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview |
                                      ImGuiColorEditFlags_AlphaBar)) {
                writeLine(s, e, [&](LineEntity& l) { l.setColor(ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]}); });
                markChanged(row);
            }
            ImGui::SameLine();
            // Fills the row beside the swatch up to the width of one icon button. The lower bound
            // matters in a narrow panel: 15 pixels left and a 20 pixel button would give a width
            // of -5.
            ImGui::Dummy(ImVec2(std::max(0.0f, ImGui::GetContentRegionAvail().x - iconButtonWidth()), 0.0f));
        },
        [](ColorBase*, Structure& s, Entity) { resort(s); },
        [](ColorBase* row, Structure& s, Entity e) {
            writeLine(s, e, [&c = row->snapshot](LineEntity& l) { l.setColor(c); });
            row->edited = true;
        },
        "The displayed color of the line.", "inputColor"));
    using FloatBase = TypedPropertyRow<float>;
    addRow(std::make_unique<FloatRow>(
        "Width", "objWidth", [](FloatBase* row, Structure& s, Entity e) { row->snapshot = widthOf(s, e); },
        [](FloatBase* row, Structure& s, Entity e) {
            float width = widthOf(s, e);
            if (ImGui::InputFloat("###width", &width, 0.01f, 0.1f, "%.2f \xC3\x85")) {
                writeLineWidth(s, e, width);
                markChanged(row);
            }
        },
        [](FloatBase*, Structure& s, Entity) { resort(s); },
        [](FloatBase* row, Structure& s, Entity e) {
            // Stores the snapshot without the clamp of writeLineWidth, but keeps its order of
            // component first and transform second.
            writeLine(s, e, [w = row->snapshot](LineEntity& l) {
                l.structure->registry.emplace_or_replace<Scene::WidthComponent>(l.entity, w);
                l.updateTransform();
            });
            row->edited = true;
        },
        "The displayed width of the line.", "inputWidth"));
    using ByteBase = TypedPropertyRow<std::uint8_t>;
    addRow(std::make_unique<ByteRow>(
        "Fragments", "objFragments", [](ByteBase* row, Structure& s, Entity e) { row->snapshot = readData(s, e).fragments; },
        [](ByteBase* row, Structure& s, Entity e) {
            // Edited as an int because InputInt needs one, and so that a step past 255 is still
            // visible to the clamp in writeLineFragments instead of wrapping in the byte.
            int fragments = readData(s, e).fragments;
            if (ImGui::InputInt("###fragments", &fragments, 1, 5)) {
                writeLineFragments(s, e, fragments);
                markChanged(row);
            }
        },
        [](ByteBase*, Structure& s, Entity) { resort(s); },
        [](ByteBase* row, Structure& s, Entity e) {
            // Unlike length and width, the count goes back through the limited writer, so a
            // snapshot of 0 returns as 1.
            writeLineFragments(s, e, row->snapshot);
            row->edited = true;
        },
        "The number of fragments of the line.", "inputFragments"));

    // The first three callbacks copy, paste and show the popup; the last records the undo step and
    // requests the resort. Three of them capture this to reach context, so the tab must stay at
    // its address while the row is in use.
    addRow(std::make_unique<StyleRow>(
        "Line", "Copies or pastes the line style.",
        [this](StyleRow*, Structure& s, Entity e) {
            if (s.lineManager.isLine(e) && context.clipboard != nullptr)
                copyStyle(context, s, lineStyleToJson(LineEntity(&s, e)));
        },
        [this](StyleRow* row, Structure& s, Entity e) {
            LineEntity line(&s, e);
            // A paste counts as an edit when pasteStyle reports success; otherwise the row's flag
            // stays as it was.
            if (s.lineManager.isLine(e) &&
                pasteStyle(context, s, "lineStyle", [&](const nlohmann::json& v) { return lineStyleFromJson(line, v); }))
                row->edited = true;
        },
        [this](StyleRow* row, Structure& s, Entity e) {
            std::vector<Entity> targets;
            // The popup merely collects targets; the styles are applied after EndPopup. ImGui
            // wants EndPopup called just when BeginPopup returned true, so it stays inside this
            // block.
            if (ImGui::BeginPopup(row->popupId.c_str())) {
                if (ImGui::MenuItem("\xE2\x80\xA6 to All Lines"))
                    targets = lineStyleTargets(s, e, false);
                // The source counts as selected too. If it is the one selected line, the entry is
                // enabled but the target list comes out empty and nothing is applied.
                const bool anySelected = !s.entityLists.copyOf(&EntityLists::selectedLines).empty();
                if (ImGui::MenuItem("\xE2\x80\xA6 to Selected Lines", nullptr, false, anySelected))
                    targets = lineStyleTargets(s, e, true);
                ImGui::EndPopup();
            }
            // Covers a closed popup, an open one without a choice and a list with no line but the
            // source; none of them notifies or marks an edit.
            if (targets.empty())
                return;
            // The source's style is serialised once, before the loop, and each target receives
            // that same JSON.
            const nlohmann::json style = lineStyleToJson(LineEntity(&s, e));
            for (Entity target : targets) {
                LineEntity line(&s, target);
                lineStyleFromJson(line, style);
            }
            notifyStyle(context, s, "Style applied");
            row->edited = true;
        },
        [](StyleRow*, Structure& s, Entity) {
            // The snapshot covers the whole structure because applying a style can change many
            // lines besides the row's own entity.
            recordUndoStepIfIdle(s, SnapshotKind::WholeStructure);
            requestPoolResort(s);
        }));
}

} // namespace Tolmerand::UI
