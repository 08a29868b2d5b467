// The binary glTF 2.0 (GLB) writer of a Model3dScene: one shared unit sphere, cylinder and cone,
// a mesh of its own for each triangle mesh, one material per colour (blended and double-sided
// when translucent), one node per shape and per mesh copy under a root node named after the
// structure.
#pragma once

#include <cstdint>  // the byte limit
#include <vector>   // the file's bytes

#include "io/document/model3d/Model3dScene.h"  // Model3dScene, Model3dStatus, kModel3dMaxBytes

// The fewest bytes a shape's node takes in the JSON chunk: the collector's early refusal.
inline constexpr std::uint64_t kGlbMinimumBytesPerShape = 48;

// Replaces `out` by the whole file. Units stay Å (1 unit = 1 Å; glTF's metre is not applied, so
// the model opens at a size one can work with); the root node turns the structure's z axis to
// glTF's y-up. Colours are written linear. Meshes lacking triangles, offsets, normals for every
// vertex or a colour are left out. TooLarge (and `out` empty) once the file would pass
// `limit`.
[[nodiscard]] Model3dStatus writeGlb(const Model3dScene& scene, std::vector<char>& out,
                                     std::uint64_t limit = kModel3dMaxBytes);
