// The Inspector's tab of a box: its coordinate type, origin and edge lengths, and an edge colour
// and radius of its own (without them the structure's defaults for boxes apply).
#pragma once

#include "ui/properties/EntityTab.h"   // EntityTab

namespace Tolmerand::UI {

class BoxEntityTab final : public EntityTab {
public:
    BoxEntityTab();
    ~BoxEntityTab() override = default;
};

// The check boxes of Edge Color and Edge Radius: on gives the box the value it shows now (the
// structure's default) as its own, off removes its own. Exclusive lock.
void setOwnBoxColor(Structure& structure, entt::entity box, bool on);
void setOwnBoxRadius(Structure& structure, entt::entity box, bool on);

} // namespace Tolmerand::UI
