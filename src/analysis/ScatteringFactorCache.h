// The process-wide cache of four-Gaussian X-ray form-factor coefficients, keyed by element and
// charge, that the promolecule electron density and the powder pattern read.
#pragma once

#include <cstdint>         // keys
#include <unordered_map>   // the map

// f(s) = a₁·exp(−b₁s²) + … + a₄·exp(−b₄s²) + c at s = sin θ / λ (Å⁻¹). `element` and `charge` name
// the species the coefficients belong to; element 0 and charge 0 mean "no coefficients".
struct FormFactorCoefficients {
    double a[4] = {0, 0, 0, 0};
    double b[4] = {0, 0, 0, 0};
    double c = 0.0;
    std::uint8_t element = 0;
    std::int8_t charge = 0;
};

// The charge a form factor is looked up with: the atom's total charge rounded to the nearest
// integer. A value outside a signed byte (or NaN) from a damaged file is clamped (NaN to 0)
// rather than narrowed, which would be undefined.
std::int8_t scatteringCharge(float totalCharge);

// Key of (Z, charge): 100·Z + clamp(charge, −10, 10).
std::int32_t scatteringFactorKey(std::uint8_t element, int charge);

// Inserts every row of the static table under its key unless the key is present (the first row
// with a key wins).
void buildScatteringFactorTable(std::unordered_map<std::int32_t, FormFactorCoefficients>& map);

class ScatteringFactorCache {
public:
    // Charge 0: the neutral row. Otherwise the row of the clamped charge, reported with the
    // unclamped charge; when absent, the neutral row with charge 0; when Z has no row at all,
    // zeros with element 0 and charge 0.
    FormFactorCoefficients lookup(std::uint8_t element, std::int8_t charge) const;

    std::unordered_map<std::int32_t, FormFactorCoefficients> map;
};

// The one cache of the process, built on first use. The build runs once even when several
// threads ask at the same time (they wait for it); afterwards the cache never changes, so
// lookups from any thread need no lock.
const ScatteringFactorCache& scatteringFactorCache();
