/*
 * Builds the property tab of a label as rows made of callbacks: one loads a snapshot, one draws
 * the widget from the live value, one commits an edit and one writes the snapshot back. The
 * callbacks reach the label through dataOf, readLabel and writeLabel, which take the structure's
 * lock and check that the label still exists, so they must be entered without that lock. Most
 * edits store the value at once and leave the new label image and the pool re-sort to the commit
 * callback. The label's type decides which position, offset and font size rows are shown.
 */
#include "ui/properties/LabelEntityTab.h"

#include <algorithm>                         // std::clamp, std::max
#include <cmath>                             // std::fabs
#include <fmt/format.h>                      // font entries
#include <imgui.h>                           // widgets
#include <mutex>                             // std::unique_lock
#include <shared_mutex>                      // std::shared_lock

#include "scene/Components.h"                // the label's components
#include "scene/KindComponents.h"            // LabelDataComponent
#include "scene/PoolResortCommands.h"        // requestPoolResort
#include "scene/Structure.h"                 // Structure
#include "scene/labels/LabelEntity.h"        // LabelEntity, the style JSON
#include "ui/core/Widgets.h"                      // axisMarker, hoverTooltip, inputVector3d, widths
#include "ui/properties/StringInput.h"       // inputStringMultiline
#include "ui/properties/StyleRow.h"          // StyleRow
#include "ui/properties/TextRow.h"           // makeNameRow, makeNoteRow, TextRow
#include "ui/properties/TypedPropertyRow.h"  // the row classes

