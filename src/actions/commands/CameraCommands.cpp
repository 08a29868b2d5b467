// Index: resolving the camera · moving and turning · alignment · focus ·
// views · view clipboard.
#include "actions/commands/CameraCommands.h"

#include "kernel/crystal/CellParameters.h"       // CellMatrices
#include "io/document/sections/ViewCamera.h"     // vec3fToJson, vec4fToJson
#include "scene/Components.h"                    // Scene::CameraComponent
#include "scene/Structure.h"                     // Structure, getActiveCamera
#include "scene/camera/CameraMath.h"             // updateViewVector, setViewRotation, mat3fFromColumns
#include "scene/camera/CameraOperations.h"       // setFieldOfViewClamped
#include "scene/contexts/StructureContexts.h"    // setStructureModified, getSceneContext

#include <nlohmann/json.hpp>   // the view clipboard text

#include <algorithm>   // std::clamp
#include <cmath>       // std::atan, std::isfinite, std::sqrt
#include <mutex>       // std::unique_lock

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Resolving the camera
// ---------------------------------------------------------------------------------------------

entt::entity resolveCamera(Structure& structure, std::uint32_t camera)
{
    // The mask looks at the low 24 bits alone, so 0x05ffffff also falls back to the active camera,
    // whatever its upper byte holds. The result is not checked to be a camera; withActiveCamera
    // does that itself.
    if (static_cast<entt::entity>(camera) == entt::null || (camera & 0x00ffffffu) == 0x00ffffffu)
        return getActiveCamera(structure);
    return static_cast<entt::entity>(camera);
}

// The strong pointer keeps the structure alive until the operation has returned. The handle lives
// on this function's stack, so an operation must not keep a reference to it. The modified flag is
// set once the operation returns, whether or not it changed anything, which is why operations that
// merely read pass false.
void withActiveCamera(const std::weak_ptr<Structure>& structure, std::uint32_t camera,
                      const std::function<void(CameraEntity&)>& operation, bool markModified)
{
    const std::shared_ptr<Structure> locked = structure.lock();
    if (!locked)
        return;
    const entt::entity entity = resolveCamera(*locked, camera);
    // The id comes from an event and may name an entity that is not a camera. This check must come
    // before the handle is built and the operation runs.
    if (!locked->cameraManager.isCamera(entity))
        return;
    CameraEntity handle(locked.get(), entity);
    operation(handle);
    if (markModified)
        setStructureModified(*locked, true);
}

// ---------------------------------------------------------------------------------------------
// Moving and turning
// ---------------------------------------------------------------------------------------------

void changeAndUpdate(const CameraEntity& camera, const std::function<void(Scene::CameraData&)>& change)
{
    // The change and updateViewVector share one modify call, so the view vector is derived from
    // the record as just changed, with no gap between the two. updateCamera follows once modify
    // has returned, not from inside the callback.
    camera.modify([&](Scene::CameraData& r) {
        change(r);
        updateViewVector(r);
    });
    camera.updateCamera();
}

// The step function does two jobs: it changes the record and answers the angle to turn by. That
// angle is carried out of the callback in delta, because the rotation itself is a separate call on
// the camera after modify has returned. When modify answers false, no angle was obtained and
// nothing is turned.
void rotateByStep(const CameraEntity& camera, float (*step)(Scene::CameraData&, float), float amount, const Vec3f& axis)
{
    float delta = 0.0f;
    if (!camera.modify([&](Scene::CameraData& r) {
            delta = step(r, amount);
            wrapEulerAngles(r);
        }))
        return;
    camera.rotate(axis, delta);
}

// ---------------------------------------------------------------------------------------------
// Alignment
// ---------------------------------------------------------------------------------------------

