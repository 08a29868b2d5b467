// The consistency rules and mathematics of a view's camera record: the height rule, projection,
// view and structure matrices, Euler angles and quaternion, and view rotations. Plain functions on
// Scene::CameraData; the caller holds the record's mutex. Headless: no Qt, no Vulkan.
#pragma once

#include "kernel/crystal/CellParameters.h"  // CellMatrices
#include "kernel/crystal/LinearAlgebra.h"   // Vec3f, Mat3f
#include "scene/camera/CameraData.h" // Scene::CameraData

// Keeps the eye at least one unit above the look-at point in z, then recomputes the unit view
// vector (look-at point → eye) and the distance.
void updateViewVector(Scene::CameraData& camera);

// Recomputes every derived field: extents, projection (reversed depth), view, model and inverse
// model, Euler angles, quaternion, structure-space vectors and the matrix products.
void rebuildCameraMatrices(Scene::CameraData& camera);

// Each Euler angle into [0, 360); a non-finite angle becomes 0.
void wrapEulerAngles(Scene::CameraData& camera);

// viewRotation := viewRotation · Q with Q the right-handed rotation by angle (degrees) about axis.
void rotateView(Scene::CameraData& camera, const Vec3f& axis, float angleDegrees);

// Sets the view rotation from a rotation held as three 3-vectors m0, m1, m2 (row r, column c of the
// rotation is m_c[r]); the last row and column become (0, 0, 0, 1).
void setViewRotation(Scene::CameraData& camera, const Mat3f& rotation);

// The field of view clamped to [10, 90] with the eye moved so that the visible extent stays.
void fovKeepingExtent(Scene::CameraData& camera, float fieldOfView);

// Stores `value` in the Euler slot of `index` (a1 for 1, a2 for 2, a0 otherwise), wraps the angles
// and answers δ = value − the old slot value. It does not turn the view: the caller turns once by
// δ about eulerAngleAxis(index) (CameraEntity::rotateEulerAngle), so the turn never happens twice.
float setEulerAngle(Scene::CameraData& camera, int index, float value);
// The turning axis of an Euler slot: (0, −1, 0) for 0 and any other index, (1, 0, 0) for 1,
// (0, 0, −1) for 2.
Vec3f eulerAngleAxis(int index);

// The 3×3 matrix with the three vectors as its columns.
Mat3f mat3fFromColumns(const Vec3f& c0, const Vec3f& c1, const Vec3f& c2);

// The view rotation (Mat3f: row r, column c) that looks along the crystal direction [u v w]: its
// columns p, q, d show p to the right, q up and d towards the viewer.
Mat3f viewRotationForDirection(const CellMatrices& cell, const Vec3f& direction);
// As viewRotationForDirection, looking along the normal of the plane (h k l).
Mat3f viewRotationForPlane(const CellMatrices& cell, double h, double k, double l);
