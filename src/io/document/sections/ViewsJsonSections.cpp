// "views".
#include "io/document/sections/ViewsJsonSections.h"

#include <algorithm>  // std::clamp, std::all_of, std::fill
#include <cmath>      // std::atan, std::sqrt
#include <vector>     // pen points

#include "scene/JsonEncoding.h"        // colours, rounding, tag and note, saturatingCast
#include "io/document/sections/ViewCamera.h"    // camera maths, float vectors
#include "kernel/crystal/PlausibleValues.h"       // isPlausibleCartesian, kMaxCartesianCoordinate
#include "scene/camera/CameraEntity.h" // CameraEntity
#include "scene/Components.h"          // camera and active flags
#include "scene/Structure.h"           // Structure

using nlohmann::json;

namespace {

// Stores a structure's cameras as JSON objects and builds cameras back from them. Writing walks a
// copy of the camera list and turns each camera record, with its pen strokes, tag and note, into
// one object, leaving out several values that equal the reader's defaults. Reading goes through a
// plain ViewRecord: parseView checks and bounds an element without touching the structure, then a
// camera is created, applyView fills its record under the camera's lock, and the pen data follow
// under the structure lock. The marked camera is activated only after the whole array has been
// read.
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Every element must be a number, even those past the first n, which are otherwise ignored. The
// output is written only once the array has passed, so a failed call leaves it untouched.
bool floats(const json& object, const char* key, std::size_t n, float* out)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() < n)
        return false;
    for (const json& e : *it)
        if (!e.is_number())
            return false;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = (*it)[i].get<float>();
    return true;
}

