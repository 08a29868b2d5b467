// setSpaceGroup of SpaceGroupData.h.
#include "crystal/SpaceGroupData.h"

#include <functional>  // less_equal: pointer order across arrays

#include "crystal/SpaceGroupTableData.h"  // operation texts of the table

namespace {

// The texts of a list of the constant table come with the table; the strings already in the
// block are reused, so that setting a group again allocates nothing.
void rebuildTexts(const SymmetryOperation* list, std::size_t count, std::vector<std::string>& texts) {
    texts.resize(count);
    const auto& table = SpaceGroupTableData::operations;
    const std::less_equal<const SymmetryOperation*> notAfter;
    if (notAfter(table.data(), list) && notAfter(list + count, table.data() + table.size())) {
        const std::size_t first = static_cast<std::size_t>(list - table.data());
        for (std::size_t i = 0; i < count; ++i) texts[i].assign(SpaceGroupTableData::operationTexts[first + i]);
        return;
    }
    char buffer[kOperationTextCapacity];
    for (std::size_t i = 0; i < count; ++i) texts[i].assign(buffer, writeSymmetryOperationText(list[i], buffer));
}

}  // namespace

void setSpaceGroup(SpaceGroupData& data, SpaceGroupCode code) {
    const SpaceGroupSetting setting = findSpaceGroupSetting(code);  // the null setting for a miss
    data.code = code;
    data.operations.assign(setting.operations, setting.operations + setting.operationCount);
    data.inverseOperations.assign(setting.inverseOperations, setting.inverseOperations + setting.operationCount);
    data.primitiveOperations.assign(setting.primitiveOperations,
                                    setting.primitiveOperations + setting.primitiveOperationCount);
    const std::span<const WyckoffPositionEntry> wyckoff = wyckoffPositionsView(code);
    data.wyckoffPositions.assign(wyckoff.rbegin(), wyckoff.rend());  // lowest multiplicity first
    rebuildTexts(setting.operations, setting.operationCount, data.operationTexts);
    rebuildTexts(setting.inverseOperations, setting.operationCount, data.inverseOperationTexts);
    rebuildTexts(setting.primitiveOperations, setting.primitiveOperationCount, data.primitiveOperationTexts);
}
