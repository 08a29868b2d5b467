// setSpaceGroup of SpaceGroupData.h.
#include "crystal/SpaceGroupData.h"

#include <algorithm>  // reverse

namespace {

void rebuildTexts(const std::vector<SymmetryOperation>& operations, std::vector<std::string>& texts) {
    texts.clear();
    texts.reserve(operations.size());
    for (const SymmetryOperation& op : operations) texts.push_back(symmetryOperationToText(op));
}

}  // namespace

void setSpaceGroup(SpaceGroupData& data, SpaceGroupCode code) {
    const SpaceGroupSetting setting = findSpaceGroupSetting(code);  // the null setting for a miss
    data.code = code;
    data.operations.assign(setting.operations, setting.operations + setting.operationCount);
    data.inverseOperations.assign(setting.inverseOperations, setting.inverseOperations + setting.operationCount);
    data.primitiveOperations.assign(setting.primitiveOperations,
                                    setting.primitiveOperations + setting.primitiveOperationCount);
    data.wyckoffPositions = wyckoffPositions(code);
    std::reverse(data.wyckoffPositions.begin(), data.wyckoffPositions.end());
    rebuildTexts(data.operations, data.operationTexts);
    rebuildTexts(data.inverseOperations, data.inverseOperationTexts);
    rebuildTexts(data.primitiveOperations, data.primitiveOperationTexts);
}