// A missing key and a value of another type both read as false, so the number 1 does not switch a
// flag on.
bool boolean(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The pointer leads into the object itself, so it must not outlive it.
const json* number(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? &*it : nullptr;
}

float clampedFloat(const json& object, const char* key, float fallback, float lo, float hi)
{
    const json* v = number(object, key);
    if (v == nullptr)
        return fallback;
    const float f = v->get<float>();
    // std::clamp would hand NaN through, because comparisons with NaN are false; an infinity ends
    // at lo or hi.
    return std::isnan(f) ? fallback : std::clamp(f, lo, hi);
}

std::uint32_t packRgba8(const ColorRgba& c)
{
    auto byte = [](float x) {
        const float v = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// The initial values stand in for keys an element lacks. Gamma 1, field of view 30, line width 4
// and opaque red must agree with what ViewsJsonWriter leaves out, or a saved view would come back
// changed. The four arrays have no initial value; parseView fills them or fails.
struct ViewRecord
{
    float position[3], lookAt[3], center[3], rotation[4];
    float gamma = 1.0f;
    std::uint32_t outlineWidth = 0;
    ColorRgb outlineColor{0.0f, 0.0f, 0.0f};
    std::int32_t colorFilter = 0;
    // aspectSet tells an aspect given in the document from the 16:9 default, which applyView does
    // not impose on the camera.
    bool perspective = false, fixAspect = false, aspectSet = false;
    float aspect = 16.0f / 9.0f;
    float fieldOfView = 30.0f, ortho = 0.0f;
    float lineWidth = 4.0f;
    ColorRgba lineColor{1.0f, 0.0f, 0.0f, 1.0f};
    std::vector<Scene::CameraOSDPoint> points;
    bool broughtIntoRange = false;   // a camera value beyond what can be shown was bounded
};

// A camera coordinate within the bound every position keeps (1e308 reads as infinity, which
// shows nothing); NaN, which has no side to be brought to, becomes 0. True when it changed.
bool boundCameraCoordinate(float& x)
{
    if (isPlausibleCartesian(x))
        return false;
    const float bound = static_cast<float>(kMaxCartesianCoordinate);
    x = std::isnan(x) ? 0.0f : std::clamp(x, -bound, bound);
    return true;
}

// False refuses the element and ends the reading of the section. The three points and the rotation
// are required, and so is "ortho" unless the view is perspective; most other numbers fall back to
// a default or are clamped.
bool parseView(const json& o, ViewRecord& v)
{
    if (!floats(o, "position", 3, v.position) || !floats(o, "lookAt", 3, v.lookAt) || !floats(o, "originRot", 3, v.center)
        || !floats(o, "rotation", 4, v.rotation))
        return false;
    // A camera beyond what can be shown is brought into range, never a reason to refuse the
    // document: its points into the bound of positions, a rotation that is no number to none
    // (the camera keeps its default, as for a zero quaternion).
    for (float* point : {v.position, v.lookAt, v.center})
        for (int k = 0; k < 3; ++k)
            v.broughtIntoRange = boundCameraCoordinate(point[k]) || v.broughtIntoRange;
    // One bad component discards all four, and applyView recognises the zeroed quaternion by its
    // length.
    if (!std::all_of(v.rotation, v.rotation + 4, [](float q) { return std::isfinite(q); })) {
        std::fill(v.rotation, v.rotation + 4, 0.0f);
        v.broughtIntoRange = true;
    }
    v.gamma = clampedFloat(o, "gamma", 1.0f, 0.5f, 2.0f);
    if (const json* w = number(o, "outlineWidth")) {
        // A negative width wraps to a large unsigned value, hence the widest outline.
        const std::int64_t n = jsonNumberToInt64(*w);
        v.outlineWidth = n < 0 ? 3u : static_cast<std::uint32_t>(std::min<std::int64_t>(n, 3));
    }
    // A missing colour keeps the default, but one that is present and unreadable refuses the view.
    if (auto c = o.find("outlineColor"); c != o.end() && !colorFromJson(*c, v.outlineColor))
        return false;
    if (const json* f = number(o, "colorFilter"))
        v.colorFilter = static_cast<std::int32_t>(std::clamp<std::int64_t>(jsonNumberToInt64(*f), 0, 16));
    v.perspective = boolean(o, "perspective");
    v.fixAspect = boolean(o, "fixAspect");
    if (number(o, "aspect") != nullptr) {
        v.aspect = clampedFloat(o, "aspect", 16.0f / 9.0f, 0.1f, 10.0f);
        v.aspectSet = true;
    }
    if (v.perspective) {
        v.fieldOfView = clampedFloat(o, "fieldOfView", 30.0f, 10.0f, 90.0f);
    } else {
        const json* ortho = number(o, "ortho");
        // Unlike the field of view, the orthographic size has no default to fall back on.
        if (ortho == nullptr)
            return false;
        float f = ortho->get<float>();
        // A view wider than any structure is as wide as the bound of positions.
        if (!std::isnan(f))
            v.broughtIntoRange = boundCameraCoordinate(f) || v.broughtIntoRange;
        v.ortho = std::isnan(f) || f < 0.01f ? 0.01f : f;
    }
    v.lineWidth = clampedFloat(o, "lineWidth", 4.0f, 0.1f, 64.0f);
    if (auto c = o.find("lineColor"); c != o.end() && !colorRgbaFromJson(*c, v.lineColor))
        return false;
    // Pen points come as four parallel arrays, where index i of each describes point i. If one
    // array is missing the view is still accepted without points, while unequal lengths or a
    // non-number refuse it. This block stays last because its early return would skip whatever
    // came after it.
    const char* keys[4] = {"lineX", "lineY", "lineT", "lineC"};
    const json* arrays[4];
    for (int k = 0; k < 4; ++k) {
        auto it = o.find(keys[k]);
        if (it == o.end() || !it->is_array())
            return true;  // no pen points
        arrays[k] = &*it;
    }
    const std::size_t n = arrays[0]->size();
    for (const json* a : arrays) {
        if (a->size() != n)
            return false;
        for (const json& e : *a)
            if (!e.is_number())
                return false;
    }
    v.points.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        v.points[i].x = (*arrays[0])[i].get<float>();
        v.points[i].y = (*arrays[1])[i].get<float>();
        v.points[i].t = (*arrays[2])[i].get<float>();
        // The cast keeps the low 32 bits, so values up to 4294967295 written from the unsigned
        // field come back unchanged.
        v.points[i].c = static_cast<std::uint32_t>(jsonNumberToInt64((*arrays[3])[i]));
    }
    return true;
}

// The points must be stored first, because setCameraRotation and updateCameraData derive the
// distance and view vector from them. The projection comes last, after the field of view it needs,
// so that its update rebuilds the derived fields from the final values.
void applyView(Scene::CameraData& d, const ViewRecord& v)
{
    for (int k = 0; k < 3; ++k) {
        d.position[k] = v.position[k];
        d.lookAt[k] = v.lookAt[k];
        d.rotationCenter[k] = v.center[k];
    }
    float x = v.rotation[0], y = v.rotation[1], z = v.rotation[2], w = v.rotation[3];
    const float length2 = x * x + y * y + z * z + w * w;
    // A quaternion this short gives no direction, and scaling it would divide by almost zero, so
    // the camera keeps its rotation. Others are normalised: (0, 0, 0, 2) has squared length 4, is
    // scaled by 0.5 and yields the identity.
    if (length2 >= 1e-8f) {
        const float inv = 1.0f / std::sqrt(length2);
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
        // Row-major matrix of the unit quaternion with w as its last component; (0, 0, 1, 0) gives
        // the diagonal -1, -1, 1, a half turn about z. setCameraRotation does the transposing.
        const float m[9] = {2 * (w * w + x * x) - 1, 2 * (x * y - w * z), 2 * (x * z + w * y), 2 * (x * y + w * z),
            2 * (w * w + y * y) - 1, 2 * (y * z - w * x), 2 * (x * z - w * y), 2 * (y * z + w * x),
            2 * (w * w + z * z) - 1};
        setCameraRotation(d, m);
    }
    d.gamma = v.gamma;
    d.inverseGamma = v.gamma > 0.0f ? 1.0f / v.gamma : 1.0f;
    d.outlineWidth = v.outlineWidth;
    d.outlineColor[0] = v.outlineColor.r;
    d.outlineColor[1] = v.outlineColor.g;
    d.outlineColor[2] = v.outlineColor.b;
    d.colorFilter = v.colorFilter;
    // The height is kept and the width follows: height 900 with aspect 1.5 gives width 1350. Only
    // without a height is it worked out from the width, and with neither just the ratio is stored.
    if (v.aspectSet) {
        if (d.viewportHeight != 0)
            d.viewportWidth = static_cast<std::uint32_t>(std::lround(static_cast<double>(d.viewportHeight) * v.aspect));
        else if (d.viewportWidth != 0)
            d.viewportHeight = static_cast<std::uint32_t>(std::lround(static_cast<double>(d.viewportWidth) / v.aspect));
        d.aspect = v.aspect;
        updateCameraData(d);
    }
    d.fixedAspect = v.fixAspect;
    if (v.perspective) {
        d.fieldOfView = std::clamp(v.fieldOfView, 10.0f, 90.0f);
        setCameraProjectionType(d, 1);
    } else {
        const float dx = d.position[0] - d.lookAt[0], dy = d.position[1] - d.lookAt[1], dz = d.position[2] - d.lookAt[2];
        const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
        // The angle at which half the view height at the look-at point equals ortho: distance 10
        // and ortho 10 give 2 · atan(1) = 90 degrees. A zero distance has no such angle and takes
        // the upper limit.
        const double fov = distance > 0.0 ? 2.0 * std::atan(v.ortho / distance) * kRadToDeg : 90.0;
        d.fieldOfView = static_cast<float>(std::clamp(fov, 10.0, 90.0));
        setCameraProjectionType(d, 0);
    }
}

}  // namespace

entt::entity activeCameraUnlocked(const Structure& structure)
{
    const entt::registry& registry = structure.registry;
    // On a const registry this lookup creates no storage, so it suits a shared lock; null means
    // that no such component was ever added.
    const auto* cameras = registry.find_storage<Scene::CameraComponent>();
    const auto* active = registry.find_storage<Scene::ActiveComponent>();
    if (cameras == nullptr || active == nullptr)
        return entt::null;
    // Iterating the base set yields entities, whereas the storage itself would yield components.
    const entt::basic_sparse_set& set = *cameras;
    for (const entt::entity e : set)  // newest first, as getActiveCamera
        if (active->contains(e))
            return e;
    return entt::null;
}

// Reads the registry without taking the structure lock, so the caller must hold it.
bool ViewsJsonWriter::execute(Structure& structure)
{
    const EntityLists::List views = structure.entityLists.copyOf(&EntityLists::allCameras);
    if (views.empty())
        return false;
    const entt::entity active = activeCameraUnlocked(structure);
    json list = json::array();
    for (entt::entity entity : views) {
        CameraEntity camera(&structure, entity);
        json object = json::object();
        if (const Scene::CameraData* record = structure.registry.try_get<Scene::CameraData>(entity)) {
            // The record has its own mutex; holding it over the whole copy keeps the fields
            // consistent with each other.
            std::lock_guard guard(record->mutex.get());
            const Scene::CameraData& d = *record;
            object["position"] = vec3fToJson(d.position);
            object["lookAt"] = vec3fToJson(d.lookAt);
            object["rotation"] = vec4fToJson(d.rotation);
            object["originRot"] = vec3fToJson(d.rotationCenter);
            if (std::abs(d.gamma - 1.0f) >= 1e-8f)
                object["gamma"] = d.gamma;
            object["outlineWidth"] = static_cast<std::uint64_t>(d.outlineWidth);
            object["outlineColor"] = colorToJson({d.outlineColor[0], d.outlineColor[1], d.outlineColor[2]});
            // Without a fixed aspect the key is left out, and a camera read back keeps the aspect
            // it was created with.
            if (d.fixedAspect) {
                object["fixAspect"] = true;
                object["aspect"] = roundForJson(d.aspect);
            }
            if (d.colorFilter != 0)
                object["colorFilter"] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(d.colorFilter));
            if (d.projectionType == 1) {
                object["perspective"] = true;
                if (std::abs(d.fieldOfView - 30.0f) >= 1e-8f)
                    object["fieldOfView"] = d.fieldOfView;
            } else {
                // Written even at a default size, since parseView refuses an orthographic view
                // without it.
                object["ortho"] = d.halfHeight;
            }
        }
        if (entity == active)
            object["active"] = true;
        {
            if (const auto* pen = structure.registry.try_get<Scene::CameraOSDDrawingComponent>(entity)) {
                if (pen->lineColor != 0xFF0000FFu)
                    object["lineColor"] = colorRgbaToJson(unpackRgba8(pen->lineColor));
                if (pen->lineWidth != 4.0f)
                    object["lineWidth"] = roundForJson(pen->lineWidth);
                // All four arrays grow together, which gives the equal lengths parseView insists
                // on.
                if (!pen->strokes.empty()) {
                    json xs = json::array(), ys = json::array(), ts = json::array(), cs = json::array();
                    for (const Scene::CameraOSDPoint& p : pen->strokes) {
                        xs.push_back(p.x);
                        ys.push_back(p.y);
                        ts.push_back(p.t);
                        cs.push_back(static_cast<std::uint64_t>(p.c));
                    }
                    object["lineX"] = std::move(xs);
                    object["lineY"] = std::move(ys);
                    object["lineT"] = std::move(ts);
                    object["lineC"] = std::move(cs);
                }
            }
        }
        writeTagAndNote(object, camera);
        list.push_back(std::move(object));
    }
    (*target)["views"] = std::move(list);
    return true;
}

