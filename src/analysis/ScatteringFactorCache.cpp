/*
 * Turns the static form-factor rows into a hash map once per process and answers lookups by
 * element and charge. The build and the lookup form their keys with the same function, so both
 * fold charges alike. The accessor finishes the build before it hands out the reference, and
 * lookup itself only reads the map.
 */
#include "analysis/ScatteringFactorCache.h"

#include <algorithm>   // std::clamp
#include <cmath>       // std::roundf
#include <mutex>       // std::call_once

#include "analysis/FormFactorTable.h"   // kFormFactorRows

std::int8_t scatteringCharge(float totalCharge)
{
    const float q = std::roundf(totalCharge);
    // NaN is the one value unequal to itself; it has to leave here, since the clamp below would
    // let it through to the cast.
    if (!(q == q))
        return 0;
    return static_cast<std::int8_t>(std::clamp(q, -128.0f, 127.0f));
}

std::int32_t scatteringFactorKey(std::uint8_t element, int charge)
{
    // The clamp keeps the keys of neighbouring elements, 100 apart, from meeting: element 26 gives
    // 2603 with charge 3 and 2590 with charge −12.
    return 100 * static_cast<std::int32_t>(element) + std::clamp(charge, -10, 10);
}

void buildScatteringFactorTable(std::unordered_map<std::int32_t, FormFactorCoefficients>& map)
{
    map.reserve(kFormFactorRowCount);
    for (const FormFactorRow& row : kFormFactorRows) {
        FormFactorCoefficients value;
        for (int k = 0; k < 4; ++k) {
            value.a[k] = row.coefficients[2 * k];
            value.b[k] = row.coefficients[2 * k + 1];
        }
        value.c = row.coefficients[8];
        value.element = row.element;
        value.charge = row.charge;
        map.emplace(scatteringFactorKey(row.element, row.charge), value);   // keeps an earlier row
    }
}

FormFactorCoefficients ScatteringFactorCache::lookup(std::uint8_t element, std::int8_t charge) const
{
    if (charge != 0) {
        const auto ion = map.find(scatteringFactorKey(element, charge));
        if (ion != map.end()) {
            FormFactorCoefficients value = ion->second;
            value.element = element;
            value.charge = charge;
            return value;
        }
    }
    const auto neutral = map.find(scatteringFactorKey(element, 0));
    if (neutral == map.end())
        return {};
    FormFactorCoefficients value = neutral->second;
    value.element = element;
    value.charge = 0;
    return value;
}

const ScatteringFactorCache& scatteringFactorCache()
{
    static ScatteringFactorCache cache;
    static std::once_flag built;
    std::call_once(built, [] { buildScatteringFactorTable(cache.map); });
    return cache;
}
