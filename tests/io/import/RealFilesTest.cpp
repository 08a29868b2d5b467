// Real CIF and SHELX files written by others (tests/data/real/README.md), imported as the program
// imports them: the number of unit-cell atoms, the element content of the cell and the Wyckoff
// position of every site, against the values of independent programs; the displacement tensor
// of every atom against the file's Ueq and principal axes worked out independently.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/crystal/SymmetryOperation.h"
#include "scene/PoolResortCommands.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "settings/atomic/ElementTable.h"

namespace {

// A site the reference puts on a special position (SHELX rows; every other site is general).
struct SpecialSite {
    const char* label;
    unsigned multiplicity;
    char letter;
};

struct RealFile {
    const char* path;          // below tests/data/real/
    std::size_t cellAtoms;     // README: images of one site within 0.01 Å once, sites never merged
    const char* refusal;       // the import's error report for a file it must refuse, or null
    // SHELX files have no row in wyckoff-reference.tsv: their general position and special sites
    // (International Tables) and the cell content, the decoded occupation factors of the sites
    // times the general multiplicity (SHELX writes a site's occupation as its share of the general
    // position's images, so this needs no Wyckoff position at all).
    unsigned generalMultiplicity = 0;
    char generalLetter = 0;
    std::vector<SpecialSite> special = {};
    std::map<std::string, double> content = {};
};

const std::vector<RealFile>& realFiles()
{
    static const std::vector<RealFile> files = {
        {"cif/cod_inorganic/2002857_SrNbO_P4bm.cif", 402, nullptr},
        {"cif/cod_inorganic/2009306_Rb-polymolybdate_Fm-3m.cif", 656, nullptr},
        {"cif/cod_inorganic/2104374_AlCuTa_F-43m.cif", 7296, nullptr},
        {"cif/cod_inorganic/2104737_Si.cif", 8, nullptr},
        {"cif/cod_inorganic/7202757_SiO2_P1_identical-labels.cif", 288, nullptr},
        {"cif/cod_inorganic/9014915_biachellaite_P3.cif", 941, nullptr},
        {"cif/cod_inorganic/BaTiO3.cif", 5, nullptr},
        {"cif/cod_inorganic/C_graphite_hex.cif", 4, nullptr},
        {"cif/cod_inorganic/CaF2_fluorite.cif", 12, nullptr},
        {"cif/cod_inorganic/ZnS_sphalerite.cif", 8, nullptr},
        {"cif/cod_inorganic/ZnS_wurtzite.cif", 4, nullptr},
        {"cif/cod_molecular/1004001_C2c_disorder.cif", 1504, nullptr},
        {"cif/cod_molecular/2000380_R3H.cif", 477, nullptr},
        {"cif/cod_molecular/caffeine.cif", 432, nullptr},
        {"cif/cod_molecular/paracetamol.cif", 104, nullptr},
        {"cif/big/4hhb_mmcif.cif", 0, "Error:\n- The mmCIF format is not supported.\n"},
        // R -3 c, hexagonal axes: Fe on 6b, O4 and both Cl sites (0.0037 Å apart, never merged)
        // on 18e written as (1/3, y, 5/12), an image of (0, −x, 3/4). Content as UNIT states it.
        {"shelx/2240189.res", 348, nullptr, 36, 'f',
         {{"FE1", 6, 'b'}, {"O4", 18, 'e'}, {"CL1", 18, 'e'}, {"CL1'", 18, 'e'}},
         {{"Fe", 6}, {"Cl", 18}, {"O", 126}, {"H", 108}}},
        // P 1 21/c 1, 128 sites, every one general (the nearest lies 1.6 Å from a centre of
        // inversion); a disordered anion in two parts of 0.55764 and 0.44236.
        {"shelx/p21c.res", 512, nullptr, 4, 'e', {},
         {{"C", 136.0}, {"H", 96.0}, {"O", 16.0}, {"F", 144.0}, {"Al", 4.0}, {"Ga", 4.0}}},
        // P 1 21/n 1, every site general; N3 and C3 share one place at 0.5 each (a mixed site).
        {"shelx/thpp.ins", 72, nullptr, 4, 'e', {},
         {{"C", 42.0}, {"F", 8.0}, {"N", 14.0}}},
    };
    return files;
}

std::string realPath(const std::string& relative)
{
    return std::string(QUORVIN_TEST_DATA_DIR) + "/real/" + relative;
}

std::string fileName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// wyckoff-reference.tsv: file, site label, element, multiplicity, letter, space group, Hall symbol.
struct ReferenceSite {
    std::string label;
    std::string element;
    unsigned multiplicity = 0;
    char letter = 0;
};

std::map<std::string, std::vector<ReferenceSite>> wyckoffReference()
{
    std::map<std::string, std::vector<ReferenceSite>> sites;
    std::ifstream in(realPath("wyckoff-reference.tsv"));
    std::string line;
    std::getline(in, line);   // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        std::string field;
        while (std::getline(row, field, '\t'))
            fields.push_back(field);
        if (fields.size() < 5)
            continue;
        sites[fields[0]].push_back({fields[1], fields[2], static_cast<unsigned>(std::stoul(fields[3])),
                                    fields[4].empty() ? '\0' : fields[4][0]});
    }
    return sites;
}

