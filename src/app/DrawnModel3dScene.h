// A structure's whole drawn scene as a 3D model's scene: the atoms and bonds, then what the views
// draw of the other kinds, taken from the renderer's own gathering.
#pragma once

#include <cstdint>  // the byte limit
#include <memory>   // std::shared_ptr
#include <vector>   // the file's bytes

#include "io/document/model3d/Model3dFormat.h"  // Model3dFormat, writeModel3dScene
#include "io/document/model3d/Model3dScene.h"   // Model3dScene, Model3dStatus, kModel3dMaxBytes

class Structure;

// Replaces `scene`: the atoms and bonds (collectModel3dScene), then, each while its switch of the
// view is on, the box edges and corners (the unit cell's box among them), lines, polyhedron
// edges, vertices and faces, the surfaces' bounding boxes and meshes, and the vector shafts and
// heads, with the records, colours and opacities the views draw (the same input and gathering
// functions, run on the calling thread). Label texts and the reference axes are left out.
// TooLarge once even the smallest encoding in `format` would pass `limit`. The caller holds no
// structure lock.
[[nodiscard]] Model3dStatus collectDrawnModel3dScene(const std::shared_ptr<Structure>& structure, Model3dFormat format,
                                                     Model3dScene& scene, std::uint64_t limit = kModel3dMaxBytes);

// Collects the drawn scene and writes it in the format into `out` (replaced).
[[nodiscard]] Model3dStatus writeDrawnModel3d(const std::shared_ptr<Structure>& structure, Model3dFormat format,
                                              std::vector<char>& out, std::uint64_t limit = kModel3dMaxBytes);