namespace Tolmerand::UI {

// Turns a pivot into the index of a combo entry: 0.5 gives 1. A pivot between the three positions,
// such as 0.3, gives 0 and so shows the first entry.
int alignmentPosition(float pivot)
{
    const float values[3] = {0.0f, 0.5f, 1.0f};
    // The floats next to 0.5 and 1 lie farther away than this tolerance, so for those two the test
    // amounts to equality; it leaves a little room near 0.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(pivot - values[i]) < 1e-8f)
            return i;
    return 0;
}

// The source is left out because it already has the style. With B as source, a selection of A, B
// and C gives A and C; a source that is the sole label gives an empty list.
std::vector<entt::entity> labelStyleTargets(Structure& structure, entt::entity source, bool selectedOnly)
{
    // The list is held by value, so the loop does not depend on later changes to the structure's
    // lists.
    const EntityLists::List list =
        structure.entityLists.copyOf(selectedOnly ? &EntityLists::selectedLabels : &EntityLists::allLabels);
    std::vector<entt::entity> targets;
    for (entt::entity e : list)
        if (e != source)
            targets.push_back(e);
    return targets;
}

namespace {

using Entity = entt::entity;

// Takes no lock itself; the callers below hold one. The order matters, since EnTT must not be
// asked for the components of an invalid entity.
bool liveLabel(const Structure& s, Entity e)
{
    return e != entt::null && s.registry.valid(e) && s.registry.all_of<Scene::LabelDataComponent>(e);
}

// Answers with a copy, so the caller can use it after the lock is released. For an entity that is
// no live label it is a default-constructed component.
Scene::LabelDataComponent dataOf(Structure& s, Entity e)
{
    std::shared_lock hold(s.lock);
    return liveLabel(s, e) ? s.registry.get<Scene::LabelDataComponent>(e) : Scene::LabelDataComponent{};
}

// Runs fn under the shared lock and returns its result by value, or the fallback when the label is
// gone. The function must not call dataOf, readLabel or writeLabel, which would take the same lock
// again.
template <typename T, typename Fn>
T readLabel(Structure& s, Entity e, T fallback, Fn&& fn)
{
    std::shared_lock hold(s.lock);
    return liveLabel(s, e) ? fn(LabelEntity(&s, e)) : fallback;
}

// The counterpart of readLabel with the exclusive lock. If the label no longer exists, fn is not
// run and the caller is not told.
template <typename Fn>
void writeLabel(Structure& s, Entity e, Fn&& fn)
{
    // The check has to happen under the same lock as the write; otherwise the label could be
    // removed between the two.
    std::unique_lock hold(s.lock);
    if (liveLabel(s, e)) {
        LabelEntity label(&s, e);
        fn(label);
    }
}

std::int32_t typeOf(Structure& s, Entity e)
{
    // The fallback 0 is also the on-screen type, so a missing label is treated like a 2D one.
    return readLabel(s, e, 0, [](const LabelEntity& l) { return l.getType(); });
}

// "Update and re-sort": a new image of the label, then the re-sort.
void updateAndResort(Structure& s, Entity e)
{
    // writeLabel has released the lock when it returns, so the re-sort is requested with none
    // held.
    writeLabel(s, e, [](LabelEntity& l) { l.requestUpdate(1); });
    requestPoolResort(s);
}

// Expects the exclusive lock to be held: it is passed to writeLabel or called from within a
// function that writeLabel runs.
void requestImage(LabelEntity& l) { l.requestUpdate(1); }

// For edits made in a widget, which set both flags. The callbacks that write a snapshot back set
// edited alone. It is a template because the rows have different value types.
template <typename Base>
void markChanged(Base* row)
{
    row->modified = true;
    row->edited = true;
}

Vec3fValue positionOf(Structure& s, Entity e)
{
    return readLabel(s, e, Vec3fValue{}, [](const LabelEntity& l) {
        // A label may lack the coordinate component, so it is looked up with try_get and its
        // absence gives the origin. The stored coordinates are narrowed to float.
        const auto* c = l.structure->registry.try_get<Scene::CoordinateComponent>(l.entity);
        return c ? Vec3fValue{static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)} : Vec3fValue{};
    });
}

// The Position (2D), Position (3D) and Offset rows: drawn while the type fits, committed in
// every frame so that their apply keeps their visibility and re-sorts while an image of the
// label is pending; only a changed value is an edit.
std::unique_ptr<PropertyRow> placementRow(const char* label, const char* objectId, const char* description,
                                          const char* inputId, int which)
{
    using Base = TypedPropertyRow<Vec3fValue>;
    // Row 0 is the 2D position and needs type 0; rows 1 and 2, the 3D position and the offset,
    // need another type. A label of type 2 thus shows two of the three rows.
    const auto fits = [which](std::int32_t type) { return which == 0 ? type == 0 : type != 0; };
    auto placement = std::make_unique<Vec3Row>(
        label, objectId,
        [which](Base* row, Structure& s, Entity e) {
            row->selfDrawn = true;
            // The snapshot is what the last callback writes back, so drawing must not overwrite it
            // with the edited value.
            row->snapshot = which == 2 ? readLabel(s, e, Vec3fValue{}, [](const LabelEntity& l) { return l.getOffsetF(); })
                                       : positionOf(s, e);
        },
        [which, fits](Base* row, Structure& s, Entity e) {
            // The type is read anew in each drawing, because the Type row above can change it
            // without a refresh of this row.
            row->shown = fits(typeOf(s, e));
            if (!row->shown)
                return;
            const float fullWidth = ImGui::GetContentRegionAvail().x - iconButtonWidth() - deleteButtonWidth();
            if (which == 0) {
                // All three coordinates are read although two are edited: the depth in p[2] is
                // passed back unchanged with the new X and Y.
                Vec3fValue p = positionOf(s, e);
                double xy[2] = {p[0], p[1]};
                float w = ImGui::GetContentRegionAvail().x - iconButtonWidth();
                if (w <= 0.0f)
                    w = ImGui::GetContentRegionAvail().x;
                // Two fields share the line. If 226 pixels remain and the item spacing is 8, each
                // gets (226 - 6 - 8) / 2 = 106; the lower bound of 5 keeps the width positive in a
                // narrow panel.
                const float width = std::max(5.0f, (w - 6.0f - ImGui::GetStyle().ItemSpacing.x) / 2.0f);
                // Dear ImGui leaves out the plus and minus buttons when the step is 0, so narrow
                // fields keep their room for the digits.
                const bool steps = width > 2.0f * measureText("-12.345").width;
                ImGui::PushItemWidth(width);
                axisMarker(0);
                bool changed = ImGui::InputDouble("##vecPosition2DX", &xy[0], steps ? 0.01 : 0.0, steps ? 0.1 : 0.0, "%.3f");
                hoverTooltip("The spatial X position of the label on the screen.");
                ImGui::SameLine();
                axisMarker(1);
                // The input stands before the "||" on purpose. The other way round, a change of X
                // would skip the call and the Y field would not be drawn in that frame.
                changed = ImGui::InputDouble("##vecPosition2DY", &xy[1], steps ? 0.01 : 0.0, steps ? 0.1 : 0.0, "%.3f") || changed;
                hoverTooltip("The spatial Y position of the label on the screen.");
                ImGui::PopItemWidth();
                if (changed) {
                    writeLabel(s, e, [&](LabelEntity& l) {
                        l.setPosition(static_cast<float>(xy[0]), static_cast<float>(xy[1]), p[2]);
                        requestImage(l);
                    });
                    markChanged(row);
                }
            } else {
                Vec3fValue v = which == 2 ? readLabel(s, e, Vec3fValue{}, [](const LabelEntity& l) { return l.getOffsetF(); })
                                          : positionOf(s, e);
                double d[3] = {v[0], v[1], v[2]};
                const bool changed =
                    which == 1 ? inputVector3d("vecPosition3D", d, "%.3f", 0, fullWidth, "The spatial X position of the label.",
                                               "The spatial Y position of the label.", "The spatial Z position of the label.")
                               : inputVector3d("vecOffset3D", d, "%.3f", 0, fullWidth, "The spatial x offset of the label.",
                                               "The spatial y offset of the label.", "The spatial z offset of the label.");
                if (changed) {
                    // The value is stored and the image requested under one lock, so no reader can
                    // see the moved label without its pending request.
                    writeLabel(s, e, [&](LabelEntity& l) {
                        if (which == 1)
                            l.setPosition(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
                        else
                            l.setOffset(d[0], d[1], d[2]);
                        requestImage(l);
                    });
                    markChanged(row);
                }
            }
            ImGui::SameLine();
            // Fills the place that fullWidth left free for a delete button, which this row does
            // not have.
            ImGui::Dummy(ImVec2(deleteButtonWidth(), 0.0f));
        },
        [fits](Base* row, Structure& s, Entity e) {
            // 1 is the request that requestImage makes, so each frame in which it is still pending
            // asks for another re-sort.
            if (e != entt::null && EntityHandle(&s, e).getUpdateRequest() == 1)
                requestPoolResort(s);
            // A hidden row needs its flag worked out here as well, so that it can come back when
            // the type changes.
            row->shown = fits(typeOf(s, e));
        },
        [which](Base* row, Structure& s, Entity e) {
            // Writes the snapshot back through the setter that belongs to the row and requests the
            // image itself, without waiting for a commit.
            writeLabel(s, e, [&](LabelEntity& l) {
                const Vec3fValue& v = row->snapshot;
                if (which == 2)
                    l.structure->setLabelOffset(l.entity, v[0], v[1], v[2]);
                else
                    l.setPosition(v[0], v[1], v[2]);
                requestImage(l);
            });
            row->edited = true;
        },
        description, inputId);
    placement->commitsEveryFrame = true;
    return placement;
}

// A float field of the label data with its input or slider; `store` applies the setter's clamp.
std::unique_ptr<PropertyRow> paragraphRow(const char* label, const char* objectId, const char* description,
                                          const char* inputId, const char* widgetId,
                                          float Scene::LabelDataComponent::*field, void (LabelEntity::*store)(float),
                                          float step, float fastStep, const char* format, int placement)
{
    using Base = TypedPropertyRow<float>;
    // The placement selects type and widget: 0 is shown for type 0 with a whole-number input, 1
    // for the other types, and -1 for any type, the latter two with a float input. The field and
    // the setter passed in must belong to the same quantity, because one is read and the other
    // written.
    return std::make_unique<FloatRow>(
        label, objectId,
        [field, placement](Base* row, Structure& s, Entity e) {
            if (placement >= 0)
                row->selfDrawn = true;
            row->snapshot = dataOf(s, e).*field;
        },
        [=](Base* row, Structure& s, Entity e) {
            if (placement >= 0) {
                row->shown = placement == 0 ? typeOf(s, e) == 0 : typeOf(s, e) != 0;
                if (!row->shown)
                    return;
            }
            float value = dataOf(s, e).*field;
            bool changed = false;
            if (placement == 0) {
                // The fraction is cut off for display: 14.7 appears as 14. The stored value keeps
                // its fraction until the user edits the field. The step, fast step and format
                // arguments are not used in this branch.
                int px = static_cast<int>(value);
                changed = ImGui::InputInt(widgetId, &px, 1, 4);
                value = static_cast<float>(px);
            } else {
                changed = ImGui::InputFloat(widgetId, &value, step, fastStep, format);
            }
            if (changed) {
                // Just the value is stored here; the image request and the re-sort follow in the
                // commit callback.
                writeLabel(s, e, [&](LabelEntity& l) { (l.*store)(value); });
                markChanged(row);
            }
            hoverTooltip(row->description);
        },
        [](Base*, Structure& s, Entity e) { updateAndResort(s, e); },
        [store](Base* row, Structure& s, Entity e) {
            // The setter is used here too, so a restored value passes through the same limits as a
            // typed one.
            writeLabel(s, e, [&](LabelEntity& l) {
                (l.*store)(row->snapshot);
                requestImage(l);
            });
            row->edited = true;
        },
        description, inputId);
}

std::unique_ptr<PropertyRow> alignmentRow(const char* label, const char* objectId, const char* description,
                                          const char* inputId, const char* comboId, bool horizontal)
{
    using Base = TypedPropertyRow<float>;
    // One builder serves both alignments; the flag picks the X or the Y half of the pivot, for
    // reading here and for writing below.
    const auto pivotOf = [horizontal](Structure& s, Entity e) {
        const Scene::LabelDataComponent d = dataOf(s, e);
        return horizontal ? d.pivotX : d.pivotY;
    };
    const auto setPivot = [horizontal](Structure& s, Entity e, float v) {
        writeLabel(s, e, [&](LabelEntity& l) {
            // The pivot is set as a pair, so the other half is read under the same lock and
            // written back unchanged. Setting X to 1 on a pivot of (0, 0.5) gives (1, 0.5).
            const auto [x, y] = l.getPivot();
            v = std::clamp(v, 0.0f, 1.0f);
            l.setPivot(horizontal ? v : x, horizontal ? y : v);
        });
    };
    return std::make_unique<FloatRow>(
        label, objectId, [pivotOf](Base* row, Structure& s, Entity e) { row->snapshot = pivotOf(s, e); },
        [=](Base* row, Structure& s, Entity e) {
            static const char* const kHorizontal[3] = {"Left", "Centered", "Right"};
            static const char* const kVertical[3] = {"Top", "Centered", "Bottom"};
            const char* const* names = horizontal ? kHorizontal : kVertical;
            const float values[3] = {0.0f, 0.5f, 1.0f};
            const int shown = alignmentPosition(pivotOf(s, e));
            if (ImGui::BeginCombo(comboId, names[shown])) {
                for (int i = 0; i < 3; ++i) {
                    // Clicking the entry that is already chosen counts as a change as well, and
                    // moves a pivot such as 0.3 to the exact position of that entry.
                    if (ImGui::Selectable(names[i], i == shown)) {
                        setPivot(s, e, values[i]);
                        markChanged(row);
                    }
                    if (i == shown)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            hoverTooltip(row->description);
        },
        [](Base*, Structure& s, Entity e) { updateAndResort(s, e); },
        [setPivot](Base* row, Structure& s, Entity e) {
            setPivot(s, e, row->snapshot);
            row->edited = true;
        },
        description, inputId);
}

} // namespace

// A row goes into the section added last, so the order of the calls below is the layout of the
// tab. Some rows capture this; that holds because the tab owns its rows and cannot be copied.
LabelEntityTab::LabelEntityTab(const PropertyContext& ctx) : EntityTab("Properties", 8, "LabelEntityTab"), context(ctx)
{
    listTitle = "List of Labels";
    hasList = true;
    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Label");
    using IntBase = TypedPropertyRow<std::int32_t>;
    addRow(std::make_unique<IntRow>(
        "Type", "objType", [](IntBase* row, Structure& s, Entity e) { row->snapshot = typeOf(s, e); },
        [](IntBase* row, Structure& s, Entity e) {
            static const char* const kTypes[3] = {"On-Screen (2D)", "In-Structure (3D)", "In-Structure (3D, on top)"};
            const std::int32_t type = typeOf(s, e);
            // A type outside the three known ones is shown as the first entry; the stored type
            // stays as it is until the user picks one.
            const int shown = type == 1 || type == 2 ? type : 0;
            if (ImGui::BeginCombo("##labelType", kTypes[shown])) {
                for (int i = 0; i < 3; ++i) {
                    if (ImGui::Selectable(kTypes[i], i == shown) && e != entt::null) {
                        LabelEntity(&s, e).setType(i);   // converts the position; takes the lock itself
                        // Has to be a separate call after setType, since writeLabel takes the lock
                        // that setType has just used. With the image requested here, this row's
                        // commit needs nothing but the re-sort.
                        writeLabel(s, e, requestImage);
                        markChanged(row);
                    }
                    if (i == shown)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
        },
        [](IntBase*, Structure& s, Entity) { requestPoolResort(s); },
        [](IntBase* row, Structure& s, Entity e) {
            // setType is called directly, without the check that writeLabel makes, so the entity
            // is tested first.
            if (s.isValidEntity(e)) {
                LabelEntity(&s, e).setType(row->snapshot);
                writeLabel(s, e, requestImage);
            }
            row->edited = true;
        },
        "The type of the label.", "inputType"));
    addRow(placementRow("Position (2D)", "objPosition2D", "The spatial position of the label on the screen.",
                        "inputPosition2D", 0));
    addRow(placementRow("Position (3D)", "objPosition3D", "The spatial position of the label.", "inputPosition3D", 1));
    addRow(placementRow("Offset", "objOffset3D", "The spatial offset of the label.", "inputOffset3D", 2));

    using RotationBase = TypedPropertyRow<OptionalValue<float>>;
    addRow(std::make_unique<OptionalFloatRow>(
        "Rotation", "objRotation",
        [](RotationBase* row, Structure& s, Entity e) {
            // A rotation exists when the label has the rotation component. Angle and presence are
            // read under one lock, so they belong together.
            row->snapshot = readLabel(s, e, OptionalValue<float>{}, [](const LabelEntity& l) {
                return OptionalValue<float>{l.getRotation(), l.structure->registry.all_of<Scene::OSDRotationComponent>(l.entity)};
            });
        },
        [](RotationBase* row, Structure& s, Entity e) {
            OptionalValue<float> current = readLabel(s, e, OptionalValue<float>{}, [](const LabelEntity& l) {
                return OptionalValue<float>{l.getRotation(), l.structure->registry.all_of<Scene::OSDRotationComponent>(l.entity)};
            });
            bool on = current.present;
            if (ImGui::Checkbox("##hasRotation", &on)) {
                // Switching on adds a rotation of 0 degrees; switching off removes the component,
                // so the old angle is not kept for the next time.
                writeLabel(s, e, [on](LabelEntity& l) {
                    if (on)
                        l.setRotation(0.0f);
                    else
                        l.structure->registry.remove<Scene::OSDRotationComponent>(l.entity);
                });
                markChanged(row);
            }
            hoverTooltip("Enables/Disables a rotation for the label.");
            ImGui::SameLine();
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            // This uses the state read before the checkbox was drawn, so after a click the slider
            // changes its state in the next frame.
            ImGui::BeginDisabled(!current.present);
            // The upper end stays just below 360, which would be the same direction as 0.
            if (ImGui::SliderFloat("##rotation", &current.value, 0.0f, 359.999f, "%.1f deg")) {
                writeLabel(s, e, [&](LabelEntity& l) { l.setRotation(current.value); });
                markChanged(row);
            }
            ImGui::EndDisabled();
            ImGui::PopItemWidth();
            hoverTooltip("The rotation of the label.");
        },
        [](RotationBase*, Structure& s, Entity e) { updateAndResort(s, e); },
        [](RotationBase* row, Structure& s, Entity e) {
            // Restores the presence along with the angle: a snapshot taken without a rotation
            // removes the component again.
            writeLabel(s, e, [&v = row->snapshot](LabelEntity& l) {
                if (v.present)
                    l.setRotation(v.value);
                else
                    l.structure->registry.remove<Scene::OSDRotationComponent>(l.entity);
            });
            row->edited = true;
        },
        "The rotation of the label.", "inputRotation"));

    // A text row also takes a callback that clears it. The Font row passes this empty one, as a
    // font has no cleared state here.
    const auto nothing = [](TextRow*, Structure&, Entity) {};
    addRow(std::make_unique<TextRow>(
        "Text", "objText", [](TextRow* row, Structure& s, Entity e) { row->snapshot = dataOf(s, e).text; },
        [](TextRow* row, Structure& s, Entity e) {
            // The widget edits a local copy, so no lock is held while it is drawn and the label is
            // written just when the text changed.
            std::string text = dataOf(s, e).text;
            // The height is five times the font size, 65 pixels for a 13 pixel font; the width
            // leaves room for two buttons.
            const ImVec2 size(ImGui::GetContentRegionAvail().x - iconButtonWidth() - deleteButtonWidth(),
                              5.0f * ImGui::GetFontSize());
            if (inputStringMultiline("##labelText", text, size, ImGuiInputTextFlags_AllowTabInput)) {
                writeLabel(s, e, [&](LabelEntity& l) { l.setText(text); });
                row->modified = true;
                row->edited = true;
            }
            hoverTooltip("The displayed text of the label.");
        },
        [](TextRow*, Structure& s, Entity e) { updateAndResort(s, e); },
        [](TextRow* row, Structure& s, Entity e) {
            // Pointer and length are passed together, so the text does not depend on a terminating
            // zero.
            writeLabel(s, e, [&](LabelEntity& l) { l.structure->setLabelText(l.entity, row->snapshot.data(), row->snapshot.size()); });
            row->edited = true;
        },
        [](TextRow* row, Structure& s, Entity e) {
            // The clearing callback stores an empty text and leaves the snapshot alone, so the
            // former text can still be written back.
            writeLabel(s, e, [](LabelEntity& l) { l.setText(std::string()); });
            row->edited = true;
        },
        "The displayed text of the label.", "inputText", kEditableTextFlags));
    addRow(std::make_unique<TextRow>(
        "Font", "objFont", [](TextRow* row, Structure& s, Entity e) { row->snapshot = dataOf(s, e).font; },
        [this](TextRow* row, Structure& s, Entity e) {
            const std::string font = dataOf(s, e).font;
            // The preview is the stored name, so a font missing from the list of families is still
            // displayed.
            if (ImGui::BeginCombo("##objFont", font.c_str())) {
                // The families are asked for while the drop-down is open, not in each frame.
                // Without a provider the list is empty.
                const std::vector<std::string> families = context.fontFamilies ? context.fontFamilies() : std::vector<std::string>();
                for (std::size_t i = 0; i < families.size(); ++i) {
                    const bool selected = families[i] == font;
                    // Dear ImGui hides what follows "##" but uses it for the id, so two families
                    // of the same name remain separate entries.
                    if (ImGui::Selectable(fmt::format("{:s}##FLE{:d}", families[i], i).c_str(), selected)) {
                        writeLabel(s, e, [&](LabelEntity& l) { l.structure->setLabelFont(l.entity, families[i]); });
                        row->modified = true;
                        row->edited = true;
                    }
                    if (selected)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            hoverTooltip("The used font of the label.");
        },
        [](TextRow*, Structure& s, Entity e) { updateAndResort(s, e); },
        [](TextRow* row, Structure& s, Entity e) {
            writeLabel(s, e, [&](LabelEntity& l) { l.structure->setLabelFont(l.entity, row->snapshot); });
            row->edited = true;
        },
        nothing, "The used font of the label.", "inputFont", kUndoTextFlags));
    using D = Scene::LabelDataComponent;
    // Both font size rows are part of the tab, but the type lets one of them show at a time: this
    // one for type 0, the next for the other types.
    addRow(paragraphRow("Font Size (px)", "objFontSizePx", "The displayed font size of the label.", "inputFontSizePx",
                        "###fontSizePx", &D::fontSizePx, &LabelEntity::setFontSizePx, 1.0f, 4.0f, "%d", 0));
    addRow(paragraphRow("Font Size (\xC3\x85)", "objFontSize", "The displayed font size of the label.", "inputFontSize",
                        "###fontSize", &D::fontSize, &LabelEntity::setFontSize, 0.01f, 0.05f, "%.3f", 1));
    using ColorBase = TypedPropertyRow<ColorRgba>;
    addRow(std::make_unique<ColorRow>(
        "Color", "objColor",
        [](ColorBase* row, Structure& s, Entity e) {
            row->snapshot = readLabel(s, e, ColorRgba{}, [](const LabelEntity& l) { return l.getColor(); });
        },
        [](ColorBase* row, Structure& s, Entity e) {
            const ColorRgba c = readLabel(s, e, ColorRgba{}, [](const LabelEntity& l) { return l.getColor(); });
            // The colour widget edits four consecutive floats, so the colour is copied into an
            // array and put together again when written.
            float rgba[4] = {c.r, c.g, c.b, c.a};
            if (ImGui::ColorEdit4("##color", rgba,
                                  ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_NoSidePreview |
                                      ImGuiColorEditFlags_NoLabel)) {
                writeLabel(s, e, [&](LabelEntity& l) { l.setColor(ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]}); });
                markChanged(row);
            }
            hoverTooltip("The displayed text color of the label.");
        },
        [](ColorBase*, Structure& s, Entity e) { updateAndResort(s, e); },
        [](ColorBase* row, Structure& s, Entity e) {
            writeLabel(s, e, [&c = row->snapshot](LabelEntity& l) { l.setColor(c); });
            row->edited = true;
        },
        "The displayed text color of the label.", "inputColor"));
    addRow(std::make_unique<StyleRow>(
        "Label", "Copies or pastes the label style.",
        [this](StyleRow*, Structure& s, Entity e) {
            // Nothing is copied when the entity is no label or there is no clipboard to receive
            // the style.
            if (s.labelManager.isLabel(e) && context.clipboard != nullptr)
                copyStyle(context, s, labelStyleToJson(LabelEntity(&s, e)));
        },
        [this](StyleRow* row, Structure& s, Entity e) {
            LabelEntity label(&s, e);
            // The label test comes first, so for another entity pasteStyle is not reached. When
            // either part fails, the function returns before an image is requested or the row is
            // marked as edited.
            if (!s.labelManager.isLabel(e) ||
                !pasteStyle(context, s, "labelStyle", [&](const nlohmann::json& v) { return labelStyleFromJson(label, v); }))
                return;
            writeLabel(s, e, requestImage);
            row->edited = true;
        },
        [this](StyleRow* row, Structure& s, Entity e) {
            // The popup just collects the targets; the style is applied after EndPopup. The list
            // stays empty in frames without a click.
            std::vector<Entity> targets;
            if (ImGui::BeginPopup(row->popupId.c_str())) {
                if (ImGui::MenuItem("\xE2\x80\xA6 to All Labels"))
                    targets = labelStyleTargets(s, e, false);
                // The entry is enabled as soon as a label is selected, even if that is the source
                // itself. In that case the target list is empty and nothing is applied or
                // reported.
                const bool anySelected = !s.entityLists.copyOf(&EntityLists::selectedLabels).empty();
                if (ImGui::MenuItem("\xE2\x80\xA6 to Selected Labels", nullptr, false, anySelected))
                    targets = labelStyleTargets(s, e, true);
                ImGui::EndPopup();
            }
            if (targets.empty())
                return;
            // The source's style is read once, before the loop, and the same JSON goes to each
            // target.
            const nlohmann::json style = labelStyleToJson(LabelEntity(&s, e));
            for (Entity target : targets) {
                LabelEntity label(&s, target);
                labelStyleFromJson(label, style);
                // Each target needs its own image. The re-sort concerns the whole pool and is left
                // to the row's last callback.
                writeLabel(s, target, requestImage);
            }
            notifyStyle(context, s, "Style applied");
            row->edited = true;
        },
        [](StyleRow*, Structure& s, Entity) { requestPoolResort(s); }));

    addSection("Paragraph");
    // The -1 keeps this row and the Line Spacing row visible for any label type.
    addRow(paragraphRow("Kerning", "objKerning", "Adjusts the spacing between characters.", "inputKerning", "###kerning",
                        &D::kerning, &LabelEntity::setKerning, 0.01f, 0.1f, "%.2f", -1));
    addRow(alignmentRow("H Alignment", "objPivotX", "The horizontal alignment of the label.", "pivotX", "##pivotX", true));
    addRow(alignmentRow("V Alignment", "objPivotY", "The vertical alignment of the label.", "pivotY", "##pivotY", false));
    addRow(paragraphRow("Line Spacing", "objLineSpacing", "The line spacing for a multiline label.", "inputLineSpacing",
                        "###lineSpacing", &D::lineSpacing, &LabelEntity::setLineSpacing, 0.01f, 0.1f, "%.2f", -1));
}

} // namespace Tolmerand::UI
