// Structures for the bonding tests: a document with fixed services, atoms placed by Cartesian or
// fractional position, and small readers of the results.
#pragma once

#include <array>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../crystal/PeriodicFixture.h"
#include "../scene/SceneFixture.h"
#include "chemistry/BondDetermination.h"
#include "chemistry/BondManager.h"
#include "chemistry/PeriodicConnectivity.h"
#include "crystal/FillCellRangeCommand.h"
#include "scene/PoolResortCommands.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/StructureList.h"
#include "settings/atomic/ElementTable.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Structure.h"

namespace bondingtest {

inline AtomEntity sceneAtom(Structure& s, std::uint8_t element, const std::array<double, 3>& p,
                            const std::string& name = "")
{
    return s.atomManager.createAtom(element, p, name, AtomKind::SceneAtom);
}

inline AtomEntity unitCellAtom(Structure& s, std::uint8_t element, const std::array<double, 3>& f)
{
    return periodictest::addAtom(s, element, f, AtomKind::UnitCellAtom);
}

// Restores the machine's thread count when a test that forces one ends.
struct ForcedThreads {
    explicit ForcedThreads(unsigned n) { setBondSearchHardwareThreads(n); }
    ~ForcedThreads() { setBondSearchHardwareThreads(0); }
};

inline std::uint32_t id(const EntityHandle& h) { return entt::to_integral(h.entity); }

// The structure's bonds as sorted {atomA, atomB, type} triples.
inline std::vector<std::array<std::uint32_t, 3>> bondTriples(Structure& s)
{
    sortPoolsIfRequested(s);
    std::vector<std::array<std::uint32_t, 3>> out;
    std::shared_lock hold(s.lock);
    for (const entt::entity bond : s.entityLists.allBonds) {
        const auto& link = s.registry.get<Scene::BondConnectivityComponent>(bond);
        out.push_back({entt::to_integral(link.atomA), entt::to_integral(link.atomB),
                       s.registry.get<Scene::BondTypeComponent>(bond).type});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The shared structure files that give periodic or molecular structures (the malformed fixtures,
// the mmCIF file the reader refuses, grids and notes left out).
inline std::vector<std::filesystem::path> sharedStructureFiles()
{
    const std::filesystem::path data = QUORVIN_TEST_DATA_DIR;
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"cif", "shelx", "vasp", "xyz", "turbomole"})
        for (const auto& entry : std::filesystem::directory_iterator(data / folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find("malformed") != std::string::npos || name.starts_with("4hhb") || name.ends_with(".md") ||
                name.ends_with(".yaml") || name.find("CHGCAR") != std::string::npos)
                continue;
            files.push_back(entry.path());
        }
    std::sort(files.begin(), files.end());
    return files;
}

// A shared file imported as the program imports it, the first view by the given mode of
// "Default.View.InitialStructure" (3, the unit cell, as the import's own default).
inline ImportOutcome importSharedFile(StructureList& list, const std::filesystem::path& file, std::int32_t view = 3)
{
    FileImporter importer;
    createFileImporter(importer, false);
    importer.viewDefaults.initialStructure = view;
    return importFile(importer, list, file.string(), {}, 0, ImportKind::Structure);
}

// Pairs of carbons 0.8 Å apart, each with its own disorder codes {assembly, group}: alternatives
// (different groups of one assembly) are never bonded, every other pair is.
struct DisorderPair {
    const char* assemblyA;
    const char* groupA;
    const char* assemblyB;
    const char* groupB;
    bool bonded;
};
inline const DisorderPair kDisorderPairs[] = {
    {"A", "1", "A", "2", false}, {"A", "1", "A", "1", true},  {"A", "1", "B", "2", true},
    {"A", "1", "", "", true},    {"", "1", "", "2", false},   {"", "-1", "", "1", false},
    {"", "", "", "", true},      {"A", "1", "A", "0", true},
};

// Both bonding paths over one expanded periodic structure. The scene gets every copy of the unit-cell
// atoms within 10.2 Å of the cell and is bonded by bond determination (replacing its bonds), so
// that each atom of the cell and each of its partners below 5 Å sees all its own contacts; then
// every contact the periodic connectivity table lists for an atom of the cell must be the bond
// the scene has between the same two copies, of the same type, or no bond in both. Answers the
// disagreements as text (empty when the paths agree) and counts the contacts compared.
inline std::vector<std::string> bondingPathDifferences(Structure& s, std::size_t* compared = nullptr)
{
    std::vector<std::string> differences;
    sortPoolsIfRequested(s);
    FillCellRangeCommand fill;
    {
        std::shared_lock hold(s.lock);
        const Mat3d& reciprocal = getUnitCellContext(s)->cellMatrices.reciprocalBasis;
        for (int k = 0; k < 3; ++k) {
            const double* column = reciprocal.m + 3 * k;
            const double reach = 10.2 * std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
            fill.rangeMin[k] = static_cast<float>(-reach);
            fill.rangeMax[k] = static_cast<float>(1.0 + reach);
        }
    }
    if (!fill.execute(s))
        return {"the cell could not be filled"};
    sortPoolsIfRequested(s);
    determineBondsOfStructure(s, getBondDeterminationSettings(s), ExistingBonds::Replace, PeriodicTables::Keep);
    sortPoolsIfRequested(s);

    std::shared_lock hold(s.lock);
    // Each scene atom as {its unit-cell atom, the cell it lies in}.
    std::map<std::uint32_t, std::vector<entt::entity>> cellAtomsOfSite;
    for (const entt::entity e : s.entityLists.allUnitCellAtoms)
        cellAtomsOfSite[AtomEntity(&s, e).getSiteId()].push_back(e);
    using Copy = std::array<std::int64_t, 4>;   // unit-cell atom id, cell a, b, c
    std::map<Copy, entt::entity> sceneOf;
    for (const entt::entity e : s.entityLists.allAtoms) {
        const AtomEntity atom(&s, e);
        const std::array<double, 3> f = atom.getFractionalCoordinate();
        for (const entt::entity u : cellAtomsOfSite[atom.getSiteId()]) {
            const std::array<double, 3> g = AtomEntity(&s, u).getFractionalCoordinate();
            std::int64_t t[3];
            bool same = true;
            for (int k = 0; k < 3; ++k) {
                const double d = f[k] - g[k];
                t[k] = std::llround(d);
                // The fill snaps components within 5e-4 above a whole number onto it.
                same = same && std::fabs(d - static_cast<double>(t[k])) < 1e-3;
            }
            if (same) {
                sceneOf[{entt::to_integral(u), t[0], t[1], t[2]}] = e;
                break;
            }
        }
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint8_t> sceneBonds;
    for (const entt::entity bond : s.entityLists.allBonds) {
        const auto& link = s.registry.get<Scene::BondConnectivityComponent>(bond);
        const std::uint32_t a = entt::to_integral(link.atomA), b = entt::to_integral(link.atomB);
        sceneBonds[{std::min(a, b), std::max(a, b)}] = s.registry.get<Scene::BondTypeComponent>(bond).type;
    }

    std::size_t count = 0;
    const auto byAtom = periodicBondsByAtom(s.periodicConnectivity);
    for (const auto& [cellAtom, records] : byAtom) {
        // The copy inside the cell (a unit-cell atom may be stored unwrapped) and its partners'
        // copies shifted from there.
        const std::array<double, 3> f = AtomEntity(&s, entt::entity{cellAtom}).getFractionalCoordinate();
        const std::int64_t t[3] = {-static_cast<std::int64_t>(std::floor(f[0] + 1e-9)),
                                   -static_cast<std::int64_t>(std::floor(f[1] + 1e-9)),
                                   -static_cast<std::int64_t>(std::floor(f[2] + 1e-9))};
        const auto home = sceneOf.find({cellAtom, t[0], t[1], t[2]});
        if (home == sceneOf.end()) {
            differences.push_back(fmt::format("unit-cell atom {:d} has no scene copy in the cell", cellAtom));
            continue;
        }
        for (const PeriodicBondRecord& r : records) {
            const std::uint32_t other = r.atom == cellAtom ? r.partner : r.atom;
            for (const int sign : {1, -1}) {
                if (sign < 0 && other != cellAtom)
                    break;   // an own-image record stands for both directions
                const auto image = sceneOf.find({other, t[0] + sign * r.shift[0], t[1] + sign * r.shift[1],
                                                 t[2] + sign * r.shift[2]});
                if (image == sceneOf.end()) {
                    differences.push_back(fmt::format("no scene copy of atom {:d} at cell {:d} {:d} {:d}", other,
                        t[0] + sign * r.shift[0], t[1] + sign * r.shift[1], t[2] + sign * r.shift[2]));
                    continue;
                }
                const std::uint32_t a = entt::to_integral(home->second), b = entt::to_integral(image->second);
                const auto bond = sceneBonds.find({std::min(a, b), std::max(a, b)});
                const int scene = bond == sceneBonds.end() ? 255 : bond->second;
                ++count;
                if (scene != r.type)
                    differences.push_back(fmt::format("{:s}{:d}–{:s}{:d} at {:.3f} Å (cell {:d} {:d} {:d}): scene {:d}, "
                        "table {:d}", elementSymbol(AtomEntity(&s, home->second).getElement()), cellAtom,
                        elementSymbol(AtomEntity(&s, image->second).getElement()), other, r.distance,
                        sign * r.shift[0], sign * r.shift[1], sign * r.shift[2], scene, int(r.type)));
            }
        }
    }
    if (compared != nullptr)
        *compared = count;
    return differences;
}

}  // namespace bondingtest
