// The molecules of a structure as molecule detection finds them. Guards only its own data.
#pragma once

#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <vector>         // molecule records

#include "ecs/Entity.h"   // entt::entity

class Structure;

// One molecule: its atoms in detection order.
struct MoleculeRecord {
    std::vector<entt::entity> atoms;
};

class MoleculeList {
public:
    explicit MoleculeList(Structure* owner) : owner(owner) {}
    MoleculeList(const MoleculeList&) = delete;
    MoleculeList& operator=(const MoleculeList&) = delete;

    Structure* const owner;
    std::mutex mutex;                  // guards molecules and count
    std::vector<MoleculeRecord> molecules;
    std::uint32_t count = 0;
};
