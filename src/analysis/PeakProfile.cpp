// b is chosen so that the shape falls to one half at x = w/2: exp(−b w²/4) = 1/2 gives
// b = 4 ln 2 / w², 1 / (1 + b w²/4) = 1/2 gives b = 4 / w². (2·√(2 ln 2) / w², the Gaussian's
// σ-to-FWHM ratio used as b, would make the half-maximum width 1.085 w.)
#include "analysis/PeakProfile.h"

#include <cmath>   // std::exp

namespace {

constexpr double kFourLn2 = 2.772588722239781;   // 4 ln 2
constexpr double kLn2 = 0.6931471805599453;
constexpr double kOneMinusLn2 = 0.3068528194400547;

} // namespace

double gaussianWidth(double w)
{
    return kFourLn2 / (w * w);
}

double gaussianProfile(double x, double b)
{
    return std::exp(-b * x * x);
}

double lorentzianWidth(double w)
{
    return 4.0 / (w * w);
}

double lorentzianProfile(double x, double b)
{
    return 1.0 / (1.0 + b * x * x);
}

double pseudoVoigtWidth(double w)
{
    return kFourLn2 / (w * w);
}

double pseudoVoigtProfile(double x, double b)
{
    const double bx2 = b * x * x;
    if (bx2 <= kLn2)
        return std::exp(-bx2);
    return 0.5 / (bx2 + kOneMinusLn2);
}

PeakShape peakShapeOf(PeakProfile kind)
{
    switch (kind) {
    case PeakProfile::Gaussian: return {gaussianWidth, gaussianProfile};
    case PeakProfile::Lorentzian: return {lorentzianWidth, lorentzianProfile};
    case PeakProfile::PseudoVoigt: return {pseudoVoigtWidth, pseudoVoigtProfile};
    case PeakProfile::None: break;
    }
    return {};
}
