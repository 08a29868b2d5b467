// OperationTextList and setSpaceGroup of SpaceGroupData.h.
#include "crystal/kernel/SpaceGroupData.h"

#include <algorithm>   // std::equal
#include <functional>  // less_equal: pointer order across arrays
#include <utility>     // std::exchange, std::move

#include "crystal/kernel/SpaceGroupTableData.h"  // operation texts of the table

// ---------------------------------------------------------------------------------------------
// OperationTextList
// ---------------------------------------------------------------------------------------------

OperationTextList::OperationTextList(OperationTextList&& other) noexcept
    : constant(std::exchange(other.constant, {})), owned(std::move(other.owned)) {
    other.owned.clear();
}

OperationTextList& OperationTextList::operator=(OperationTextList&& other) noexcept {
    if (this != &other) {
        constant = std::exchange(other.constant, {});
        owned = std::move(other.owned);
        other.owned.clear();
    }
    return *this;
}

void OperationTextList::clear() {
    constant = {};
    owned.clear();
}

void OperationTextList::push_back(std::string text) {
    if (!constant.empty()) {
        owned.assign(constant.begin(), constant.end());
        constant = {};
    }
    owned.push_back(std::move(text));
}

void OperationTextList::assignConstant(std::span<const std::string_view> texts) {
    owned.clear();
    constant = texts;
}

OperationTextList::operator std::vector<std::string>() const {
    return {begin(), end()};
}

bool operator==(const OperationTextList& a, const OperationTextList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const OperationTextList& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// ---------------------------------------------------------------------------------------------
// setSpaceGroup
// ---------------------------------------------------------------------------------------------

namespace {

// Every list of a setting lies in the constant table, whose texts run parallel to it; a list
// from anywhere else (never the case today) gets owned texts written afresh.
void rebuildTexts(const SymmetryOperation* list, std::size_t count, OperationTextList& texts) {
    const auto& table = SpaceGroupTableData::operations;
    const std::less_equal<const SymmetryOperation*> notAfter;
    if (count > 0 && notAfter(table.data(), list) && notAfter(list + count, table.data() + table.size())) {
        const std::size_t first = static_cast<std::size_t>(list - table.data());
        texts.assignConstant(SpaceGroupTableData::operationTexts.subspan(first, count));
        return;
    }
    texts.clear();
    char buffer[kOperationTextCapacity];
    for (std::size_t i = 0; i < count; ++i) texts.push_back(std::string(buffer, writeSymmetryOperationText(list[i], buffer)));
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
