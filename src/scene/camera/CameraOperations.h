// The camera operations: small changes of one camera record, run under the record's mutex by
// CameraEntity or the view commands. k is the record's panSpeed, v its viewVector, r = (v.z, 0, −v.x)
// the screen-right direction and y = (0, 1, 0). None of them runs the consistency rules.
#pragma once

#include <cstdint>                    // outline widths

#include "scene/camera/CameraData.h"  // Scene::CameraData

void moveForward(Scene::CameraData& camera, float amount);    // position −= amount·k·v
void moveBackward(Scene::CameraData& camera, float amount);   // position += amount·k·v
void panUp(Scene::CameraData& camera, float amount);          // eye and look-at += amount·k·y
void panDown(Scene::CameraData& camera, float amount);        // eye and look-at −= amount·k·y
void panLeft(Scene::CameraData& camera, float amount);        // eye and look-at −= amount·k·r
void panRight(Scene::CameraData& camera, float amount);       // eye and look-at += amount·k·r
// Eye and look-at += k·(dx·r − dy·y); dy counts downwards, as on the screen.
void panBy(Scene::CameraData& camera, float dx, float dy);
void translateBy(Scene::CameraData& camera, const float offset[3]);   // no factor

// The six rotation-step forms: each answers δ = ±amount·rotationSpeed, adds it to (or for the roll
// subtracts it from) its Euler slot, and leaves the turn by δ to the caller.
float rotationStepUp(Scene::CameraData& camera, float amount);      // δ = +x·k2, a1 += δ
float rotationStepDown(Scene::CameraData& camera, float amount);    // δ = −x·k2, a1 += δ
float rotationStepLeft(Scene::CameraData& camera, float amount);    // δ = −x·k2, a0 += δ
float rotationStepRight(Scene::CameraData& camera, float amount);   // δ = +x·k2, a0 += δ
float rotationStepRollRight(Scene::CameraData& camera, float amount);   // δ = −x·k2, a2 −= δ
float rotationStepRollLeft(Scene::CameraData& camera, float amount);    // δ = +x·k2, a2 −= δ

void toggleProjection(Scene::CameraData& camera);   // 1 when the lowest bit is 0, else 0
// Euler angles 0; viewRotation, model and inverseModel the identity.
void clearViewRotation(Scene::CameraData& camera);
void setFieldOfViewClamped(Scene::CameraData& camera, float degrees);   // [10, 90]
void setAspectClamped(Scene::CameraData& camera, float aspect);         // [0.1, 10]; 1 when not > 0
// The width follows the height times the aspect (or the height the width), halves rounded away
// from zero; nothing when both are 0.
void fitViewportToAspect(Scene::CameraData& camera, float aspect);
void setOutlineWidthClamped(Scene::CameraData& camera, std::uint32_t width);   // at most 3
