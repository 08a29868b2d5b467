// The per-structure copy of a space-group setting: operations, inverses, primitive operations,
// Wyckoff positions and the display texts, filled from a code by setSpaceGroup.
#pragma once

#include <cstddef>      // std::size_t
#include <iterator>     // the text iterator's category
#include <span>         // constant texts, operation lists
#include <string>       // owned texts
#include <string_view>  // text elements
#include <vector>       // lists

#include "kernel/crystal/SpaceGroupTable.h"   // SpaceGroupCode, SymmetryOperation
#include "kernel/crystal/WyckoffTable.h"      // WyckoffPositionEntry

// The display texts of one operation list, read as a list of strings. Texts of a list taken
// from the built-in table are views of the table's constant texts, so that setting a space group
// allocates no string; texts added one by one (push_back) are owned. Either way the elements
// read as std::string_view, valid until the list is next changed or destroyed. Copying copies,
// moving leaves the source empty.
class OperationTextList {
public:
    using value_type = std::string_view;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const OperationTextList* list, std::size_t index) : list(list), index(index) {}
        std::string_view operator*() const { return (*list)[index]; }
        std::string_view operator[](difference_type k) const { return (*list)[index + static_cast<std::size_t>(k)]; }
        const_iterator& operator++() { ++index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++index; return old; }
        const_iterator& operator--() { --index; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --index; return old; }
        const_iterator& operator+=(difference_type k) { index += static_cast<std::size_t>(k); return *this; }
        const_iterator& operator-=(difference_type k) { index -= static_cast<std::size_t>(k); return *this; }
        friend const_iterator operator+(const_iterator it, difference_type k) { return it += k; }
        friend const_iterator operator+(difference_type k, const_iterator it) { return it += k; }
        friend const_iterator operator-(const_iterator it, difference_type k) { return it -= k; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.index) - static_cast<difference_type>(b.index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index == b.index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index <=> b.index; }

    private:
        const OperationTextList* list = nullptr;
        std::size_t index = 0;
    };
    using iterator = const_iterator;

    OperationTextList() = default;
    OperationTextList(const OperationTextList&) = default;
    OperationTextList& operator=(const OperationTextList&) = default;
    OperationTextList(OperationTextList&& other) noexcept;
    OperationTextList& operator=(OperationTextList&& other) noexcept;
    ~OperationTextList() = default;

    std::size_t size() const { return constant.empty() ? owned.size() : constant.size(); }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const { return constant.empty() ? std::string_view(owned[i]) : constant[i]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void clear();
    // Appends an owned text; views of constant texts held so far are copied first.
    void push_back(std::string text);
    // The list becomes these texts, which must outlive every copy of it (static storage).
    void assignConstant(std::span<const std::string_view> texts);

    // A copy as plain strings, for callers that keep or edit them.
    operator std::vector<std::string>() const;  // NOLINT(google-explicit-constructor): reads as a list of strings

    friend bool operator==(const OperationTextList& a, const OperationTextList& b);
    friend bool operator==(const OperationTextList& a, const std::vector<std::string>& b);

private:
    std::span<const std::string_view> constant;   // used when not empty
    std::vector<std::string> owned;               // used otherwise
};

// An ordinary value: copying copies all lists, moving leaves the source lists empty.
struct SpaceGroupData {
    SpaceGroupCode code = 0;  // the code it was filled from, also when the table lacks it
    std::vector<SymmetryOperation> operations;
    std::vector<SymmetryOperation> inverseOperations;
    std::vector<SymmetryOperation> primitiveOperations;
    std::vector<WyckoffPositionEntry> wyckoffPositions;  // reverse table order: lowest multiplicity first
    OperationTextList operationTexts;
    OperationTextList inverseOperationTexts;
    OperationTextList primitiveOperationTexts;
};

// Fills every field from the built-in tables. A code missing from the table behaves like code 0
// (the identity alone, no Wyckoff positions) but is kept in `code`. Never fails; allocates no
// text (the texts are views of the table's).
void setSpaceGroup(SpaceGroupData& data, SpaceGroupCode code);

// Fills every field from an operation list that is no built-in setting, as a file gives it:
// `code` is kept as the list's name (the setting the file's symbol or number named, if any), the
// operations keep their order and get their exact inverses, the primitive operations are those
// not equal to an earlier one plus a pure translation of the list, there are no Wyckoff
// positions, and the texts are written afresh. Every operation must be invertible.
void setSpaceGroupFromOperations(SpaceGroupData& data, SpaceGroupCode code,
                                 std::span<const SymmetryOperation> operations);
