/*
 * Formats six cell values as one line, with or without uncertainties.
 */
#include "scene/contexts/CellParametersText.h"

#include <fmt/format.h>

#include "scene/contexts/UnitCellContext.h"
#include "kernel/crystal/ValueWithEsd.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string valueText(double value, double esd)
{
    // A zero uncertainty gives four significant digits, so 90.0 becomes "90".
    return esd > 0.0 ? formatValueWithEsd(value, esd) : fmt::format("{:.4g}", value);
}

}  // namespace

void cellParametersText(Scene::UnitCellContext& context)
{
    const CellParameters& p = context.cellParameters;
    const double alpha = 180.0 * p.alpha / kPi;
    const double beta = 180.0 * p.beta / kPi;
    const double gamma = 180.0 * p.gamma / kPi;
    // Only when all six uncertainties are exactly zero do lengths get three fixed decimals (10
    // reads "10.000"). One non-zero value sends the whole line through valueText, where a length
    // without uncertainty reads "10".
    if (p.sigmaA == 0.0 && p.sigmaB == 0.0 && p.sigmaC == 0.0 && p.sigmaAlpha == 0.0 && p.sigmaBeta == 0.0 &&
        p.sigmaGamma == 0.0) {
        context.cellParametersText =
            fmt::format("{:.3f}, {:.3f}, {:.3f}, {:.4g}, {:.4g}, {:.4g}", p.a, p.b, p.c, alpha, beta, gamma);
        return;
    }
    context.cellParametersText =
        fmt::format("{:s}, {:s}, {:s}, {:s}, {:s}, {:s}", valueText(p.a, p.sigmaA), valueText(p.b, p.sigmaB),
                    valueText(p.c, p.sigmaC), valueText(alpha, p.sigmaAlpha), valueText(beta, p.sigmaBeta),
                    valueText(gamma, p.sigmaGamma));
}
