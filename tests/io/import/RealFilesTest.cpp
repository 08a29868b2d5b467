// Real CIF and SHELX files written by others (tests/data/real/README.md), imported as the program
// imports them: the number of unit-cell atoms, the element content of the cell and the Wyckoff
// position of every site, against the values of independent programs.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scene/PoolResortCommands.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/atoms/AtomEntity.h"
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
};

Imported importReal(StructureList& list, const std::string& relative)
{
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome = importFile(importer, list, realPath(relative), {}, 0, ImportKind::Structure);
    Imported out;
    out.report = outcome.errorsReport;
    if (outcome.failure == ImportFailure::None && outcome.structures.size() == 1)
        out.structure = outcome.structures[0].lock();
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
    Structure& s = *imported.structure;
    sortPoolsIfRequested(s);
    const EntityLists::List sites = s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    const EntityLists::List cellAtoms = s.entityLists.copyOf(&EntityLists::allUnitCellAtoms);

    // Multiplicity and letter of every site, and the content the sites give with them.
    std::map<std::string, double> expectedContent = file.content;
    const auto rows = reference.find(name);
    if (rows != reference.end()) {
        ASSERT_EQ(sites.size(), rows->second.size()) << name << ": sites read";
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const AtomData site = readAtom(s, sites[i]);
            const ReferenceSite& ref = rows->second[i];
            ASSERT_EQ(site.label, ref.label) << name << ": site " << i + 1;
            const std::string want = fmt::format("{}{}", ref.multiplicity, ref.letter);
            EXPECT_EQ(site.wyckoff, want) << name << ", site " << site.label << ": Wyckoff position " << site.wyckoff
                                          << ", reference " << want;
            expectedContent[site.element] += site.occupancy * ref.multiplicity;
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
TEST(RealFiles, CellAtomsContentAndWyckoffPositions)
{
    const auto reference = wyckoffReference();
    ASSERT_EQ(reference.size(), 15u);
    for (const RealFile& file : realFiles()) {
        SCOPED_TRACE(file.path);
        checkRealFile(file, reference);
    }
}

}  // namespace