namespace {

// Callers compare this with 1e-8, which corresponds to a length of 1e-4, and so save the square
// root.
float squaredLength(const Vec3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// Columns s × d, s and d: d towards the viewer, s upwards.
Mat3f lookingAlong(const Vec3f& d, const Vec3f& s)
{
    // The first column is s × d, which makes the three columns right-handed. The result is a
    // rotation only when d and s are unit vectors at right angles; callers must see to that, as
    // nothing is normalised here.
    return mat3fFromColumns(cross3f(s, d), s, d);
}

// Along ±(a cell axis, column `axis` of A), or nothing for a zero axis.
std::optional<Vec3f> cellAxis(const CellMatrices& cell, int axis, float t)
{
    const Mat3f& a = cell.orthogonalisationF;
    const Vec3f v{t * a.at(0, axis), t * a.at(1, axis), t * a.at(2, axis)};
    // The comparison is written negated so that a NaN length, for which every comparison is false,
    // also ends here instead of reaching the normalisation.
    if (!(squaredLength(v) >= 1e-8f))
        return std::nullopt;
    return vec3fNormalize(v);
}

}  // namespace

// Converts the fractional direction to Cartesian axes, makes it the viewing direction and finds an
// upward vector at right angles to it. Nothing is returned for a direction shorter than 1e-4 or
// one with NaN components.
std::optional<Mat3f> rotationAlongDirection(const CellMatrices& cell, const Vec3f& uvw)
{
    Vec3f d = fractionalToCartesianF(cell, uvw);
    if (!(squaredLength(d) >= 1e-8f))
        return std::nullopt;
    d = vec3fNormalize(d);
    // The helper axis e is x when d leans more to z than to x, and −z otherwise, so it can never
    // be parallel to d and the cross product never vanishes. For d = (0, 0, 1), e is (1, 0, 0), d
    // × e is (0, 1, 0) and the result is the identity.
    const Vec3f e = std::abs(d.z) > std::abs(d.x) ? Vec3f{1.0f, 0.0f, 0.0f} : Vec3f{0.0f, 0.0f, -1.0f};
    return lookingAlong(d, vec3fNormalize(cross3f(d, e)));
}

std::optional<Mat3f> rotationAlongBAxis(const CellMatrices& cell, bool flag)
{
    // Both d and the upward vector change sign with t, so their cross product, the first column,
    // is the same with and without the flag: the two views differ by a half turn about it.
    const float t = flag ? -1.0f : 1.0f;
    const std::optional<Vec3f> d = cellAxis(cell, 1, t);
    if (!d)
        return std::nullopt;
    // The upward vector is fixed along z, so the matrix is a rotation on the condition that the b
    // axis has no z component.
    return lookingAlong(*d, {0.0f, 0.0f, -t});
}

std::optional<Mat3f> rotationAlongCAxis(const CellMatrices& cell, bool flag)
{
    const std::optional<Vec3f> d = cellAxis(cell, 2, flag ? -1.0f : 1.0f);
    if (!d)
        return std::nullopt;
    // Crossing with x needs a c axis that is not parallel to x. For c along +z the upward vector
    // becomes (0, 1, 0), and with the flag (0, −1, 0).
    return lookingAlong(*d, vec3fNormalize(cross3f(*d, Vec3f{1.0f, 0.0f, 0.0f})));
}

// Needs no cell, so unlike the functions above it has a result in every case. Read by columns as
// in lookingAlong, the viewer direction is (−s, 0, 0) and up is (0, 1, 0): +x without the flag, −x
// with it.
Mat3f rotationAlongDefaultAxis(bool flag)
{
    const float s = flag ? 1.0f : -1.0f;
    Mat3f m;
    m.at(0, 0) = 0.0f, m.at(0, 1) = 0.0f, m.at(0, 2) = -s;
    m.at(1, 0) = 0.0f, m.at(1, 1) = 1.0f, m.at(1, 2) = 0.0f;
    m.at(2, 0) = s, m.at(2, 1) = 0.0f, m.at(2, 2) = 0.0f;
    return m;
}

// ---------------------------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------------------------

void focusOnPoint(const CameraEntity& camera, const std::array<float, 3>& point)
{
    // The current distance is kept and becomes the eye's offset along z: for the point (1, 2, 3)
    // and a distance of 10 the eye goes to (1, 2, 13). The rotation centre is set last, through
    // changeAndUpdate, so the view vector is derived after the eye and the look-at point are in
    // place.
    camera.modify([&](Scene::CameraData& r) {
        r.position[0] = point[0];
        r.position[1] = point[1];
        r.position[2] = point[2] + r.distance;
    });
    camera.setLookAt(point);
    changeAndUpdate(camera, [&](Scene::CameraData& r) { std::copy(point.begin(), point.end(), r.rotationCenter); });
}

// ---------------------------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------------------------

bool activateView(Structure& structure, entt::entity camera)
{
    if (!structure.cameraManager.isCamera(camera) || getActiveCamera(structure) == camera)
        return false;
    // Called before the structure lock is taken; the lock below covers just the redraw flag.
    structure.cameraManager.activateCamera(camera);
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
    return true;
}

entt::entity createViewFrom(Structure& structure, entt::entity source)
{
    const entt::entity view = structure.createEntity();
    {
        // This block must end before activateView is called, because that function takes the same
        // lock and a thread cannot lock it twice.
        std::unique_lock hold(structure.lock);
        entt::registry& registry = structure.registry;
        structure.viewManager.initView(view);
        if (const Scene::CameraData* from = registry.try_get<Scene::CameraData>(source))
            registry.emplace<Scene::CameraData>(view, *from);   // the copy gets a mutex of its own
        else
            registry.emplace<Scene::CameraData>(view);
        // Width and colour are copied one by one, so the new view starts without the source's
        // strokes. A source that has no pen component leaves the defaults.
        Scene::CameraOSDDrawingComponent pen;
        if (const auto* drawing = registry.try_get<Scene::CameraOSDDrawingComponent>(source)) {
            pen.lineWidth = drawing->lineWidth;
            pen.lineColor = drawing->lineColor;
        }
        registry.emplace<Scene::CameraOSDDrawingComponent>(view, std::move(pen));
    }
    activateView(structure, view);
    return view;
}

// ---------------------------------------------------------------------------------------------
// View clipboard
// ---------------------------------------------------------------------------------------------

std::string copyViewText(const CameraEntity& camera)
{
    json view = json::object();
    // All values are read inside one locked call, so the text describes a single state of the
    // camera. Only the zoom value that fits the projection is written: "fov" for perspective,
    // "ortho" otherwise.
    camera.withLockedData([&](Scene::CameraData& r) {
        view["pos"] = vec3fToJson(r.position);
        view["lookAt"] = vec3fToJson(r.lookAt);
        view["rotation"] = vec4fToJson(r.rotation);
        view["rotationCenter"] = vec3fToJson(r.rotationCenter);
        view["perspective"] = r.projectionType == 1;
        if (r.projectionType == 1)
            view["fov"] = static_cast<double>(r.fieldOfView);
        else
            view["ortho"] = static_cast<double>(r.halfHeight);
    });
    json root = json::object();
    root["viewData"] = std::move(view);
    return root.dump();
}

namespace {

// A number that stays finite as a float; huge values would become inf and then NaN matrices.
bool finiteFloat(const json& value, float& out)
{
    if (!value.is_number())
        return false;
    const double d = value.get<double>();
    // The range is tested on the double, before the cast, since converting a value beyond the
    // float range is undefined behaviour.
    if (!std::isfinite(d) || std::abs(d) > 3.4028234663852886e38)
        return false;
    out = static_cast<float>(d);
    return true;
}

// An array of at least `count` numbers, of which the first `count` are used.
bool readVector(const json& object, const char* key, int count, float* out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() < static_cast<std::size_t>(count))
        return false;
    // Every element has to be a number, even those past `count`: with a count of 3, [1, 2, 3, 4]
    // gives 1, 2, 3 while [1, 2, 3, "x"] is refused.
    for (const json& element : *it)
        if (!element.is_number())
            return false;
    // Values are gathered here first so that `out` stays untouched when a later element fails. The
    // buffer limits `count` to 4.
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i)
        if (!finiteFloat((*it)[static_cast<std::size_t>(i)], values[i]))
            return false;
    std::copy(values, values + count, out);
    return true;
}

