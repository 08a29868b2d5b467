// Lookups of SpaceGroupTable.h over the generated constant table.
#include "kernel/crystal/SpaceGroupTable.h"

#include "kernel/crystal/SpaceGroupTableData.h"  // the rows

// Answers three questions over the constant rows: the setting of a code, a copy of its operation
// list, and the code whose list equals a given one. Both lookups by code share one scan that falls
// back to pair 0, so an unknown code yields that row's data instead of an error.
std::span<const SpaceGroupTableEntry> spaceGroupTable() { return SpaceGroupTableData::entries; }

namespace {

// Linear from pair 0, first equal key; a miss gives pair 0, the null setting.
const SpaceGroupSetting& lookup(SpaceGroupCode code) {
    for (const SpaceGroupTableEntry& entry : SpaceGroupTableData::entries)
        if (entry.key == code) return entry.setting;
    return SpaceGroupTableData::entries[0].setting;
}

}  // namespace

SpaceGroupSetting findSpaceGroupSetting(SpaceGroupCode code) { return lookup(code); }

std::vector<SymmetryOperation> spaceGroupOperations(SpaceGroupCode code) {
    const SpaceGroupSetting& s = lookup(code);
    return {s.operations, s.operations + s.operationCount};
}

SpaceGroupCode findSettingWithOperations(std::span<const SymmetryOperation> operations) {
    const auto listed = [&](const SymmetryOperation& op) {
        for (const SymmetryOperation& candidate : operations)
            if (symmetryOperationsEqual(candidate, op)) return true;
        return false;
    };
    for (const SpaceGroupTableEntry& entry : SpaceGroupTableData::entries) {
        const SpaceGroupSetting& s = entry.setting;
        // Pair 0 holds the identity alone, so without the code test a list of just the identity
        // would stop there and answer 0, the value for no match.
        if (s.code == 0 || s.operationCount != operations.size() || s.operations == nullptr) continue;
        bool all = true;
        for (std::size_t k = 0; k < s.operationCount && all; ++k) all = listed(s.operations[k]);
        if (all) return s.code;
    }
    return 0;
}