// A document without the section is valid and adds nothing. When an element is refused, the views
// made from earlier elements stay in the structure.
bool ViewsJsonReader::execute(Structure& structure)
{
    const json* section = find("views");
    if (section == nullptr)
        return true;
    if (!section->is_array())
        return false;
    entt::entity marked = entt::null;
    for (const json& object : *section) {
        if (!object.is_object())
            return false;
        ViewRecord view;
        if (!parseView(object, view))
            return false;
        broughtIntoRange = broughtIntoRange || view.broughtIntoRange;
        CameraEntity camera = structure.viewManager.createView();
        if (camera.isNull())
            return false;
        camera.withLockedData([&](Scene::CameraData& d) { applyView(d, view); });
        {
            // Exclusive, since the pen component may have to be added. The block ends the lock
            // before readTagAndNote, the next createView and activateCamera run.
            std::unique_lock hold(structure.lock);
            auto& pen = structure.registry.get_or_emplace<Scene::CameraOSDDrawingComponent>(camera.entity);
            pen.strokes = std::move(view.points);
            pen.lineWidth = view.lineWidth;
            pen.lineColor = packRgba8(view.lineColor);
        }
        // If several elements are marked, the last one wins; if none is, the active camera is not
        // changed here.
        if (boolean(object, "active"))
            marked = camera.entity;
        readTagAndNote(object, camera);
    }
    if (marked != entt::null)
        structure.cameraManager.activateCamera(marked);
    return true;
}