struct Imported {
    std::shared_ptr<Structure> structure;
    std::string report;
    std::string warnings;
};

Imported importPath(StructureList& list, const std::string& path)
{
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome = importFile(importer, list, path, {}, 0, ImportKind::Structure);
    Imported out;
    out.report = outcome.errorsReport;
    out.warnings = outcome.warningsReport;
    if (outcome.failure == ImportFailure::None && !outcome.structures.empty())
        out.structure = outcome.structures[0].lock();   // the first frame of a trajectory
    return out;
}

Imported importReal(StructureList& list, const std::string& relative)
{
    return importPath(list, realPath(relative));
}

// No published structure meets the bound on bond partners: neither an implausible structure nor
// an atom left with only its nearest bonds.
void expectNoBoundOnBondPartners(const std::string& name, const Imported& imported)
{
    EXPECT_EQ(imported.warnings.find("Implausible"), std::string::npos) << name << "\n" << imported.warnings;
    EXPECT_EQ(imported.warnings.find("places"), std::string::npos) << name << "\n" << imported.warnings;
}

// The first loop of a CIF holding "_atom_site_label": its tags and its rows, one per line, up to
// the next blank line, loop or tag (the rows of these files have no quoted values).
struct AtomSiteLoop {
    std::vector<std::string> tags;
    std::vector<std::vector<std::string>> rows;
    std::size_t column(const char* tag) const
    {
        return static_cast<std::size_t>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
    }
};

AtomSiteLoop atomSiteLoop(const std::string& relative)
{
    std::ifstream in(realPath(relative));
    AtomSiteLoop loop;
    std::string line;
    bool inLoop = false, rows = false;
    while (std::getline(in, line)) {
        std::stringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;)
            t.push_back(w);
        if (!inLoop) {
            inLoop = !t.empty() && t[0] == "loop_";
            loop.tags.clear();
            continue;
        }
        if (!rows && !t.empty() && t[0][0] == '_') {
            loop.tags.push_back(t[0]);
            continue;
        }
        if (loop.column("_atom_site_label") == loop.tags.size()) {
            inLoop = !t.empty() && t[0] == "loop_";
            loop.tags.clear();
            continue;
        }
        rows = true;
        if (t.empty() || t[0] == "loop_" || t[0][0] == '_')
            break;
        loop.rows.push_back(std::move(t));
    }
    return loop;
}

// A CIF number without its uncertainty ("0.01761(3)"), and that uncertainty in the same units.
std::pair<double, double> cifNumber(const std::string& v)
{
    const std::size_t open = v.find('('), point = v.find('.');
    const double value = std::stod(v.substr(0, open));
    if (open == std::string::npos)
        return {value, 0.0};
    const std::size_t decimals = point == std::string::npos || point > open ? 0 : open - point - 1;
    return {value, std::stod(v.substr(open + 1)) * std::pow(10.0, -static_cast<double>(decimals))};
}

