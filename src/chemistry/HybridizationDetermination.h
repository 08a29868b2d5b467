// Hybridization determination: every atom gets a Hybridization code from its element, from the
// bond valence of a single bond, or from the reference polyhedron its bonded neighbours fit best
// (continuous shape measures); the code goes to every copy of the atom's crystallographic site.
#pragma once

#include <cstdint>                                          // element bytes
#include <vector>                                           // atom lists

#include "kernel/shapes/ShapeMeasureCalculator.h"  // ShapeMeasureCalculator
#include "scene/StructureCommand.h"                         // StructureCommand
#include "ecs/Entity.h"                                     // entt::entity
#include "scene/atoms/AtomEntity.h"                         // AtomEntity
#include "scene/atoms/AtomKind.h"                           // Hybridization

class Structure;

// The unit-cell atoms of a periodic structure, else its scene atoms, whose code is still 0: the
// element alone decides H, the alkali metals, Ca–Ra, He–Ar, Ce–Lu and Th–Lr, the geometry the
// rest. Codes already set (also by hand) stay.
void determineHybridization(Structure& structure);

// determineHybridization; always true.
class DetermineHybridizationCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};

// One candidate polyhedron of an environment: the calculator with the environment and the ideal
// points of `shape`, and its result S (calculator.shapeMeasure).
struct HybridizationCandidate {
    ShapeMeasureCalculator calculator;
    std::uint8_t shape = 0;   // ReferenceShape
};

// Decides, in list order, every listed atom whose code is 0 when it is reached, from its counted
// bonds (all but hydrogen bonds, van der Waals and metallophilic contacts and type 255): through
// the periodic connectivity table when the structure has a valid periodic cell, else through its
// bond entities. A site is judged once, at its first undecided copy, and its code goes to all its
// copies; the judgements run on the bonding worker threads. The caller holds no structure lock.
void determineHybridization(Structure& structure, const std::vector<entt::entity>& atoms);

// The code each listed atom's element or, failing that, its own environment gives, each atom
// judged alone and nothing written (Unspecified for a main-group trigonal prism). For the tests
// that every copy of a site has the code its own environment gives.
std::vector<Hybridization> hybridizationOfEachAtom(Structure& structure, const std::vector<entt::entity>& atoms);

// The code of an environment judged by shape (CN 2 to 7): Unspecified when the best shape is the
// trigonal prism of a centre that is no transition metal. Exposed for tests.
Hybridization hybridizationForShape(std::uint8_t shape, std::uint8_t period, std::uint8_t group,
                                    bool transitionMetal);

// The code of a terminal atom (one counted bond of length d Å to an atom of element neighbour).
Hybridization hybridizationForTerminalAtom(std::uint8_t element, std::uint8_t neighbour, float d);