bool readNumber(const json& object, const char* key, float& out)
{
    const auto it = object.find(key);
    return it != object.end() && finiteFloat(*it, out);
}

// The structure's model rotation Q of a quaternion (x, y, z, w) normalised first; none when its
// length is near 0, where no rotation is meant.
std::optional<Mat3f> modelRotationOfQuaternion(const float q[4])
{
    // Summed in double, because the square of a large but valid float would overflow in single
    // precision.
    const double n = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    if (!(n > 1e-6))
        return std::nullopt;
    // After the division any multiple of a quaternion gives the same matrix: (0, 0, 0, 2) becomes
    // w = 1 and the identity, and (0, 0, 1, 1) becomes z = w = 0.7071, a quarter turn about z.
    const double x = q[0] / n, y = q[1] / n, z = q[2] / n, w = q[3] / n;
    Mat3f m;
    m.at(0, 0) = static_cast<float>(2 * (w * w + x * x) - 1);
    m.at(0, 1) = static_cast<float>(2 * (x * y - w * z));
    m.at(0, 2) = static_cast<float>(2 * (x * z + w * y));
    m.at(1, 0) = static_cast<float>(2 * (x * y + w * z));
    m.at(1, 1) = static_cast<float>(2 * (w * w + y * y) - 1);
    m.at(1, 2) = static_cast<float>(2 * (y * z - w * x));
    m.at(2, 0) = static_cast<float>(2 * (x * z - w * y));
    m.at(2, 1) = static_cast<float>(2 * (y * z + w * x));
    m.at(2, 2) = static_cast<float>(2 * (w * w + z * z) - 1);
    return m;
}

