// The periodic connectivity table of a structure: every contact below 5 Å between unit-cell
// atoms or between an atom and its own periodic image, with the partner's cell shift and bond
// type. The structure owns it; the bonding layer builds it (chemistry/PeriodicConnectivity.h).
// Guards only its own data.
#pragma once

#include <cstddef>        // std::size_t
#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <vector>         // records

class Structure;

// One contact, 16 bytes. Invariants of a built table: atom <= partner; an own-image record has a
// non-zero shift; records ordered by atom, for one atom its own images first, then its partners
// in ascending id order.
struct PeriodicBondRecord {
    std::uint32_t atom = 0;      // entity id of the first unit-cell atom
    std::uint32_t partner = 0;   // the second; equal to atom for a contact with its own image
    float distance = 0.0f;       // Å, below 5
    std::int8_t shift[3] = {0, 0, 0};   // cell translation of the partner's image
    std::uint8_t type = 255;     // BondType; 255 no bond
};
static_assert(sizeof(PeriodicBondRecord) == 16);

class PeriodicConnectivity {
public:
    explicit PeriodicConnectivity(Structure* owner) : owner(owner) {}
    PeriodicConnectivity(const PeriodicConnectivity&) = delete;
    PeriodicConnectivity& operator=(const PeriodicConnectivity&) = delete;

    // Empties the table under its mutex.
    void clear()
    {
        std::lock_guard lock(mutex);
        records.clear();
    }
    // The number of records, under the mutex.
    std::size_t size() const
    {
        std::lock_guard lock(mutex);
        return records.size();
    }

    Structure* const owner;
    mutable std::mutex mutex;   // guards records; taken before the structure mutex
    std::vector<PeriodicBondRecord> records;
};
