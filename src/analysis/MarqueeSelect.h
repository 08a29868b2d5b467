// Rectangle selection in the 3D view: which selectable entities of a structure lie inside a
// rectangle of the viewport for a camera, with a perspective or an orthographic projection.
#pragma once

#include <vector>                    // the result

#include "kernel/crystal/LinearAlgebra.h"   // Vec3f
#include "ecs/Entity.h"              // entt::entity
#include "scene/camera/CameraData.h" // Scene::CameraData

class Structure;

// The selectable entities whose test point lies inside the rectangle with corners (x0, y0) and
// (x1, y1) in normalised viewport coordinates (x from the left, y from the top, each in [0, 1];
// the bounds belong to the rectangle). Test points: the coordinate of point-like entities, the
// middle of a vector that is not centred, the grid centre of a surface; a box is inside when all
// eight corners are. Point-like entities come first and boxes after them, each in list order.
// The caller holds no lock of the structure (the structure lock is taken shared per entity).
std::vector<entt::entity> marqueeSelect(Structure& structure, const Scene::CameraData& camera, float x0, float y0,
                                        float x1, float y1);

// The viewing direction (model frame) through a normalised viewport point of a perspective camera;
// (0, 0, 0) outside [0, 1].
Vec3f screenRay(const Scene::CameraData& camera, float x, float y);