Mat3f transposed(const Mat3f& m)
{
    Mat3f t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.at(r, c) = m.at(c, r);
    return t;
}

}  // namespace

// Works in two phases: first every chosen part is read and checked into locals, then all valid
// parts are stored in one modify call. Applied therefore means that the text had the right form,
// even if no part was usable.
PasteViewStatus pasteViewText(const CameraEntity& camera, const std::string& text, std::size_t utf16Length,
                              const ViewPasteParts& parts)
{
    if (text.empty() || utf16Length > 1024)
        return PasteViewStatus::FormatError;
    // With exceptions switched off, malformed text gives a discarded value, which is tested next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return PasteViewStatus::FormatError;
    const auto viewIt = root.find("viewData");
    // "viewData" that is no object would paste nothing yet report success.
    if (viewIt == root.end() || !viewIt->is_object())
        return PasteViewStatus::FormatError;
    const json& v = *viewIt;

    // The arrays start uninitialised; each may be read only when its flag below is true.
    float position[3], lookAt[3], centre[3], quaternion[4], fov = 0.0f, ortho = 0.0f;
    const bool hasPosition = parts.position && readVector(v, "pos", 3, position);
    const bool hasLookAt = parts.lookAt && readVector(v, "lookAt", 3, lookAt);
    const bool hasCentre = parts.rotationCenter && readVector(v, "rotationCenter", 3, centre);
    const auto perspective = v.find("perspective");
    const bool hasProjection = parts.projection && perspective != v.end() && perspective->is_boolean();
    const bool hasFov = parts.zoom && readNumber(v, "fov", fov);
    const bool hasOrtho = parts.zoom && readNumber(v, "ortho", ortho);
    std::optional<Mat3f> rotation;
    if (parts.rotation && readVector(v, "rotation", 4, quaternion))
        rotation = modelRotationOfQuaternion(quaternion);

    camera.modify([&](Scene::CameraData& r) {
        if (hasPosition)
            std::copy(position, position + 3, r.position);
        if (hasLookAt)
            std::copy(lookAt, lookAt + 3, r.lookAt);
        if (hasCentre)
            std::copy(centre, centre + 3, r.rotationCenter);
        if (hasProjection)
            r.projectionType = perspective->get<bool>() ? 1 : 0;
        if (hasFov)
            setFieldOfViewClamped(r, fov);
        // Must come after the position and look-at point, because the distance is taken from the
        // values just pasted. It also follows "fov", so a text with both keys ends up with the
        // angle derived from "ortho".
        if (hasOrtho) {
            // The extent is derived from the field of view and the distance: choose the angle
            // that gives this half height at the current distance.
            const float h = std::max(ortho, 0.01f);
            const float dx = r.position[0] - r.lookAt[0], dy = r.position[1] - r.lookAt[1],
                        dz = r.position[2] - r.lookAt[2];
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // A half height of 5 at distance 5 gives 2 · atan(1) = 90 degrees. When the eye sits
            // on the look-at point there is no distance to divide by, and 90 degrees is used.
            const float degrees = d > 0.0f ? 2.0f * std::atan(h / d) * 57.295776f : 90.0f;
            setFieldOfViewClamped(r, degrees);
        }
        if (rotation)
            setViewRotation(r, transposed(*rotation));
    });
    camera.refresh();
    return PasteViewStatus::Applied;
}
