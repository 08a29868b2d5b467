// OperationTextList and setSpaceGroup of SpaceGroupData.h.
#include "kernel/crystal/SpaceGroupData.h"

#include <algorithm>   // std::equal
#include <cmath>       // std::floor
#include <functional>  // less_equal: pointer order across arrays
#include <utility>     // std::exchange, std::move

#include "kernel/crystal/SpaceGroupTableData.h"  // operation texts of the table

// ---------------------------------------------------------------------------------------------
// OperationTextList
// ---------------------------------------------------------------------------------------------

OperationTextList::OperationTextList(OperationTextList&& other) noexcept
    : constant(std::exchange(other.constant, {})), owned(std::move(other.owned)) {
    // Both members must end up empty, because size() falls back to the owned texts once the span
    // is empty.
    other.owned.clear();
}

OperationTextList& OperationTextList::operator=(OperationTextList&& other) noexcept {
    // Without this test a self-move would clear the list's own texts.
    if (this != &other) {
        // Moving a span merely copies it, so it is exchanged for an empty one; otherwise the
        // source would go on showing the constant texts.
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
    // The two storages are never mixed: while the span is not empty, size() and operator[] ignore
    // the owned texts, so an appended text would stay invisible. The views are copied before the
    // span is dropped; three constant texts and one push give four owned ones.
    if (!constant.empty()) {
        owned.assign(constant.begin(), constant.end());
        constant = {};
    }
    owned.push_back(std::move(text));
}

void OperationTextList::assignConstant(std::span<const std::string_view> texts) {
    // Needed for an empty span too, which would otherwise let the old owned texts show through.
    owned.clear();
    constant = texts;
}

OperationTextList::operator std::vector<std::string>() const {
    // The braces select the iterator-range constructor, which builds one string from each view.
    return {begin(), end()};
}

bool operator==(const OperationTextList& a, const OperationTextList& b) {
    // Compares the texts alone, so a constant list equals an owned one with the same contents. The
    // size test comes first because this form of std::equal reads as many elements of b as a has.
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
// from anywhere else (a file's own operations) gets owned texts written afresh.
void rebuildTexts(const SymmetryOperation* list, std::size_t count, OperationTextList& texts) {
    const auto& table = SpaceGroupTableData::operations;
    // The built-in <= on pointers into different arrays has no specified result; std::less_equal
    // gives a total order.
    const std::less_equal<const SymmetryOperation*> notAfter;
    // Both ends of the list must lie within the table. An empty list skips this branch and simply
    // ends with no texts.
    if (count > 0 && notAfter(table.data(), list) && notAfter(list + count, table.data() + table.size())) {
        // The position in the operation table is also the position in the text table: a list of 4
        // starting at entry 10 gets texts 10 to 13.
        const std::size_t first = static_cast<std::size_t>(list - table.data());
        texts.assignConstant(SpaceGroupTableData::operationTexts.subspan(first, count));
        return;
    }
    texts.clear();
    char buffer[kOperationTextCapacity];
    // The buffer is reused for each operation; the writer's return value serves as the text's
    // length, and the string copies the characters before the next round.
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
    // Passes the setting's own pointers, not the copies just made in data: the copies lie outside
    // the constant table and would have their texts written afresh.
    rebuildTexts(setting.operations, setting.operationCount, data.operationTexts);
    rebuildTexts(setting.inverseOperations, setting.operationCount, data.inverseOperationTexts);
    rebuildTexts(setting.primitiveOperations, setting.primitiveOperationCount, data.primitiveOperationTexts);
}

// ---------------------------------------------------------------------------------------------
// setSpaceGroupFromOperations
// ---------------------------------------------------------------------------------------------

namespace {

// (R⁻¹, −R⁻¹·t) through the adjugate; the translation is not reduced, as in the table.
SymmetryOperation inverseOf(const SymmetryOperation& o) {
    // Must not be 0, as every element below is divided by it. A rotation part with integer
    // elements and determinant ±1 has an inverse with integer elements.
    const double det = o.r00 * (o.r11 * o.r22 - o.r12 * o.r21) - o.r01 * (o.r10 * o.r22 - o.r12 * o.r20) +
                       o.r02 * (o.r10 * o.r21 - o.r11 * o.r20);
    SymmetryOperation inv;
    inv.r00 = (o.r11 * o.r22 - o.r12 * o.r21) / det;
    inv.r01 = (o.r02 * o.r21 - o.r01 * o.r22) / det;
    inv.r02 = (o.r01 * o.r12 - o.r02 * o.r11) / det;
    inv.r10 = (o.r12 * o.r20 - o.r10 * o.r22) / det;
    inv.r11 = (o.r00 * o.r22 - o.r02 * o.r20) / det;
    inv.r12 = (o.r02 * o.r10 - o.r00 * o.r12) / det;
    inv.r20 = (o.r10 * o.r21 - o.r11 * o.r20) / det;
    inv.r21 = (o.r01 * o.r20 - o.r00 * o.r21) / det;
    inv.r22 = (o.r00 * o.r11 - o.r01 * o.r10) / det;
    // From x' = R·x + t follows x = R⁻¹·x' − R⁻¹·t, so the rotation part of inv must be complete
    // by now. For −x, y + 1/2, −z the result has t1 = −1/2.
    inv.t0 = -(inv.r00 * o.t0 + inv.r01 * o.t1 + inv.r02 * o.t2);
    inv.t1 = -(inv.r10 * o.t0 + inv.r11 * o.t1 + inv.r12 * o.t2);
    inv.t2 = -(inv.r20 * o.t0 + inv.r21 * o.t1 + inv.r22 * o.t2);
    return inv;
}

// Looks at the rotation part alone, so the identity itself counts as a translation, with shift
// zero.
bool isPureTranslation(const SymmetryOperation& o) {
    const SymmetryOperation identity = identitySymmetryOperation();
    SymmetryOperation rotation = o;
    rotation.t0 = rotation.t1 = rotation.t2 = 0;
    return symmetryOperationsEqual(rotation, identity);
}

double reduced(double t) { return t - std::floor(t); }

}  // namespace

void setSpaceGroupFromOperations(SpaceGroupData& data, SpaceGroupCode code,
                                 std::span<const SymmetryOperation> operations) {
    data.code = code;
    // The span is read again further down, so it must not view data's own lists, which are
    // refilled here.
    data.operations.assign(operations.begin(), operations.end());
    data.inverseOperations.clear();
    for (const SymmetryOperation& op : operations) data.inverseOperations.push_back(inverseOf(op));

    std::vector<SymmetryOperation> translations;
    for (const SymmetryOperation& op : operations)
        if (isPureTranslation(op)) translations.push_back(op);
    data.primitiveOperations.clear();
    // Keeps the first operation of each set related by a listed translation, so the result depends
    // on the list's order. With x, y, z; −x, −y, −z; and both again shifted by (1/2, 1/2, 0), the
    // third equals the first plus the shift and the fourth equals the second plus it, leaving two.
    // If the identity is listed, its zero shift also drops repeats.
    for (const SymmetryOperation& op : operations) {
        bool centred = false;
        for (std::size_t k = 0; k < data.primitiveOperations.size() && !centred; ++k)
            for (const SymmetryOperation& shift : translations) {
                SymmetryOperation shifted = data.primitiveOperations[k];
                shifted.t0 = reduced(shifted.t0 + shift.t0);
                shifted.t1 = reduced(shifted.t1 + shift.t1);
                shifted.t2 = reduced(shifted.t2 + shift.t2);
                // Reduced on a copy for the comparison only; the operation is stored with the
                // translation it was given.
                SymmetryOperation candidate = op;
                candidate.t0 = reduced(candidate.t0);
                candidate.t1 = reduced(candidate.t1);
                candidate.t2 = reduced(candidate.t2);
                if (symmetryOperationsEqual(shifted, candidate)) {
                    centred = true;
                    // Leaves the loop over the shifts; the outer loop then stops through its
                    // !centred condition.
                    break;
                }
            }
        if (!centred) data.primitiveOperations.push_back(op);
    }
    // Positions from an earlier setSpaceGroup would otherwise remain beside the new operations.
    data.wyckoffPositions.clear();
    // These lists are data's own vectors, outside the constant table, so rebuildTexts writes owned
    // texts. It has to run after the lists are final.
    rebuildTexts(data.operations.data(), data.operations.size(), data.operationTexts);
    rebuildTexts(data.inverseOperations.data(), data.inverseOperations.size(), data.inverseOperationTexts);
    rebuildTexts(data.primitiveOperations.data(), data.primitiveOperations.size(), data.primitiveOperationTexts);
}
