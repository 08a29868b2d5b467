// The peak shapes a simulated powder pattern is broadened with: each kind's width function, which
// turns the full width at half maximum w into the shape's parameter b, and its shape function.
#pragma once

#include <cstdint>   // PeakProfile

enum class PeakProfile : std::int32_t {
    None = 0,          // "No Profile": the stick pattern
    Gaussian = 1,      // "Gaussian Profile"
    Lorentzian = 2,    // "Lorentzian Profile"
    PseudoVoigt = 3,   // "Pseudo-Voigt Profile"
};

using PeakWidthFunction = double (*)(double fwhm);
using PeakShapeFunction = double (*)(double x, double b);

// Every shape is 1 at x = 0 and exactly 0.5 at x = ±w/2, so that w is the full width at half
// maximum the window's "###FWHM" field promises. x and w in degrees 2θ.
double gaussianWidth(double w);                 // 4 ln 2 / w²
double gaussianProfile(double x, double b);     // exp(−b x²)
double lorentzianWidth(double w);               // 4 / w²
double lorentzianProfile(double x, double b);   // 1 / (1 + b x²)
// A Gaussian core exp(−b x²) while x² ≤ ln 2 / b, then the slower tail 0.5 / (b x² + 1 − ln 2);
// the pieces meet at 0.5, where x = w/2.
double pseudoVoigtWidth(double w);              // 4 ln 2 / w²
double pseudoVoigtProfile(double x, double b);

// The pair of a kind; both null for None and for values outside the enumeration.
struct PeakShape {
    PeakWidthFunction width = nullptr;
    PeakShapeFunction shape = nullptr;
};
PeakShape peakShapeOf(PeakProfile kind);
