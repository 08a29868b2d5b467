// Events that change the atom content of a structure as a whole: fills, growing, fragment
// completion, reduction, removal of the periodicity and of loose atoms. All are queued.
#pragma once

#include <array>     // ranges and centres
#include <cstdint>   // flags
#include <memory>    // std::weak_ptr
#include <string>    // the action's display name
#include <vector>    // atom lists

class Structure;

// Fractional minimum x, y, z then maximum x, y, z.
struct FillCellRangeEvent {
    std::weak_ptr<Structure> structure;
    std::array<float, 6> range{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    std::uint8_t addBonds = 1;
    std::uint8_t adjustView = 0;
};
struct FillAsymmetricUnitEvent {
    std::weak_ptr<Structure> structure;
    std::uint8_t addBonds = 1;
    std::uint8_t adjustView = 0;
};
// The atoms between minRadius and maxRadius (Å) of the Cartesian centre.
struct FillSphereEvent {
    std::weak_ptr<Structure> structure;
    std::array<float, 3> centre{};
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    std::uint8_t addBonds = 1;
    std::uint8_t adjustView = 0;
};
// mode: 0 from the atoms (every visible atom when empty), 1 same site, 2 same site and operation,
// 3 same element as the first atom. The name is the action's and titles every message; the event
// owns it, since it waits in the queue until the end of the frame.
struct GrowStructureEvent {
    std::weak_ptr<Structure> structure;
    std::vector<std::uint32_t> atoms;
    std::string name = "Grow Structure";
    std::int32_t mode = 0;
    std::uint8_t adjustView = 0;
};
struct CompleteFragmentsEvent {
    std::weak_ptr<Structure> structure;
    std::vector<std::uint32_t> atoms;
    std::uint8_t adjustView = 0;
};
struct ReduceStructureEvent { std::weak_ptr<Structure> structure; };
struct RemovePeriodicityEvent { std::weak_ptr<Structure> structure; };
struct RemoveLooseAtomsEvent { std::weak_ptr<Structure> structure; };
