// "unitCell" and "symOps".
#include "io/document/sections/UnitCellJsonSections.h"

#include <array>         // vectors
#include <cmath>         // M_PI
#include <numbers>       // std::numbers::pi
#include <shared_mutex>  // std::shared_lock

#include "kernel/crystal/SpaceGroupData.h"      // setSpaceGroup
#include "kernel/crystal/SymmetryOperation.h"   // symmetryOperationToText
#include "scene/JsonEncoding.h"          // vec3dFromJson, roundDecimals
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getUnitCellContext
#include "kernel/crystal/PlausibleValues.h" // cellFault

using nlohmann::json;

namespace {

constexpr double kPi = std::numbers::pi;

// Single precision, then eight decimals: the cell's stored form.
double cellValue(double x) { return roundDecimals(static_cast<double>(static_cast<float>(x)), 8); }

json cellTriple(double x, double y, double z) { return json::array({cellValue(x), cellValue(y), cellValue(z)}); }

// An optional integer key: absent → 0 and true; a float or non-number → false.
bool readCodePart(const json& object, const char* key, std::int64_t max, std::int64_t& out)
{
    out = 0;
    auto it = object.find(key);
    if (it == object.end())
        return true;
    std::int64_t v = 0;
    if (!jsonIntegerToInt64(*it, v))
        return false;
    if (v < 0)
        v = 0;
    if (v > max)
        return false;
    out = v;
    return true;
}

bool readUncertainties(const json& object, const char* key, std::array<double, 3>& out)
{
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!vec3dFromJson(*it, out))
        return false;
    for (double& v : out)
        if (v < 0.0)
            v = 0.0;
    return true;
}

}  // namespace

bool UnitCellJsonWriter::execute(Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return true;
    json cell = json::object();
    {
        const Scene::UnitCellContext& context = *getUnitCellContext(structure);
        const CellParameters& p = context.cellParameters;
        const double deg = 180.0 / kPi;
        cell["dimensions"] = cellTriple(p.a, p.b, p.c);
        cell["angles"] = cellTriple(deg * p.alpha, deg * p.beta, deg * p.gamma);
        if (p.sigmaA != 0.0 || p.sigmaB != 0.0 || p.sigmaC != 0.0 || p.sigmaAlpha != 0.0 || p.sigmaBeta != 0.0
            || p.sigmaGamma != 0.0) {
            cell["dimensionsESD"] = cellTriple(p.sigmaA, p.sigmaB, p.sigmaC);
            cell["anglesESD"] = cellTriple(p.sigmaAlpha, p.sigmaBeta, p.sigmaGamma);
        }
        const SpaceGroupCode code = context.spaceGroupData.code;
        if (code != 0) {
            cell["spaceGroupID"] = static_cast<std::int64_t>(code / 100);
            if (code % 100 != 0)
                cell["spaceGroupSubID"] = static_cast<std::int64_t>(code % 100);
        }
    }
    (*target)["unitCell"] = std::move(cell);
    return true;
}

bool SymOpsJsonWriter::execute(Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return false;
    json list = json::array();
    {
        for (const SymmetryOperation& op : getUnitCellContext(structure)->spaceGroupData.operations)
            list.push_back(symmetryOperationToText(op));
    }
    (*target)["symOps"] = std::move(list);
    return true;
}

bool UnitCellJsonReader::execute(Structure& structure)
{
    const json* cell = find("unitCell");
    if (cell == nullptr)
        return true;
    sectionFound = true;
    if (!cell->is_object())
        return false;
    std::array<double, 3> dims{}, angles{};
    auto d = cell->find("dimensions");
    auto a = cell->find("angles");
    damagedPart = "cell lengths";
    if (d == cell->end() || !vec3dFromJson(*d, dims))
        return false;
    damagedPart = "cell angles";
    if (a == cell->end() || !vec3dFromJson(*a, angles))
        return false;
    std::int64_t id = 0, sub = 0;
    damagedPart = "space group";
    if (!readCodePart(*cell, "spaceGroupID", 230, id))
        return false;
    if (cell->contains("spaceGroupID") && !readCodePart(*cell, "spaceGroupSubID", 99, sub))
        return false;

    // Step 4's bounds, tested on the numbers before anything reaches the structure, by the rule
    // every reader of a cell applies: a length of 1e308 Å is as damaged as a negative one, and a
    // cell of 1e-300 Å or of angles 120°, 120°, 120° encloses no volume.
    switch (cellFault(dims[0], dims[1], dims[2], angles[0], angles[1], angles[2])) {
    case CellFault::Lengths: damagedPart = "cell lengths"; return false;
    case CellFault::Angles: damagedPart = "cell angles"; return false;
    case CellFault::None: break;
    }
    damagedPart = "unit cell";
    std::array<double, 3> dimsEsd{}, anglesEsd{};
    if (!readUncertainties(*cell, "dimensionsESD", dimsEsd) || !readUncertainties(*cell, "anglesESD", anglesEsd))
        return false;

    Scene::UnitCellContext context;
    const double rad = kPi / 180.0;
    CellParameters& p = context.cellParameters;
    p.a = dims[0];
    p.b = dims[1];
    p.c = dims[2];
    p.alpha = rad * angles[0];
    p.beta = rad * angles[1];
    p.gamma = rad * angles[2];
    setSpaceGroup(context.spaceGroupData, static_cast<SpaceGroupCode>(id * 100 + sub));
    computeCellMatrices(p, context.cellMatrices);
    cellVolumeWithUncertainty(p, context.cellVolume);
    reciprocalCellParameters(p, context.cellVolume.volume, context.reciprocalCell);
    metricTensorCofactors(p, context.metricCofactors);
    p.sigmaA = dimsEsd[0];
    p.sigmaB = dimsEsd[1];
    p.sigmaC = dimsEsd[2];
    p.sigmaAlpha = anglesEsd[0];
    p.sigmaBeta = anglesEsd[1];
    p.sigmaGamma = anglesEsd[2];
    cellParametersText(context);
    cellVolumeWithUncertainty(p, context.cellVolume);
    *getUnitCellContext(structure) = std::move(context);
    return true;
}

const char* unusableCellPart(const Structure& structure)
{
    if (isValidPeriodicCell(structure))
        return nullptr;
    const Scene::UnitCellContext* context = getUnitCellContext(structure);
    if (context == nullptr)
        return "unit cell";
    const CellParameters& p = context->cellParameters;
    if (!(p.a > 0.0) || !(p.b > 0.0) || !(p.c > 0.0))
        return "cell lengths";
    if (context->spaceGroupData.code == 0)
        return "space group";
    return "cell angles";
}
