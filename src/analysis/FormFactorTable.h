// The static table of X-ray form-factor coefficients (International Tables Vol. C, Table 6.1.1.4):
// one row per neutral atom, common ion and valence state, H to Cf, in the table's order.
#pragma once

#include <cstddef>   // std::size_t
#include <cstdint>   // row keys

// f(s) = a1·exp(−b1·s²) + … + a4·exp(−b4·s²) + c with s = sin θ / λ (Å⁻¹); a and c in electrons,
// b in Å². The valence-state rows (Cval, Sival) are keyed as charge +1.
struct FormFactorRow {
    std::uint8_t element;       // atomic number 1 … 98
    std::int8_t charge;         // ionic charge
    double coefficients[9];     // a1, b1, a2, b2, a3, b3, a4, b4, c
};

inline constexpr std::size_t kFormFactorRowCount = 211;
extern const FormFactorRow kFormFactorRows[kFormFactorRowCount];