// `_atom_site_U_iso_or_equiv` of every Uani site of a CIF, by label, with its uncertainty.
std::map<std::string, std::pair<double, double>> fileEquivalentDisplacements(const std::string& relative)
{
    const AtomSiteLoop loop = atomSiteLoop(relative);
    const std::size_t label = loop.column("_atom_site_label"), ueq = loop.column("_atom_site_U_iso_or_equiv"),
                      type = loop.column("_atom_site_adp_type");
    std::map<std::string, std::pair<double, double>> out;
    for (const std::vector<std::string>& t : loop.rows)
        if (t.size() == loop.tags.size() && ueq != loop.tags.size() && type != loop.tags.size() && t[type] == "Uani")
            out[t[label]] = cifNumber(t[ueq]);
    return out;
}

// The occupancy of every site a CIF lists, in file order: 1 where the file gives none.
std::vector<double> listedOccupancies(const std::string& relative)
{
    const AtomSiteLoop loop = atomSiteLoop(relative);
    const std::size_t occupancy = loop.column("_atom_site_occupancy");
    std::vector<double> out;
    for (const std::vector<std::string>& t : loop.rows) {
        const bool given = occupancy < t.size() && t[occupancy] != "." && t[occupancy] != "?";
        out.push_back(given ? cifNumber(t[occupancy]).first : 1.0);
    }
    return out;
}

// What the test reads of an atom (the tag takes the structure lock itself).
struct AtomData {
    std::string label;
    std::string element;
    std::string wyckoff;   // "4e"
    double occupancy = 1.0;
};

AtomData readAtom(Structure& s, entt::entity e)
{
    AtomData data;
    const AtomEntity atom(&s, e);
    data.label = atom.getTag();
    std::shared_lock hold(s.lock);
    data.element = std::string(elementSymbol(atom.getElement()));
    data.wyckoff = std::string(atom.getWyckoffSymbol());
    data.occupancy = atom.getOccupancy();
    return data;
}

// One file's checks; an ASSERT ends the checks of that file only.
void checkRealFile(const RealFile& file, const std::map<std::string, std::vector<ReferenceSite>>& reference)
{
    const std::string name = fileName(file.path);
    StructureList list;
    const Imported imported = importReal(list, file.path);
    if (file.refusal != nullptr) {
        EXPECT_FALSE(imported.structure) << name << ": imported, not refused";
        EXPECT_EQ(imported.report, file.refusal) << name;
        EXPECT_EQ(list.structureCount(), 0u) << name;
        return;
    }
    ASSERT_TRUE(imported.structure) << name << ": import failed: " << imported.report;
    expectNoBoundOnBondPartners(name, imported);
    Structure& s = *imported.structure;
    sortPoolsIfRequested(s);
    const EntityLists::List sites = s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    const EntityLists::List cellAtoms = s.entityLists.copyOf(&EntityLists::allUnitCellAtoms);

    // Multiplicity and letter of every site, and the content the sites give with them.
    std::map<std::string, double> expectedContent = file.content;
    const auto rows = reference.find(name);
    if (rows != reference.end()) {
        // The content the file lists: each site's occupancy as written, times its multiplicity.
        const std::vector<double> listed = listedOccupancies(file.path);
        ASSERT_EQ(listed.size(), rows->second.size()) << name << ": sites listed";
        ASSERT_EQ(sites.size(), rows->second.size()) << name << ": sites read";
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const AtomData site = readAtom(s, sites[i]);
            const ReferenceSite& ref = rows->second[i];
            ASSERT_EQ(site.label, ref.label) << name << ": site " << i + 1;
            const std::string want = fmt::format("{}{}", ref.multiplicity, ref.letter);
            EXPECT_EQ(site.wyckoff, want) << name << ", site " << site.label << ": Wyckoff position " << site.wyckoff
                                          << ", reference " << want;
            expectedContent[site.element] += listed[i] * ref.multiplicity;
        }
    } else {
        for (const entt::entity e : sites) {
            const AtomData site = readAtom(s, e);
            std::string want = fmt::format("{}{}", file.generalMultiplicity, file.generalLetter);
            for (const SpecialSite& special : file.special)
                if (site.label == special.label)
                    want = fmt::format("{}{}", special.multiplicity, special.letter);
            EXPECT_EQ(site.wyckoff, want) << name << ", site " << site.label << ": Wyckoff position " << site.wyckoff
                                          << ", reference " << want;
        }
    }

    EXPECT_EQ(cellAtoms.size(), file.cellAtoms) << name << ": unit-cell atoms " << cellAtoms.size() << ", reference "
                                                << file.cellAtoms;
    std::map<std::string, double> content;
    for (const entt::entity e : cellAtoms) {
        const AtomData atom = readAtom(s, e);
        content[atom.element] += atom.occupancy;
    }
    for (const auto& [element, amount] : expectedContent)
        EXPECT_NEAR(content[element], amount, 2e-3 * std::max(1.0, amount))
            << name << ", element " << element << ": cell content " << content[element] << ", sites give " << amount;
    for (const auto& [element, amount] : content)
        EXPECT_TRUE(expectedContent.contains(element))
            << name << ": element " << element << " (" << amount << ") from no site";
}

