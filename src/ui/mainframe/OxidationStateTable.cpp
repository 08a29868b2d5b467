// The ranges below are the table's rows: each {element, lowest, highest} stands for every state
// from lowest to highest; expanded once into the 627 pairs.
#include "ui/mainframe/OxidationStateTable.h"

namespace Tolmerand::UI {

namespace {

// Both ends are inclusive, so a single state is written with lowest equal to highest. A gap in an
// element's states needs a further row: element 5 has {5, -5, -5} and {5, -1, 3}, which leaves out
// -4 to -2.
struct StateRange {
    std::uint8_t element;
    std::int8_t lowest;
    std::int8_t highest;
};

// Sorted by element, then by ascending state; ranges of one element never overlap.
constexpr StateRange kRanges[] = {
    {1, -1, 1}, {2, 0, 0}, {3, 0, 1}, {4, 0, 2}, {5, -5, -5}, {5, -1, 3}, {6, -4, 4}, {7, -3, 5}, {8, -2, 2},
    {9, -1, 0}, {10, 0, 0}, {11, -1, 1}, {12, 0, 2}, {13, -2, 3}, {14, -4, 4}, {15, -3, 5}, {16, -2, 6},
    {17, -1, 7}, {18, 0, 0}, {19, -1, 1}, {20, 0, 2}, {21, 0, 3}, {22, -2, 4}, {23, -3, -3}, {23, -1, 5},
    {24, -4, -4}, {24, -2, 6}, {25, -3, -3}, {25, -1, 7}, {26, -4, -4}, {26, -2, 7}, {27, -3, -3}, {27, -1, 5},
    {28, -2, 4}, {29, -2, -2}, {29, 0, 4}, {30, -2, -2}, {30, 0, 2}, {31, -5, 3}, {32, -4, 4}, {33, -3, 5},
    {34, -2, 6}, {35, -1, 5}, {35, 7, 7}, {36, 0, 2}, {37, -1, 1}, {38, 0, 2}, {39, 0, 3}, {40, -2, -2},
    {40, 0, 4}, {41, -3, -3}, {41, -1, 5}, {42, -4, -4}, {42, -2, 6}, {43, -1, 7}, {44, -4, -4}, {44, -2, -2},
    {44, 0, 8}, {45, -3, -3}, {45, -1, 7}, {46, 0, 5}, {47, -2, 3}, {48, -2, -2}, {48, 0, 2}, {49, -5, -5},
    {49, -2, 3}, {50, -4, 4}, {51, -3, 5}, {52, -2, 6}, {53, -1, 7}, {54, 0, 0}, {54, 2, 2}, {54, 4, 4},
    {54, 6, 6}, {54, 8, 8}, {55, -1, 1}, {56, 0, 2}, {57, 0, 3}, {58, 0, 0}, {58, 2, 4}, {59, 0, 5}, {60, 0, 0},
    {60, 2, 4}, {61, 0, 0}, {61, 2, 3}, {62, 0, 3}, {63, 0, 0}, {63, 2, 3}, {64, 0, 3}, {65, 0, 4}, {66, 0, 0},
    {66, 2, 4}, {67, 0, 0}, {67, 2, 3}, {68, 0, 0}, {68, 2, 3}, {69, 0, 3}, {70, 0, 3}, {71, 0, 0}, {71, 2, 3},
    {72, -2, -2}, {72, 0, 4}, {73, -3, -3}, {73, -1, 5}, {74, -4, -4}, {74, -2, 6}, {75, -3, -3}, {75, -1, 7},
    {76, -4, -4}, {76, -2, 8}, {77, -3, 8}, {78, -3, 6}, {79, -3, 3}, {79, 5, 5}, {80, -2, -2}, {80, 0, 2},
    {81, -5, -5}, {81, -2, 3}, {82, -4, -4}, {82, -2, 4}, {83, -3, 5}, {84, -2, -2}, {84, 0, 0}, {84, 2, 2},
    {84, 4, 6}, {85, -1, 1}, {85, 3, 3}, {85, 5, 5}, {85, 7, 7}, {86, 0, 0}, {86, 2, 2}, {86, 6, 6}, {87, 0, 1},
    {88, 0, 0}, {88, 2, 2}, {89, 0, 0}, {89, 3, 3}, {90, -1, 4}, {91, 0, 0}, {91, 2, 5}, {92, -1, 6}, {93, 0, 0},
    {93, 2, 7}, {94, 0, 0}, {94, 2, 8}, {95, 0, 0}, {95, 2, 7}, {96, 0, 0}, {96, 3, 6}, {97, 0, 0}, {97, 2, 5},
    {98, 0, 0}, {98, 2, 5}, {99, 0, 0}, {99, 2, 4}, {100, 0, 0}, {100, 2, 3}, {101, 0, 0}, {101, 2, 3},
    {102, 0, 0}, {102, 2, 3}, {103, 0, 0}, {103, 3, 3}, {104, 0, 0}, {104, 4, 4}, {105, 0, 0}, {105, 5, 5},
    {106, 0, 0}, {106, 6, 6}, {107, 0, 0}, {107, 7, 7}, {108, 0, 0}, {108, 8, 8}, {109, 0, 0}, {110, 0, 0},
    {111, 0, 0}, {112, 0, 0}, {112, 2, 2}, {113, 0, 0}, {114, 0, 0}, {115, 0, 0}, {116, 0, 0}, {117, 0, 0},
    {118, 0, 0},
};

// Unrolls the ranges in row order and does no sorting or duplicate check, so the order and
// uniqueness of the pairs rest entirely on kRanges. The two rows of element 5 become six pairs:
// -5, -1, 0, 1, 2, 3.
std::vector<OxidationStatePair> expand()
{
    std::vector<OxidationStatePair> pairs;
    // Only a capacity that spares reallocations; the size of the table comes from the rows
    // themselves.
    pairs.reserve(627);
    // The inner counter is an int so that stepping past highest cannot wrap an int8_t. The cast
    // back loses nothing, because the value lies between two int8_t bounds.
    for (const StateRange& range : kRanges)
        for (int state = range.lowest; state <= range.highest; ++state)
            pairs.push_back({range.element, static_cast<std::int8_t>(state)});
    return pairs;
}

} // namespace

std::span<const OxidationStatePair> oxidationStateTable()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together. The returned span points into this vector, which is not changed afterwards, so
    // callers may keep the span without copying.
    static const std::vector<OxidationStatePair> table = expand();
    return table;
}

std::vector<std::int8_t> oxidationStatesOf(std::uint8_t element)
{
    std::vector<std::int8_t> states;
    const std::span<const OxidationStatePair> table = oxidationStateTable();
    // Walking backwards turns the ascending order into highest first: element 5 yields 3, 2, 1, 0,
    // -1, -5. The scan covers the whole table, so an element without rows, such as 0 or 119,
    // simply collects nothing.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (it->element == element)
            states.push_back(it->state);
    return states;
}

} // namespace Tolmerand::UI
