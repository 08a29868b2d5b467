#include "ui/properties/BoxEntityTab.h"

#include <algorithm>                           // std::clamp, std::max
#include <imgui.h>                             // widgets
#include <mutex>                               // std::unique_lock
#include <shared_mutex>                        // std::shared_lock

#include "scene/Components.h"                  // OriginComponent, ColorComponent, LineWidthComponent
#include "scene/PoolResortCommands.h"          // requestPoolResort
#include "scene/Structure.h"                   // Structure
#include "scene/boxes/BoxEntity.h"             // BoxEntity
#include "ui/core/Widgets.h"                        // inputVector3d, hoverTooltip, iconButtonWidth
#include "ui/properties/PropertyContext.h"     // hasPeriodicCell
#include "ui/properties/TextRow.h"             // makeNameRow, makeNoteRow
#include "ui/properties/TypedPropertyRow.h"    // the row classes

namespace Tolmerand::UI {

namespace {

using Entity = entt::entity;

bool liveBox(const Structure& s, Entity e) { return e != entt::null && s.registry.valid(e); }

template <typename T, typename Fn>
T readBox(Structure& s, Entity e, T fallback, Fn&& fn)
{
    std::shared_lock hold(s.lock);
    return liveBox(s, e) ? fn(BoxEntity(&s, e)) : fallback;
}

template <typename Fn>
void writeBox(Structure& s, Entity e, Fn&& fn)
{
    std::unique_lock hold(s.lock);
    if (liveBox(s, e)) {
        BoxEntity box(&s, e);
        fn(box);
    }
}

void resort(Structure& s) { requestPoolResort(s); }

Vec3dValue originOf(const BoxEntity& b)
{
    const auto* o = b.structure->registry.try_get<Scene::OriginComponent>(b.entity);
    return o ? Vec3dValue{o->x, o->y, o->z} : Vec3dValue{};
}

void setOrigin(BoxEntity& b, const Vec3dValue& v)
{
    auto& o = b.structure->registry.get_or_emplace<Scene::OriginComponent>(b.entity);
    o.x = v[0];
    o.y = v[1];
    o.z = v[2];
}

Vec3dValue lengthOf(const BoxEntity& b)
{
    const auto l = b.getLength();
    return {l[0], l[1], l[2]};
}

// Origin and Length: one vector input, the value written as the setter takes it.
std::unique_ptr<PropertyRow> vectorRow(const char* label, const char* objectId, const char* description,
                                       const char* inputId, const char* vectorId, bool length)
{
    using Base = TypedPropertyRow<Vec3dValue>;
    static const char* const kOrigin[3] = {"The spatial X position of the box.", "The spatial Y position of the box.",
                                           "The spatial Z position of the box."};
    static const char* const kLength[3] = {"The length (x) of the box.", "The length (y) of the box.",
                                           "The length (z) of the box."};
    const auto read = [length](Structure& s, Entity e) {
        return readBox(s, e, Vec3dValue{}, [length](const BoxEntity& b) { return length ? lengthOf(b) : originOf(b); });
    };
    const auto write = [length](Structure& s, Entity e, const Vec3dValue& v) {
        writeBox(s, e, [&](BoxEntity& b) {
            if (length)
                b.setLength(v[0], v[1], v[2]);
            else
                setOrigin(b, v);
        });
    };
    return std::make_unique<DVec3Row>(
        label, objectId, [read](Base* row, Structure& s, Entity e) { row->snapshot = read(s, e); },
        [read, write, length, vectorId](Base* row, Structure& s, Entity e) {
            Vec3dValue v = read(s, e);
            const char* const* tips = length ? kLength : kOrigin;
            if (inputVector3d(vectorId, v.data(), "%.3f", 0, ImGui::GetContentRegionAvail().x - iconButtonWidth(),
                              tips[0], tips[1], tips[2])) {
                write(s, e, v);
                row->modified = true;
                row->edited = true;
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

void setOwnBoxColor(Structure& structure, entt::entity box, bool on)
{
    writeBox(structure, box, [on](BoxEntity& b) {
        if (on)
            b.setColor(b.getColor());   // the default it shows becomes its own
        else
            b.structure->registry.remove<Scene::ColorComponent>(b.entity);
    });
}

void setOwnBoxRadius(Structure& structure, entt::entity box, bool on)
{
    writeBox(structure, box, [on](BoxEntity& b) {
        if (on)
            b.structure->registry.emplace_or_replace<Scene::LineWidthComponent>(b.entity, b.getLineWidth());
        else
            b.structure->registry.remove<Scene::LineWidthComponent>(b.entity);
    });
}

BoxEntityTab::BoxEntityTab() : EntityTab("Properties", 7, "BoxEntityTab")
{
    listTitle = "List of Boxes";
    hasList = true;
    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());

    addSection("Properties");
    using IntBase = TypedPropertyRow<std::int32_t>;
    addRow(std::make_unique<IntRow>(
        "Coordinates", "objCoordinates",
        [](IntBase* row, Structure& s, Entity e) {
            row->snapshot = readBox(s, e, 0, [](const BoxEntity& b) { return b.getCoordinateSystem(); });
        },
        [](IntBase* row, Structure& s, Entity e) {
            const bool periodic = hasPeriodicCell(s);
            const int type = readBox(s, e, 1, [](const BoxEntity& b) { return b.getCoordinateSystem(); });
            struct Item {
                const char* name;
                int type;
            };
            static constexpr Item kItems[2] = {{"Cartesian (X, Y, Z)", 1}, {"Crystal Lattice (a, b, c)", 0}};
            const int selected = periodic && type == 0 ? 1 : 0;
            ImGui::BeginDisabled(!periodic);
            if (ImGui::BeginCombo("##boxCoordinates", kItems[selected].name)) {
                for (int i = 0; i < 2; ++i) {
                    if (ImGui::Selectable(kItems[i].name, i == selected)) {
                        writeBox(s, e, [t = kItems[i].type](BoxEntity& b) { b.setCoordinateSystem(t); });
                        row->modified = true;
                        row->edited = true;
                    }
                    if (i == selected)
                        ImGui::SetItemDefaultFocus();
                }
                ImGui::EndCombo();
            }
            ImGui::EndDisabled();
        },
        [](IntBase*, Structure& s, Entity) { resort(s); },
        [](IntBase* row, Structure& s, Entity e) {
            writeBox(s, e, [t = std::clamp(row->snapshot, 0, 2)](BoxEntity& b) { b.setCoordinateSystem(t); });
            row->edited = true;
        },
        "The coordinate type of the box.", "inputCoordinateType"));
    addRow(vectorRow("Origin", "objOrigin", "The spatial origin of the box.", "inputOrigin3D", "vecOrigin3D", false));
    addRow(vectorRow("Length", "objLength", "The individual lengths of the box.", "inputLength3D", "vecLength3D", true));

    addSection("Style");
    using ColorBase = TypedPropertyRow<OptionalValue<ColorRgba>>;
    addRow(std::make_unique<OptionalColorRow>(
        "Edge Color", "objColor",
        [](ColorBase* row, Structure& s, Entity e) {
            row->snapshot = readBox(s, e, OptionalValue<ColorRgba>{}, [](const BoxEntity& b) {
                return OptionalValue<ColorRgba>{b.getColor(), b.structure->registry.all_of<Scene::ColorComponent>(b.entity)};
            });
        },
        [](ColorBase* row, Structure& s, Entity e) {
            const OptionalValue<ColorRgba> current = readBox(s, e, OptionalValue<ColorRgba>{}, [](const BoxEntity& b) {
                return OptionalValue<ColorRgba>{b.getColor(), b.structure->registry.all_of<Scene::ColorComponent>(b.entity)};
            });
            bool on = current.present;
            if (ImGui::Checkbox("##hasColor", &on)) {
                setOwnBoxColor(s, e, on);
                row->modified = true;
                row->edited = true;
            }
            hoverTooltip("Enables/Disables a custom edge color for this box.");
            ImGui::SameLine();
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            ImGui::BeginDisabled(!current.present);
            float rgba[4] = {current.value.r, current.value.g, current.value.b, current.value.a};
            if (ImGui::ColorEdit4("##color", rgba,
                                  ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview |
                                      ImGuiColorEditFlags_AlphaBar)) {
                writeBox(s, e, [&](BoxEntity& b) { b.setColor(ColorRgba{rgba[0], rgba[1], rgba[2], rgba[3]}); });
                row->modified = true;
                row->edited = true;
            }
            ImGui::EndDisabled();
            ImGui::PopItemWidth();
            hoverTooltip("Sets the displayed edge color for this box.");
        },
        [](ColorBase*, Structure& s, Entity) { resort(s); },
        [](ColorBase* row, Structure& s, Entity e) {
            writeBox(s, e, [&v = row->snapshot](BoxEntity& b) {
                if (v.present)
                    b.setColor(v.value);
                else
                    b.structure->registry.remove<Scene::ColorComponent>(b.entity);
            });
            row->edited = true;
        },
        "Sets the displayed edge color for this box.", "inputColor"));
    using RadiusBase = TypedPropertyRow<OptionalValue<float>>;
    addRow(std::make_unique<OptionalFloatRow>(
        "Edge Radius", "objRadius",
        [](RadiusBase* row, Structure& s, Entity e) {
            row->snapshot = readBox(s, e, OptionalValue<float>{}, [](const BoxEntity& b) {
                return OptionalValue<float>{b.getLineWidth(), b.structure->registry.all_of<Scene::LineWidthComponent>(b.entity)};
            });
        },
        [](RadiusBase* row, Structure& s, Entity e) {
            const OptionalValue<float> current = readBox(s, e, OptionalValue<float>{}, [](const BoxEntity& b) {
                return OptionalValue<float>{b.getLineWidth(), b.structure->registry.all_of<Scene::LineWidthComponent>(b.entity)};
            });
            bool on = current.present;
            if (ImGui::Checkbox("##hasRadius", &on)) {
                setOwnBoxRadius(s, e, on);
                row->modified = true;
                row->edited = true;
            }
            hoverTooltip("Enables/Disables a custom edge radius for this box.");
            ImGui::SameLine();
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
            ImGui::BeginDisabled(!current.present);
            float width = current.value;
            if (ImGui::SliderFloat("###radius", &width, 0.0f, 0.5f, "%.2f \xC3\x85")) {
                writeBox(s, e, [width](BoxEntity& b) {
                    b.structure->registry.emplace_or_replace<Scene::LineWidthComponent>(b.entity, width);
                });
                row->modified = true;
                row->edited = true;
            }
            ImGui::EndDisabled();
            ImGui::PopItemWidth();
            hoverTooltip("Sets the displayed edge radius for this box.");
        },
        [](RadiusBase*, Structure& s, Entity) { resort(s); },
        [](RadiusBase* row, Structure& s, Entity e) {
            writeBox(s, e, [&v = row->snapshot](BoxEntity& b) {
                if (v.present)
                    b.structure->registry.emplace_or_replace<Scene::LineWidthComponent>(b.entity, v.value);
                else
                    b.structure->registry.remove<Scene::LineWidthComponent>(b.entity);
            });
            row->edited = true;
        },
        "Sets the displayed edge radius for this box.", "inputRadius"));
}

} // namespace Tolmerand::UI
