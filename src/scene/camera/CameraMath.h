// The consistency rules and mathematics of a view's camera record: the height rule, projection,
// view and structure matrices, Euler angles and quaternion, and view rotations. Plain functions on
// Scene::CameraData; the caller holds the record's mutex. Headless: no Qt, no Vulkan.
#pragma once

#include "crystal/kernel/LinearAlgebra.h"   // Vec3f, Mat3f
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
