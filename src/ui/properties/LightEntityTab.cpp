/*
 * Builds the property rows of a light and the two locked accessors they share. No row keeps a
 * pointer into the registry: a callback copies the whole record out through readLight, changes one
 * field of that copy and hands the whole record to writeLight. sliderRow and tripleRow turn a
 * pointer to a record member into a complete row, which leaves the constructor little more than a
 * table of labels, ids and ranges. A snapshot holds just the row's own field, so putting it back
 * starts from a fresh read of the others.
 */
#include "ui/properties/LightEntityTab.h"

#include <algorithm>                         // std::clamp
#include <array>                             // colour and position snapshots
#include <imgui.h>                           // widgets
#include <mutex>                             // std::unique_lock
#include <shared_mutex>                      // std::shared_lock

#include "scene/KindComponents.h"            // Scene::LightDataComponent
#include "scene/Structure.h"                 // Structure
#include "scene/lights/LightEntity.h"        // LightEntity::getDataNoLock
#include "ui/core/Widgets.h"                      // inputVector3f, iconButtonWidth
#include "ui/properties/TextRow.h"           // makeNameRow, makeNoteRow
#include "ui/properties/TypedPropertyRow.h"  // FloatRow, Vec3Row

namespace Tolmerand::UI {

bool readLight(Structure& structure, entt::entity light, Scene::LightDataComponent& out)
{
    // The shared hold ends with this function, so a caller can go on to writeLight, which takes
    // the same lock exclusively, without blocking itself.
    std::shared_lock hold(structure.lock);
    // An id can outlive its entity, so it is tested under the same hold that covers the copy
    // below.
    if (light == entt::null || !structure.registry.valid(light))
        return false;
    const Scene::LightDataComponent* data = LightEntity(&structure, light).getDataNoLock();
    if (data == nullptr)
        return false;
    // The copy is made before the lock is released; on the paths that return false, out keeps what
    // the caller had in it.
    out = *data;
    return true;
}

void writeLight(Structure& structure, entt::entity light, const Scene::LightDataComponent& data)
{
    std::unique_lock hold(structure.lock);
    if (light == entt::null || !structure.registry.valid(light))
        return;
    Scene::LightDataComponent* record = LightEntity(&structure, light).getDataNoLock();
    if (record == nullptr)
        return;
    *record = data;
    // The whole record has been copied by now, and these five fields are overwritten with their
    // limited values; colour and position stay as given. An intensity of 4.5 is stored as 3, a
    // shininess of 0 as 1.
    record->intensity = std::clamp(data.intensity, 0.0f, 3.0f);
    record->ambient = std::clamp(data.ambient, 0.0f, 3.0f);
    record->diffuse = std::clamp(data.diffuse, 0.0f, 3.0f);
    record->specular = std::clamp(data.specular, 0.0f, 3.0f);
    record->shininess = std::clamp(data.shininess, 1.0f, 256.0f);
}

namespace {

using Entity = entt::entity;

// Takes the exclusive lock itself, so it must not be called by code that already holds it. A null
// or stale entity is ignored.
void markForRenderer(Structure& s, Entity e)
{
    if (e == entt::null)
        return;
    std::unique_lock hold(s.lock);
    if (s.registry.valid(e))
        EntityHandle(&s, e).requestUpdate(1);
}

// A float field of the record with its slider.
std::unique_ptr<PropertyRow> sliderRow(const char* label, const char* property, const char* description,
                                       const char* sliderId, float Scene::LightDataComponent::*field, float low,
                                       float high, const char* format, ImGuiSliderFlags flags)
{
    using Base = TypedPropertyRow<float>;
    // The callbacks come in this order: take the snapshot, draw the widget, request the update,
    // put the snapshot back. Both ids grow from property, so "Intensity" gives "objIntensity" and
    // "inputIntensity".
    return std::make_unique<FloatRow>(
        label, std::string("obj") + property,
        [field](Base* row, Structure& s, Entity e) {
            Scene::LightDataComponent data;
            // An entity without a light record gets a snapshot of 0; the put-back callback reads
            // again before it writes, and skips the write if that fails.
            row->snapshot = readLight(s, e, data) ? data.*field : 0.0f;
        },
        [=](Base* row, Structure& s, Entity e) {
            Scene::LightDataComponent data;
            if (!readLight(s, e, data))
                return;
            // The slider works on the local copy, so nothing reaches the registry until
            // writeLight. ImGui accepts typed values beyond the slider's ends unless told to
            // clamp, and writeLight catches them: 5 typed for the intensity is stored as 3.
            if (ImGui::SliderFloat(sliderId, &(data.*field), low, high, format, flags)) {
                writeLight(s, e, data);
                row->modified = true;
                row->edited = true;
            }
        },
        [](Base*, Structure& s, Entity e) { markForRenderer(s, e); },
        [field](Base* row, Structure& s, Entity e) {
            Scene::LightDataComponent data;
            if (readLight(s, e, data)) {
                data.*field = row->snapshot;
                writeLight(s, e, data);
            }
            row->edited = true;
        },
        description, std::string("input") + property);
}

// The three-component counterpart of sliderRow: field points to a float[3] member, and color
// chooses between the colour swatch and three number fields.
std::unique_ptr<PropertyRow> tripleRow(const char* label, const char* objectId, const char* description,
                                       const char* inputId, float (Scene::LightDataComponent::*field)[3], bool color)
{
    using Base = TypedPropertyRow<Vec3fValue>;
    return std::make_unique<Vec3Row>(
        label, objectId,
        [field](Base* row, Structure& s, Entity e) {
            Scene::LightDataComponent data;
            // Cleared before the read, so a failed read can't leave the values of an earlier light
            // in the snapshot.
            row->snapshot = {};
            if (readLight(s, e, data))
                row->snapshot = {(data.*field)[0], (data.*field)[1], (data.*field)[2]};
        },
        [field, color](Base* row, Structure& s, Entity e) {
            Scene::LightDataComponent data;
            if (!readLight(s, e, data))
                return;
            // Both widgets write straight into the local record's array. The position fields give
            // up the width of one icon button, which stays free at the end of the row.
            const bool changed =
                color ? ImGui::ColorEdit3("##color", data.*field,
                                          ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs |
                                              ImGuiColorEditFlags_NoSidePreview)
                      : inputVector3f("vecPosition3D", data.*field, "%g",
                                      ImGui::GetContentRegionAvail().x - iconButtonWidth(),
                                      "The spatial X position of the light source.",
                                      "The spatial Y position of the light source.",
                                      "The spatial Z position of the light source.");
            if (changed) {
                writeLight(s, e, data);
                row->modified = true;
                row->edited = true;
            }
        },
        [](Base*, Structure& s, Entity e) { markForRenderer(s, e); },
        [field](Base* row, Structure& s, Entity e) {
            Scene::LightDataComponent data;
            if (readLight(s, e, data)) {
                // The record holds a plain C array, which can't be assigned as a whole, so the
                // snapshot goes back element by element.
                for (int i = 0; i < 3; ++i)
                    (data.*field)[i] = row->snapshot[static_cast<std::size_t>(i)];
                writeLight(s, e, data);
            }
            row->edited = true;
        },
        description, inputId);
}

} // namespace

LightEntityTab::LightEntityTab() : EntityTab("Properties", 9, "LightEntityTab")
{
    listTitle = "List of Lights";
    hasList = true;
    addSection("General");
    addRow(makeNameRow());
    addRow(makeNoteRow());
    addSection("Style");
    addRow(tripleRow("Color", "objColor", "The color of the light source.", "inputColor",
                     &Scene::LightDataComponent::color, true));
    addRow(tripleRow("Position", "objPosition3D", "The spatial position of the light source.", "inputPosition3D",
                     &Scene::LightDataComponent::position, false));
    using L = Scene::LightDataComponent;
    addRow(sliderRow("Intensity", "Intensity", "The intensity of the light source.", "##intensity", &L::intensity, 0.0f,
                     3.0f, "%.3f", 0));
    addRow(sliderRow("Ambient", "Ambient", "The ambient of the light source.", "##ambient", &L::ambient, 0.0f, 3.0f,
                     "%.3f", 0));
    addRow(sliderRow("Diffuse", "Diffuse", "The diffuse of the light source.", "##diffuse", &L::diffuse, 0.0f, 3.0f,
                     "%.3f", 0));
    addRow(sliderRow("Specular", "Specular", "The specular of the light source.", "##specular", &L::specular, 0.0f,
                     3.0f, "%.3f", 0));
    // The logarithmic scale gives the low values more of the slider's travel: its middle lies near
    // 16, where a linear scale from 1 to 256 would have 128.5.
    addRow(sliderRow("Shininess", "Shininess", "The shininess of the light source.", "##shininess", &L::shininess,
                     1.0f, 256.0f, "%.1f", ImGuiSliderFlags_Logarithmic));
}

} // namespace Tolmerand::UI
