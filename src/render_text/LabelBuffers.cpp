/*
 * Frees the GPU buffers of a view's labels and keeps the entry map and the draw lists in step, so
 * that no list names an entity whose entry is gone.
 */
#include "render_text/LabelBuffers.h"

namespace Tolmerand::Vulkan {

LabelBuffers::LabelBuffers(VulkanContext* context, FontCache* fontCache) : owner(context), fonts(fontCache) {}

LabelBuffers::~LabelBuffers() { release(); }

void LabelBuffers::release()
{
    if (entityBuffer)
        entityBuffer->destroy();
    for (auto& [entity, entry] : entries)
        if (entry.buffer)
            entry.buffer->destroy();
    entries.clear();
    for (std::vector<std::uint32_t>& list : drawLists)
        list.clear();
}

bool LabelBuffers::erase(std::uint32_t entity)
{
    const auto found = entries.find(entity);
    if (found == entries.end())
        return false;
    // The buffer is destroyed while the entry still owns it, before the map drops it.
    if (found->second.buffer)
        found->second.buffer->destroy();
    entries.erase(found);
    for (std::vector<std::uint32_t>& list : drawLists)
        std::erase(list, entity);
    return true;
}

} // namespace Tolmerand::Vulkan
