// Index: resolving the camera · moving and turning · alignment · projection and focus ·
// view clipboard texts · views.
#include "actions/commands/CameraCommands.h"

#include "crystal/kernel/LinearAlgebra.h"   // vec3fNormalize, cross3f
#include "scene/Components.h"               // Scene::CameraComponent
#include "scene/Structure.h"                // Structure, getActiveCamera
#include "scene/contexts/StructureContexts.h" // setStructureModified, getSceneContext
#include "scene/camera/CameraMath.h"        // rotateView, updateViewVector
#include "scene/camera/CameraOperations.h"  // CameraOperations

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Resolving the camera
// ---------------------------------------------------------------------------------------------

void withActiveCamera(const std::weak_ptr<Structure>& structure, std::uint32_t camera,
                      const std::function<void(CameraEntity&)>& operation)
{
    const std::shared_ptr<Structure> locked = structure.lock();
    if (!locked)
        return;
    const entt::entity entity =
        static_cast<entt::entity>(camera) == entt::null ? getActiveCamera(*locked) : static_cast<entt::entity>(camera);
    if (!locked->cameraManager.isCamera(entity))
        return;
    CameraEntity handle(locked.get(), entity);
    operation(handle);
    setStructureModified(*locked, true);
}

// ---------------------------------------------------------------------------------------------
// Moving and turning
// ---------------------------------------------------------------------------------------------

namespace {

// A change of the record followed by the view-vector rule and the camera update.
void changeAndUpdate(const CameraEntity& camera, const std::function<void(Scene::CameraData&)>& change)
{
    const CameraOperations operations(camera);
    (void)operations.modify([&](Scene::CameraData& r) {
        change(r);
        updateViewVector(r);
    });
    operations.updateCamera();
}

} // namespace

void panCamera(const CameraEntity& camera, float dx, float dy)
{
    changeAndUpdate(camera, [&](Scene::CameraData& r) {
        const float x = dx * r.panSpeed;
        const float y = dy * r.panSpeed;
        r.position[0] += x;
        r.position[1] += y;
        r.lookAt[0] += x;
        r.lookAt[1] += y;
    });
}

void moveCamera(const CameraEntity& camera, float amount)
{
    changeAndUpdate(camera, [&](Scene::CameraData& r) {
        const float step = amount * r.panSpeed;
        for (int i = 0; i < 3; ++i)
            r.position[i] -= r.viewVector[i] * step;
    });
}

void rotateCameraView(const CameraEntity& camera, int axisIndex, const std::array<float, 3>& axis, float angle)
{
    const CameraOperations operations(camera);
    (void)operations.modify([&](Scene::CameraData& r) {
        const float turned = angle * r.rotationSpeed;
        r.eulerAngles[axisIndex] += turned;
        rotateView(r, Vec3f{axis[0], axis[1], axis[2]}, turned);
    });
    operations.updateCamera();
}

void rotateCamera(const CameraEntity& camera, const std::array<float, 3>& axis, float angle)
{
    const CameraOperations operations(camera);
    (void)operations.modify([&](Scene::CameraData& r) { rotateView(r, Vec3f{axis[0], axis[1], axis[2]}, angle); });
    operations.updateCamera();
}

// ---------------------------------------------------------------------------------------------
// Alignment
// ---------------------------------------------------------------------------------------------

void setCameraRotation(const CameraEntity& camera, const float rotation[9])
{
    Mat3f m;
    std::copy(rotation, rotation + 9, m.m);
    CameraOperations(camera).setRotation(m);
}

void alignCameraAlong(const CameraEntity& camera, const std::array<double, 3>& direction)
{
    // Columns w, u, v: v the view axis, u the up direction across it, w = u × v.
    const Vec3f v = vec3fNormalize(Vec3f{static_cast<float>(direction[0]), static_cast<float>(direction[1]),
                                     static_cast<float>(direction[2])});
    Vec3f u = cross3f(v, Vec3f{1.0f, 0.0f, 0.0f});
    if (u.x * u.x + u.y * u.y + u.z * u.z < 1e-6f)
        u = cross3f(Vec3f{0.0f, 0.0f, 1.0f}, v);   // v along x: z × x = y stays up
    u = vec3fNormalize(u);
    const Vec3f w = cross3f(u, v);
    const float columns[9] = {w.x, w.y, w.z, u.x, u.y, u.z, v.x, v.y, v.z};
    setCameraRotation(camera, columns);
}

// ---------------------------------------------------------------------------------------------
// Projection and focus
// ---------------------------------------------------------------------------------------------

int setCameraProjection(const CameraEntity& camera, int type)
{
    const CameraOperations operations(camera);
    operations.setProjectionType(type);
    return operations.getProjectionType();
}

void focusCamera(const CameraEntity& camera, const std::array<float, 3>& point, bool asCentre)
{
    changeAndUpdate(camera, [&](Scene::CameraData& r) {
        const float distance = r.distance;
        for (int i = 0; i < 3; ++i) {
            r.lookAt[i] = point[i];
            r.position[i] = point[i];
            if (asCentre)
                r.rotationCenter[i] = point[i];
        }
        r.position[2] += distance;
    });
}

void setCameraRotationCentre(const CameraEntity& camera, const std::array<float, 3>& point)
{
    CameraOperations(camera).setRotationCenter(point);
}

// ---------------------------------------------------------------------------------------------
// View clipboard texts
// ---------------------------------------------------------------------------------------------

