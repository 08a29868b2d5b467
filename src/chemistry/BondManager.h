// Bonds: the bond handle with its accessors and geometry, and the structure's bond kind manager
// that creates bonds and lists the bonds of an atom. Bonds store their two atoms with the smaller
// entity id first; every reader may rely on that order.
#pragma once

#include <array>                  // midpoints
#include <cstddef>                // counts
#include <cstdint>                // BondType bytes, modes
#include <span>                   // bulk creation
#include <unordered_map>          // the per-atom index
#include <utility>                // std::pair
#include <vector>                 // bond lists

#include "ecs/Entity.h"           // entt::entity
#include "scene/EntityHandle.h"   // EntityHandle
#include "settings/atomic/BondDesignRules.h"  // BondDesign
#include "settings/Color.h"       // ColorRgba

class Structure;
struct BondCandidate;

// The bond colour when neither a design nor an atom gives one: RGB 255, 140, 0, opaque.
inline constexpr ColorRgba kDefaultBondColor = colorFromBytes(255, 140, 0);

class BondEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    BondEntity() = default;
    ~BondEntity() override = default;

    // Plain reads and writes; the caller holds the structure lock as needed and has checked that
    // the entity is a live bond.
    std::uint8_t getType() const;
    float getLength() const;
    void setFragments(std::uint8_t fragments);
    entt::entity getAtomA() const;   // null when the bond has no connectivity
    entt::entity getAtomB() const;
    std::pair<entt::entity, entt::entity> getAtoms() const;
    std::array<double, 3> getCoordinate() const;   // the midpoint
    float getRadius() const;
    void setRadius(float radius);   // then updateGeometry
    int getStyle() const;           // 0 "By Atoms", 1 "Single Color", 2 "Two Colors"
    void setStyle(int style);
    // Style 0: the colour of the first (second) atom, the default bond colour when that atom is
    // not valid; otherwise the bond's own colour.
    ColorRgba getFirstColor() const;
    ColorRgba getSecondColor() const;
    bool isOpaque() const;
    // Midpoint, direction, unit direction, length, rotation and model matrix from the atoms'
    // positions, the radius and the structure's bond scaling. No lock.
    void updateGeometry();
};

class BondManager {
public:
    explicit BondManager(Structure* owner) : owner(owner) {}
    BondManager(const BondManager&) = delete;
    BondManager& operator=(const BondManager&) = delete;

    // Mode 0 creates, mode 1 creates unless the two atoms are already bonded, mode 2 creates
    // in raw form (default design, no geometry, bond-angle list untouched). A null handle when
    // a or b is null, a = b, or either is not a valid entity. Takes the structure lock itself:
    // the caller must not hold it.
    BondEntity createBond(entt::entity a, entt::entity b, std::uint8_t type, int mode);
    BondEntity createBond(std::uint32_t a, std::uint32_t b, std::uint8_t type, int mode)
    {
        return createBond(entt::entity{a}, entt::entity{b}, type, mode);
    }

    // createBond(atomA, atomB, type, 0) for every pair in order, as one operation: the same
    // entities with the same ids, components and geometry, in the same storage order. The pairs
    // are checked, the designs asked and the entities made first (refused pairs are skipped),
    // then the components are added under one exclusive lock, storage by storage in parallel,
    // and the geometry computed in parallel under the same lock. Only atomA, atomB and type of
    // each pair are read. Returns the number of bonds created. The caller holds no lock.
    std::size_t createBonds(std::span<const BondCandidate> pairs);
    // The same with the design of each pair given (designs[i] for pairs[i], spans of one length)
    // instead of asked of the service: what createBond(atomA, atomB, type, 2) followed by setting
    // the design's fragments, radius, style and colours and updateGeometry leaves, per pair in
    // order. out (cleared first) receives the bonds made, in pair order. Readers of stored bonds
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

    Structure* const owner;

private:
    // Both createBonds: the designs given per pair, or asked of the service when given is null.
    std::size_t createBondsWith(std::span<const BondCandidate> pairs, const BondDesign* given,
                                std::vector<entt::entity>* out);
};

// The bonds of every atom at once, in the order bondsOfAtom gives them (connectivity storage
// from last to first), built in one pass under the shared structure lock. For commands that
// ask for the bonds of many atoms; it does not follow later changes of the bonds.
class BondsOfAtomIndex {
public:
    explicit BondsOfAtomIndex(const Structure& structure);
    // The bonds of the atom; empty for an atom without bonds. Unlike bondsOfAtom it does not test
    // that the entity is a scene atom.
    const std::vector<entt::entity>& of(entt::entity atom) const;

private:
    std::unordered_map<std::uint32_t, std::vector<entt::entity>> byAtom;   // by atom entity id
    std::vector<entt::entity> empty;
};