// Every CIF and SHELX file of the shared collection; the mmCIF file is refused with its message.
// Each opens without a bound on its bonds, and its cell holds what its listed sites give.
TEST(RealFiles, CellAtomsContentAndWyckoffPositions)
{
    const auto reference = wyckoffReference();
    ASSERT_EQ(reference.size(), 15u);
    for (const RealFile& file : realFiles()) {
        SCOPED_TRACE(file.path);
        checkRealFile(file, reference);
    }
}

// The collection's other files, below tests/data: VASP cells in P 1 (every listed atom a site of
// its own) and molecules. Each opens without a bound on its bonds and keeps every listed atom:
// its cell content, or its displayed atoms without a cell, are the file's atoms.
TEST(RealFiles, OtherFormatsKeepTheirAtomsWithoutABoundOnBonds)
{
    struct Case {
        const char* path;   // below tests/data
        std::size_t atoms;  // of the first frame
        bool periodic;
        bool bonded;        // false: the species are unnamed, their elements unknown
    };
    const Case cases[] = {
        {"real/vasp/chemfiles_BN.selective.dynamics.poscar", 2, true, true},
        {"real/vasp/spglib_cubic_POSCAR-225", 36, true, false},
        {"real/vasp/spglib_monoclinic_POSCAR-015", 24, true, true},
        {"real/vasp/spglib_triclinic_POSCAR-002", 44, true, false},
        {"turbomole/cclib_dvb_gopt.coord", 20, false, true},
        {"turbomole/cclib_dvb_sp_symm.coord", 20, false, true},
        {"xyz/chemfiles_extended.xyz", 192, false, true},   // its lattice is kept as a cell of scene atoms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        StructureList list;
        const Imported imported = importPath(list, std::string(QUORVIN_TEST_DATA_DIR) + "/" + c.path);
        ASSERT_TRUE(imported.structure) << imported.report;
        expectNoBoundOnBondPartners(c.path, imported);
        Structure& s = *imported.structure;
        sortPoolsIfRequested(s);
        double content = 0.0;
        for (const entt::entity e : s.entityLists.copyOf(c.periodic ? &EntityLists::allUnitCellAtoms
                                                                     : &EntityLists::allAtoms))
            content += readAtom(s, e).occupancy;
        EXPECT_NEAR(content, static_cast<double>(c.atoms), 1e-9);
        EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allBonds).empty(), !c.bonded);
    }
}

// ---- Displacement tensors --------------------------------------------------------------------

double equivalentOf(const Scene::AtomDisplacementComponent& d)
{
    return (d.cartesianU[0] + d.cartesianU[1] + d.cartesianU[2]) / 3.0;
}

