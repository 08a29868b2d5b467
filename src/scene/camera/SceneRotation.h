// One step of a structure's continuous rotation: its active camera turns by a sixtieth of each
// active axis's speed, about the camera's axes or the structure's Cartesian or cell axes.
#pragma once

#include <memory>   // std::weak_ptr

class Structure;

// Nothing when the structure is gone, paused, has no active axis or no active camera. Records no
// undo step; the camera update requests the redraw. The caller holds no structure lock.
void stepSceneRotation(const std::weak_ptr<Structure>& structure);
