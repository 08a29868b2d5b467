// The structure's bond kind manager: creates bonds (one at a time or in bulk, with the designs
// of the document's service) and lists the bonds of an atom. The bond handle itself belongs to
// the structure model (scene/bonds/BondEntity.h).
// Layering: chemistry/ may use crystal/ and what those use (src/Layers.txt).
#pragma once

#include <atomic>                 // the implausible-atom count
#include <cstddef>                // counts
#include <cstdint>                // BondType bytes, BondCreationMode
#include <mutex>                  // the overcrowded-cell note
#include <span>                   // bulk creation
#include <vector>                 // bond lists

#include "ecs/Entity.h"           // entt::entity
#include "scene/EntityHandle.h"   // EntityHandle
#include "settings/atomic/BondDesignRules.h"  // BondDesign
#include "scene/bonds/BondEntity.h"        // BondEntity
#include "scene/bonds/BondsOfAtomIndex.h"  // BondsOfAtomIndex, for the callers of bondsOfAtom
#include "settings/Color.h"       // ColorRgba

class Structure;
struct BondCandidate;

// How createBond makes a bond.
enum class BondCreationMode : std::uint8_t {
    Create = 0,         // with the design of the document's service, its geometry, the bond-angle flag
    UnlessBonded = 1,   // the same, unless the two atoms are already bonded
    Raw = 2,            // default design, no geometry, bond-angle list untouched
};

class BondManager {
public:
    explicit BondManager(Structure* owner) : owner(owner) {}
    BondManager(const BondManager&) = delete;
    BondManager& operator=(const BondManager&) = delete;

    // A null handle when a or b is null, a = b, or either is not a valid entity; with
    // UnlessBonded also when the two atoms are already bonded. Takes the structure lock itself:
    // the caller must not hold it.
    BondEntity createBond(entt::entity a, entt::entity b, std::uint8_t type, BondCreationMode mode);
    BondEntity createBond(std::uint32_t a, std::uint32_t b, std::uint8_t type, BondCreationMode mode)
    {
        return createBond(entt::entity{a}, entt::entity{b}, type, mode);
    }

    // createBond(atomA, atomB, type, Create) for every pair in order, as one operation: the same
    // entities with the same ids, components and geometry, in the same storage order. The pairs
    // are checked, the designs asked and the entities made first (refused pairs are skipped),
    // then the components are added under one exclusive lock, storage by storage in parallel,
    // and the geometry computed in parallel under the same lock. Only atomA, atomB and type of
    // each pair are read. Returns the number of bonds created. The caller holds no lock.
    std::size_t createBonds(std::span<const BondCandidate> pairs);
    // The same with the design of each pair given (designs[i] for pairs[i], spans of one length)
    // instead of asked of the service: what createBond(atomA, atomB, type, Raw) followed by setting
    // the design's fragments, radius, style and colours and updateGeometry leaves, per pair in
    // order; the design's first colour is atomA's, also when the bond stores atomB first. out (cleared first) receives the bonds made, in pair order. Readers of stored bonds
    // use it.
    std::size_t createBonds(std::span<const BondCandidate> pairs, std::span<const BondDesign> designs,
                            std::vector<entt::entity>& out);

    // The entity is valid and carries Scene::BondComponent (shared structure lock).
    bool isBond(entt::entity entity) const;
    // The bonds whose connectivity holds the atom as first or second atom, walking the
    // connectivity storage from its last packed entry to its first, under the shared structure
    // lock; empty for the null entity or an entity that is not a scene atom. O(bonds) per call:
    // loops over many atoms use BondsOfAtomIndex instead.
    std::vector<entt::entity> bondsOfAtom(entt::entity atom) const;
    // Both halves of the bond's colour. No lock.
    void setColor(entt::entity bond, const ColorRgba& color);

    // The most atoms that a bond search or a periodic connectivity build of this structure left
    // without bonds as implausible, and the most that kept only the bonds to their nearest places
    // (BondPartnerBound.h), since the last take: the import reports them once.
    void noteImplausibleAtoms(std::size_t atoms);
    [[nodiscard]] std::size_t takeImplausibleAtoms();
    void noteNearestOnlyAtoms(std::size_t atoms);
    [[nodiscard]] std::size_t takeNearestOnlyAtoms();
    // A periodic connectivity build that found the cell too small for its atoms (more than
    // kMaxAtomsPerCubicAngstrom) and searched nothing, since the last take; the last one noted.
    struct OvercrowdedCell {
        std::size_t atoms = 0;   // 0: none noted
        double volume = 0.0;     // Å³
    };
    void noteOvercrowdedCell(std::size_t atoms, double volume);
    [[nodiscard]] OvercrowdedCell takeOvercrowdedCell();

    Structure* const owner;

private:
    std::atomic<std::size_t> implausibleAtoms_{0};
    std::atomic<std::size_t> nearestOnlyAtoms_{0};
    std::mutex overcrowdedMutex_;
    OvercrowdedCell overcrowded_;

    // Both createBonds: the designs given per pair, or asked of the service when given is null.
    std::size_t createBondsWith(std::span<const BondCandidate> pairs, const BondDesign* given,
                                std::vector<entt::entity>* out);
};