// Every atom with a displacement, of every kind, has a positive definite Cartesian tensor whose
// Ueq is its site's (Ueq does not change under the symmetry operations), and an ellipsoid atom's
// model matrix has the principal axes scaled by the probability's factor times the amplitudes.
// A CIF's Uani sites give their file's Ueq within its uncertainty.
TEST(RealFiles, DisplacementTensorsOfEveryAtom)
{
    const char* files[] = {"cif/cod_molecular/1004001_C2c_disorder.cif", "cif/cod_molecular/paracetamol.cif",
                           "cif/cod_molecular/2000380_R3H.cif", "shelx/thpp.ins", "shelx/p21c.res", "shelx/2240189.res"};
    for (const char* path : files) {
        SCOPED_TRACE(path);
        StructureList list;
        const Imported imported = importReal(list, path);
        ASSERT_TRUE(imported.structure) << imported.report;
        Structure& s = *imported.structure;
        sortPoolsIfRequested(s);
        const std::string name = fileName(path);
        const auto fileUeq = name.ends_with(".cif") ? fileEquivalentDisplacements(path)
                                                    : std::map<std::string, std::pair<double, double>>{};
        std::map<std::uint32_t, double> siteUeq;
        std::size_t checked = 0, compared = 0;
        for (const auto which : {&EntityLists::allAsymmetricUnitAtoms, &EntityLists::allUnitCellAtoms,
                                 &EntityLists::allAtoms}) {
            for (const entt::entity e : s.entityLists.copyOf(which)) {
                const AtomEntity atom(&s, e);
                const std::string label = atom.getTag();
                std::shared_lock hold(s.lock);
                const auto* d = s.registry.try_get<Scene::AtomDisplacementComponent>(e);
                if (d == nullptr)
                    continue;
                ++checked;
                for (int k = 0; k < 3; ++k)
                    ASSERT_TRUE(d->rmsAmplitudes[k] > 0.0 && d->rmsAmplitudes[k] < 1.0)
                        << label << ": amplitude " << k << " " << d->rmsAmplitudes[k];
                const double ueq = equivalentOf(*d);
                if (which == &EntityLists::allAsymmetricUnitAtoms) {
                    siteUeq[atom.getSiteId()] = ueq;
                    if (const auto f = fileUeq.find(label); f != fileUeq.end()) {
                        ++compared;
                        EXPECT_LE(std::abs(ueq - f->second.first), f->second.second)
                            << label << ": Ueq " << ueq << ", file " << f->second.first << "(" << f->second.second << ")";
                    }
                } else {
                    EXPECT_NEAR(ueq, siteUeq.at(atom.getSiteId()), 1e-12)
                        << label << ", operation " << int(atom.getSymmetryOperationIndex());
                }
                const int style = atom.getStyle();
                if (style == 1 || style == 2) {
                    const float scale = ellipsoidScaleForProbability(atom.getProbability());
                    const float* m = s.registry.get<Scene::ModelMatrixComponent>(e).m;
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(std::hypot(m[4 * k], m[4 * k + 1], m[4 * k + 2]), scale * d->rmsAmplitudes[k], 1e-5)
                            << label << ": column " << k;
                }
            }
        }
        EXPECT_GT(checked, 0u);
        EXPECT_EQ(compared, fileUeq.size()) << "Uani sites of the file";
    }
}

