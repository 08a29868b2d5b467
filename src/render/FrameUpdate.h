// The end-of-frame update of one render view: the initial build of a new structure's frame
// data, the light block, reference axes, labels, polyhedron faces and surfaces, and the redraw
// request when anything visible changed.
#pragma once
#include <memory>  // std::shared_ptr

class Structure;

namespace Tolmerand::Vulkan {

class SceneRenderer;
class RenderView;

void updateFrameData(SceneRenderer& renderer, RenderView& view);
// The structure the view's frame-data graph reads; empty when it is gone.
std::shared_ptr<::Structure> viewStructure(RenderView& view);
// Rebuilds the view's light block from the structure's light list when asked (at most 32
// lights); answers whether the block was rebuilt and synchronised.
bool updateLightBlock(RenderView& view, ::Structure& structure, bool force);

} // namespace Tolmerand::Vulkan