namespace {

json floats(const float* v, int count)
{
    json a = json::array();
    for (int i = 0; i < count; ++i)
        a.push_back(static_cast<double>(v[i]));
    return a;
}

// Exactly `count` numbers; false otherwise.
bool readFloats(const json& object, const char* key, int count, float* out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i) {
        const json& e = (*it)[static_cast<std::size_t>(i)];
        if (!e.is_number())
            return false;
        out[i] = e.get<float>();
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

// The view rotation of the quaternion (x, y, z, w) that the camera update derives from it: the
// update reads the matrix transposed, so this is the transpose of the textbook rotation.
Mat3f matrixOfQuaternion(const float q[4])
{
    const double n = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    const double x = q[0] / n, y = q[1] / n, z = q[2] / n, w = q[3] / n;
    Mat3f m;
    m.at(0, 0) = static_cast<float>(1 - 2 * (y * y + z * z));
    m.at(0, 1) = static_cast<float>(2 * (x * y - z * w));
    m.at(0, 2) = static_cast<float>(2 * (x * z + y * w));
    m.at(1, 0) = static_cast<float>(2 * (x * y + z * w));
    m.at(1, 1) = static_cast<float>(1 - 2 * (x * x + z * z));
    m.at(1, 2) = static_cast<float>(2 * (y * z - x * w));
    m.at(2, 0) = static_cast<float>(2 * (x * z - y * w));
    m.at(2, 1) = static_cast<float>(2 * (y * z + x * w));
    m.at(2, 2) = static_cast<float>(1 - 2 * (x * x + y * y));
    Mat3f t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.at(r, c) = m.at(c, r);
    return t;
}

} // namespace

std::string viewToJson(const CameraEntity& camera)
{
    json view = json::object();
    (void)camera.withLockedData([&](Scene::CameraData& r) {
        view["pos"] = floats(r.position, 3);
        view["lookAt"] = floats(r.lookAt, 3);
        view["rotation"] = floats(r.rotation, 4);
        view["rotationCenter"] = floats(r.rotationCenter, 3);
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

bool applyViewJson(const CameraEntity& camera, const std::string& text, const ViewParts& parts)
{
    if (text.empty() || text.size() > 1024)
        return false;
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return false;
    const auto viewIt = root.find("viewData");
    if (viewIt == root.end() || !viewIt->is_object())
        return false;
    const json& view = *viewIt;

    // Everything is read and checked before anything changes.
    float position[3], lookAt[3], centre[3], rotation[4];
    bool perspective = false;
    float fov = 30.0f;
    float ortho = 1.0f;
    if ((parts.position && !readFloats(view, "pos", 3, position)) ||
        (parts.lookAt && !readFloats(view, "lookAt", 3, lookAt)) ||
        (parts.rotationCenter && !readFloats(view, "rotationCenter", 3, centre)) ||
        (parts.rotation && !readFloats(view, "rotation", 4, rotation)))
        return false;
    if (parts.rotation && std::fabs(rotation[0]) + std::fabs(rotation[1]) + std::fabs(rotation[2]) + std::fabs(rotation[3]) < 1e-6f)
        return false;
    if (parts.projection || parts.fieldOfView) {
        const auto p = view.find("perspective");
        if (p == view.end() || !p->is_boolean())
            return false;
        perspective = p->get<bool>();
    }
    if (parts.fieldOfView) {
        const auto f = view.find(perspective ? "fov" : "ortho");
        if (f == view.end() || !f->is_number())
            return false;
        const float value = f->get<float>();
        if (!std::isfinite(value))
            return false;
        fov = std::clamp(value, 10.0f, 90.0f);
        ortho = std::max(value, 0.01f);
    }

    const Mat3f turned = parts.rotation ? matrixOfQuaternion(rotation) : Mat3f{};
    changeAndUpdate(camera, [&](Scene::CameraData& r) {
        for (int i = 0; i < 3; ++i) {
            if (parts.position)
                r.position[i] = position[i];
            if (parts.lookAt)
                r.lookAt[i] = lookAt[i];
            if (parts.rotationCenter)
                r.rotationCenter[i] = centre[i];
        }
        if (parts.rotation)
            setViewRotation(r, turned);
        if (parts.projection)
            r.projectionType = perspective ? 1 : 0;
        if (parts.fieldOfView) {
            if (perspective)
                r.fieldOfView = fov;
            else
                r.halfHeight = ortho;
        }
    });
    return true;
}

// ---------------------------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------------------------

bool activateView(Structure& structure, entt::entity camera)
{
    if (!structure.cameraManager.isCamera(camera) || getActiveCamera(structure) == camera)
        return false;
    structure.cameraManager.activateCamera(camera);
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
    return true;
}

entt::entity createViewFrom(Structure& structure, entt::entity source)
{
    CameraEntity view = structure.viewManager.createView();
    {
        std::unique_lock hold(structure.lock);
        entt::registry& registry = structure.registry;
        if (const Scene::CameraData* from = registry.try_get<Scene::CameraData>(source))
            registry.replace<Scene::CameraData>(view.entity, *from);   // a mutex of its own
        Scene::CameraOSDDrawingComponent pen;
        if (const auto* drawing = registry.try_get<Scene::CameraOSDDrawingComponent>(source)) {
            pen.lineWidth = drawing->lineWidth;
            pen.lineColor = drawing->lineColor;
        }
        registry.emplace_or_replace<Scene::CameraOSDDrawingComponent>(view.entity, std::move(pen));
    }
    activateView(structure, view.entity);
    return view.entity;
}
