// wyckoffPositions of WyckoffTable.h over the generated rows.
#include "kernel/crystal/WyckoffTable.h"

#include <algorithm>  // lower_bound

#include "kernel/crystal/WyckoffTableData.h"  // the rows

// Binary-searches the setting ranges, which must stay sorted by code, for a slice of the shared
// rows; the vector form copies that slice.
std::span<const WyckoffPositionEntry> wyckoffPositionsView(SpaceGroupCode code) {
    const auto& settings = WyckoffTableData::settings;
    const auto it = std::lower_bound(settings.begin(), settings.end(), code,
                                     [](const WyckoffTableData::SettingRange& r, SpaceGroupCode c) { return r.code < c; });
    // For an absent code the search stops at the next higher one, whose rows would be returned
    // without the equality test.
    if (it == settings.end() || it->code != code) return {};
    return WyckoffTableData::entries.subspan(it->first, it->count);
}

std::vector<WyckoffPositionEntry> wyckoffPositions(SpaceGroupCode code) {
    const std::span<const WyckoffPositionEntry> view = wyckoffPositionsView(code);
    return {view.begin(), view.end()};
}