// Cartesian principal axes of a few sites and images (a along x, b in the xy plane), from the
// files' Uij by a short script of our own: U* = N·U·N turned by the fractional rotation, then
// (A·N)·U·(A·N)ᵀ and its eigenvectors; the axes in ascending amplitude, each up to its sign.
TEST(RealFiles, PrincipalAxesOfSitesAndImages)
{
    struct Axis {
        double rms;
        double v[3];
    };
    struct Row {
        const char* file;
        const char* label;
        const char* operation;
        Axis axes[3];
    };
    const Row rows[] = {
        {"cif/cod_molecular/1004001_C2c_disorder.cif", "W1", "x, y, z",
         {{0.12126, {0.52392, 0.81562, -0.24549}}, {0.12670, {-0.55465, 0.54543, 0.62838}},
          {0.14862, {0.64642, -0.19306, 0.73815}}}},
        {"cif/cod_molecular/1004001_C2c_disorder.cif", "C204", "x, y, z",
         {{0.17580, {-0.37459, 0.18753, 0.90803}}, {0.25230, {-0.64775, 0.64779, -0.40099}},
          {0.65401, {0.66341, 0.73838, 0.12118}}}},
        {"cif/cod_molecular/1004001_C2c_disorder.cif", "C204", "x, -y, z-1/2",
         {{0.17580, {-0.37459, -0.18753, 0.90803}}, {0.25230, {0.64775, 0.64779, 0.40099}},
          {0.65401, {-0.66341, 0.73838, -0.12118}}}},
        {"cif/cod_molecular/1004001_C2c_disorder.cif", "C11'", "-x, y, -z+1/2",
         {{0.15805, {0.92999, -0.36705, 0.01997}}, {0.20006, {0.36668, 0.93014, 0.01975}},
          {0.22364, {-0.02583, -0.01105, 0.99961}}}},
        {"shelx/2240189.res", "O1", "-y, x-y, z",
         {{0.12221, {0.98923, -0.11376, 0.09215}}, {0.15407, {0.06221, 0.89642, 0.43882}},
          {0.19184, {-0.13252, -0.42836, 0.89384}}}},
        {"shelx/thpp.ins", "F1", "x, y, z",
         {{0.12103, {0.13168, 0.45352, 0.88146}}, {0.18124, {-0.37788, 0.84503, -0.37833}},
          {0.19240, {0.91644, 0.28327, -0.28265}}}},
        {"shelx/p21c.res", "AL1", "-x, y+1/2, -z+1/2",
         {{0.10763, {0.55716, 0.08019, 0.82653}}, {0.13428, {0.69157, 0.50616, -0.51530}},
          {0.14294, {-0.45968, 0.85870, 0.22655}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + ", " + row.label + ", " + row.operation);
        StructureList list;
        const Imported imported = importReal(list, row.file);
        ASSERT_TRUE(imported.structure) << imported.report;
        Structure& s = *imported.structure;
        sortPoolsIfRequested(s);
        // The site, then its unit-cell image at the operation's position.
        std::optional<std::array<double, 3>> site;
        std::uint32_t siteId = 0;
        for (const entt::entity e : s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms)) {
            const AtomEntity atom(&s, e);
            if (atom.getTag() != row.label)
                continue;
            std::shared_lock hold(s.lock);
            site = atom.getFractionalCoordinate();
            siteId = atom.getSiteId();
        }
        ASSERT_TRUE(site);
        const Vec3d want = wrapToUnitCell(transformPoint(parseSymmetryOperation(row.operation), {(*site)[0], (*site)[1], (*site)[2]}));
        std::optional<Scene::AtomDisplacementComponent> found;
        for (const entt::entity e : s.entityLists.copyOf(&EntityLists::allUnitCellAtoms)) {
            const AtomEntity atom(&s, e);
            std::shared_lock hold(s.lock);
            if (atom.getSiteId() != siteId)
                continue;
            const std::array<double, 3> f = atom.getFractionalCoordinate();
            const Vec3d at = wrapToUnitCell({f[0], f[1], f[2]});
            double distance = 0.0;
            for (const double d : {at.x - want.x, at.y - want.y, at.z - want.z})
                distance += (d - std::round(d)) * (d - std::round(d));
            if (distance < 1e-8)
                found = atom.getDisplacement();
        }
        ASSERT_TRUE(found) << "no unit-cell atom at the image";
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return found->rmsAmplitudes[a] < found->rmsAmplitudes[b]; });
        for (int k = 0; k < 3; ++k) {
            const int j = order[k];
            EXPECT_NEAR(found->rmsAmplitudes[j], row.axes[k].rms, 2e-5) << "axis " << k;
            double dot = 0.0;
            for (int i = 0; i < 3; ++i)
                dot += found->principalAxes[3 * i + j] * row.axes[k].v[i];
            EXPECT_NEAR(std::abs(dot), 1.0, 1e-4) << "axis " << k;
        }
    }
}

}  // namespace
