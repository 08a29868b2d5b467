// The coordination environment of one centre atom: its donor set (the atoms bonded to it), its
// shape measures against every reference polyhedron of its coordination number, best fit first,
// and the description "Fe: N2 O4 (D4h)". Headless; the CShM window holds one and shows it.
// Layering: coordination/ may use chemistry/ and kernel/shapes/ and what
// those use (src/Layers.txt).
#pragma once

#include <cstdint>      // std::uint32_t
#include <memory>       // std::weak_ptr
#include <string>       // the description
#include <string_view>  // the formula separator
#include <vector>       // donor bonds, shapes, results

#include "chemistry/MoleculeList.h"                                // ElementCount
#include "kernel/shapes/ReferenceShape.h"          // ReferenceShape
#include "kernel/shapes/ShapeMeasureCalculator.h"  // ShapeMeasureCalculator
#include "ecs/Entity.h"                                            // entt::entity

class Structure;

// The sum formula of element counts with a separator (the analysis layer's chemicalFormula), handed
// in by the owner since this layer sits below it.
using DonorFormulaFunction = std::string (*)(const std::vector<ElementCount>& counts, std::string_view separator);

// Threads: GUI thread only. The owner keeps the structure alive (a locked weak pointer) while it
// calls in; the registry is read through the entity accessors without a structure lock of its
// own, which is sound because every writer of a shown structure runs on the GUI thread (worker
// threads only build new structures that are not shared yet). Only the out-of-date byte of the
// scene context is written, under the exclusive lock.
class CoordinationEnvironment {
public:
    explicit CoordinationEnvironment(DonorFormulaFunction donorFormula) : donorFormula_(donorFormula) {}

    // Once per frame: resolves `atom` (a polyhedron stands for its centre atom; anything that is
    // not an atom becomes the null entity), refills donorBonds and shapes, decides whether the
    // environment is out of date (another donor count, or the structure's cshm byte set) and then
    // runs computeCoordinationEnvironment. The caller holds no structure lock.
    void updateDonorSet(Structure& structure);

    // Brings results, description, computedAtom, resultsStructure and coordinationNumber up to
    // date; returns at once while the results belong to `atom`. A coordination number outside
    // 2 … 12 gives no results and an empty description. The caller holds no structure lock.
    void computeCoordinationEnvironment(Structure& structure);

    // Forgets the results of another structure; keeps `atom`.
    void reset();

    std::weak_ptr<Structure> structure;         // the structure shown
    std::weak_ptr<Structure> resultsStructure;  // the structure the results belong to
    entt::entity atom = entt::null;             // the centre atom
    entt::entity computedAtom = entt::null;     // the atom of the results; null forces a recomputation
    std::vector<entt::entity> donorBonds;       // one donor per bond, in bondsOfAtom order
    std::vector<ReferenceShape> shapes;         // the reference polyhedra of the coordination number
    std::vector<ShapeMeasureCalculator> results;  // one per shape, ascending S (ties in no order)
    std::string description;                    // "Fe: N2 O4 (Oh)"; empty without results
    float symmetryThreshold = 0.001f;           // Å, tolerance of the point-group search
    std::uint32_t coordinationNumber = 0;       // donors at the last computation; 0 forces one
    bool showSymmetry = true;                   // append the point group to the description
    bool weakInteractions = false;              // count hydrogen bonds and van der Waals contacts

private:
    DonorFormulaFunction donorFormula_;
};
