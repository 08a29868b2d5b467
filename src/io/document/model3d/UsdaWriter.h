// The USD text (USDA) writer of a Model3dScene: a Sphere, Cylinder or Cone prim per shape and a
// Mesh prim per mesh copy under one Xform named after the structure.
#pragma once

#include <cstdint>  // the byte limit
#include <string>   // prim names
#include <vector>   // the file's bytes

#include "io/document/model3d/Model3dScene.h"  // Model3dScene, Model3dStatus, kModel3dMaxBytes

// The fewest bytes a shape's prim takes: the collector's early refusal.
inline constexpr std::uint64_t kUsdaMinimumBytesPerShape = 160;

// Replaces `out` by the whole file. Units stay Å: the layer says metersPerUnit = 1e-10, and
// upAxis "Z" keeps the structure's frame. Prim names are the shapes' names made into USD
// identifiers, unique among their siblings. Colours are written linear (primvars:displayColor,
// displayOpacity); translucent prims are double-sided. Inconsistent meshes are left out.
// TooLarge (and `out` empty) once the file would pass `limit`.
[[nodiscard]] Model3dStatus writeUsda(const Model3dScene& scene, std::vector<char>& out,
                                      std::uint64_t limit = kModel3dMaxBytes);

// `name` as a USD prim name: letters, digits and '_', not starting with a digit; "_" for an
// empty name.
std::string usdIdentifier(const std::string& name);
