// The disorder of the atoms of one bonding run as one number per atom, so that the pair loops
// tell alternative components apart by comparing two integers.
#pragma once

#include <cstddef>        // std::size_t
#include <cstdint>        // keys
#include <span>           // atom lists
#include <vector>         // keys

#include "ecs/Entity.h"   // entt::entity

class Structure;

// Atoms of two different groups of one assembly are alternatives; 0 (no group) never is.
inline bool areDisorderAlternatives(std::uint64_t a, std::uint64_t b)
{
    return a != 0 && b != 0 && a != b && (a >> 32) == (b >> 32);
}

// One key per listed atom: its assembly's number in the high half, its group's in the low half
// (from 1), 0 for an atom of no group. Numbers are given in order of first appearance.
class DisorderKeys {
public:
    DisorderKeys() = default;
    // Reads Scene::AtomDisorderComponent of each atom; stays empty (data() null) when none of
    // them has one. The caller owns the structure's atoms for the time.
    DisorderKeys(const Structure& structure, std::span<const entt::entity> atoms);
    DisorderKeys(const Structure& structure, std::span<const std::uint32_t> atoms);

    bool empty() const { return keys_.empty(); }
    const std::uint64_t* data() const { return keys_.empty() ? nullptr : keys_.data(); }
    std::uint64_t operator[](std::size_t i) const { return keys_.empty() ? 0 : keys_[i]; }

private:
    template<typename Id>
    void read(const Structure& structure, std::span<const Id> atoms);

    std::vector<std::uint64_t> keys_;
};
