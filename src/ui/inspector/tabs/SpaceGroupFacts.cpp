/*
 * Answers questions about a space group from its number alone, using the fixed numbering 1 to 230
 * of the International Tables. Each function looks the number up in inclusive ranges;
 * laueClassName first reduces a setting code to the number.
 */
#include "ui/inspector/tabs/SpaceGroupFacts.h"

#include <initializer_list>   // the range tables

namespace Tolmerand::UI {

namespace {

// Both ends belong to the range, so a single group is written with equal ends, such as 76 to 76.
struct Range {
    int first;
    int last;
};

bool inRanges(int n, std::initializer_list<Range> ranges)
{
    for (const Range& r : ranges)
        if (n >= r.first && n <= r.last)
            return true;
    return false;
}

} // namespace

std::string_view crystalSystemName(int n)
{
    if (n >= 1 && n <= 2)
        return "Triclinic";
    if (n >= 3 && n <= 15)
        return "Monoclinic";
    if (n >= 16 && n <= 74)
        return "Orthorhombic";
    if (n >= 75 && n <= 142)
        return "Tetragonal";
    if (n >= 143 && n <= 167)
        return "Trigonal";
    if (n >= 168 && n <= 194)
        return "Hexagonal";
    if (n >= 195 && n <= 230)
        return "Cubic";
    return "None";
}

std::string_view bravaisTypeName(std::uint8_t centring)
{
    static constexpr std::string_view kNames[9] = {
        "None",
        "Primitive (P)",
        "Single-face centered (A)",
        "Single-face centered (B)",
        "Single-face centered (C)",
        "Body-centered (I)",
        "All-face centered (F)",
        "Rhombohedrally centered (R)",
        "Hexagonally centered (H)",
    };
    // The byte is checked before it is used as an index, so 9 and above give "None".
    return centring < 9 ? kNames[centring] : kNames[0];
}

std::string_view laueClassName(int code)
{
    if (code < 100 || code > 23099)
        return "unknown";
    struct Entry {
        int last;
        std::string_view name;
    };
    // Entries ascend by the last number of their class, and the first one that is not below n
    // wins; reordering them would give wrong names.
    static constexpr Entry kClasses[] = {{2, "-1"},     {15, "2/m"},   {74, "mmm"},   {88, "4/m"},
                                         {142, "4/mmm"}, {148, "-3"},   {167, "-3m"},  {176, "6/m"},
                                         {194, "6/mmm"}, {206, "m-3"},  {230, "m-3m"}};
    // Drops the setting: code 6201 becomes 62, which passes 2 and 15 and stops at 74, "mmm".
    const int n = code / 100;
    for (const Entry& e : kClasses)
        if (n <= e.last)
            return e.name;
    return "unknown";
}

bool isCentrosymmetricGroup(int n)
{
    return inRanges(n, {{2, 2}, {10, 15}, {47, 74}, {83, 88}, {123, 142}, {147, 148}, {162, 167}, {175, 176},
                        {191, 194}, {200, 206}, {221, 230}});
}

// Members of a pair are mirror images, such as 76 with 78 or 144 with 145.
bool isEnantiomorphicGroup(int n)
{
    return inRanges(n, {{76, 76}, {78, 78}, {91, 92}, {95, 96}, {144, 145}, {151, 154}, {169, 172}, {178, 181},
                        {212, 213}});
}

// An inversion centre rules out a polar axis, so these ranges share no number with those of
// isCentrosymmetricGroup.
bool isPolarGroup(int n)
{
    return inRanges(n, {{1, 1}, {3, 9}, {25, 46}, {75, 80}, {99, 110}, {143, 146}, {156, 161}, {168, 173},
                        {183, 186}});
}

} // namespace Tolmerand::UI
