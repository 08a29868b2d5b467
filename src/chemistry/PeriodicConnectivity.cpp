#include "chemistry/PeriodicConnectivity.h"

void PeriodicConnectivity::clear()
{
    std::lock_guard lock(mutex);
    records.clear();
}

std::size_t PeriodicConnectivity::size() const
{
    std::lock_guard lock(mutex);
    return records.size();
}

std::vector<PeriodicBondRecord> periodicBondsOfAtom(PeriodicConnectivity& table, entt::entity atom)
{
    std::vector<PeriodicBondRecord> result;
    if (atom == entt::null)
        return result;
    const std::uint32_t id = entt::to_integral(atom);
    std::lock_guard lock(table.mutex);
    for (const PeriodicBondRecord& record : table.records) {
        if (record.atom > id)
            break;   // records are ordered by their first atom
        if (record.atom == id) {
            result.push_back(record);
        } else if (record.partner == id) {
            PeriodicBondRecord seen = record;
            for (std::int8_t& s : seen.shift)
                s = static_cast<std::int8_t>(-s);
            result.push_back(seen);
        }
    }
    return result;
}
