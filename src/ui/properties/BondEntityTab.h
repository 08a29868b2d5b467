// The Inspector's tab of one bond: its length (read-only), type, colouring, fragment count and
// radius, and its style copied, pasted and applied to other bonds.
#pragma once

#include <cstdint>                          // bond type codes
#include <vector>                           // style targets

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class BondEntityTab final : public EntityTab {
public:
    explicit BondEntityTab(const PropertyContext& context);
    ~BondEntityTab() override = default;

    PropertyContext context;
};

// The Type combo: the shown index (0 "Custom" … 8 "Metallophilic") of a stored code and back.
int bondTypeIndexOfCode(std::uint8_t code);
std::uint8_t bondTypeCodeOfIndex(int index);
extern const char* const kBondTypeItems[9];

// The targets of the bond's "Apply…" popup, never the source: 0 all bonds, 1 bonds joining the
// same pair of elements in either order, 2 the selected bonds.
std::vector<entt::entity> bondStyleTargets(Structure& structure, entt::entity source, int which);
// Applies the source's style to the targets, notifies "Style applied" and records one whole-
// structure undo step; false (nothing done) for no targets.
bool applyBondStyle(const PropertyContext& context, Structure& structure, entt::entity source,
                    const std::vector<entt::entity>& targets);
// The style row's follow-up: a bond-properties undo step, then the re-sort.
void recordBondStyleChange(Structure& structure);

} // namespace Tolmerand::UI
