// Small routines of the frame-data gathering: the render flags of an entity and the f32 vector
// helpers that orient the renderer's +Z cylinders and cones.
// Free of Vulkan and Qt.
#pragma once

#include <array>    // std::array
#include <cstdint>  // uint32_t

#include "kernel/crystal/LinearAlgebra.h"  // Mat3f, Vec3f
#include "scene/EntityHandle.h"     // EntityHandle

namespace Tolmerand::Vulkan {

// Render-flag bits carried by every instance record.
enum RenderFlagBits : std::uint32_t {
    kRenderVisible = 1u,   // Scene::VisibleComponent
    kRenderSelected = 2u,  // Scene::SelectedComponent
    kRenderLit = 4u,       // Scene::EnableLightingComponent
};

// 0 for a null handle; otherwise the three flag bits. Takes no lock: the caller holds the
// structure lock (shared or exclusive).
std::uint32_t entityRenderFlagsNoLock(const EntityHandle& entity);

// a × b, each component one fused multiply-add so that results are reproducible bit for bit.
Vec3f crossProduct(const Vec3f& a, const Vec3f& b);

// The column-major rotation that turns +Z onto the unit vector d along the shortest arc:
// identity for z > 0.999999, a half turn about X for z < −0.999999. d must be normalised.
Mat3f rotationFromZAxis(const Vec3f& d);

} // namespace Tolmerand::Vulkan
