// The hybridization code of every atom of every structure file in tests/data (the real files
// written by other programs and the fixtures), imported as the program imports them, against the
// codes the determination gave when it still measured every reference shape of a coordination
// number (tests/data/hybridization-golden.tsv). The search now skips shapes that a lower bound
// shows cannot win, and that must not change a single answer.
//
// To rebuild the table after a change that is meant to change answers (a reader, the bonds), run
// this test with QUORVIN_HYBRIDIZATION_GOLDEN_OUT=FILE on a tree whose determination searches every
// shape, and review the difference before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomEntity.h"

namespace {

namespace fs = std::filesystem;

// One letter per code ('A' + code), in list order.
std::string codesOf(Structure& s, EntityLists::List EntityLists::*which)
{
    const EntityLists::List atoms = s.entityLists.copyOf(which);
    std::string codes;
    codes.reserve(atoms.size());
    std::shared_lock hold(s.lock);
    for (const entt::entity e : atoms)
        codes.push_back(static_cast<char>('A' + AtomEntity(&s, e).getHybridization()));
    return codes;
}

// "path<TAB>structure" → "unit-cell codes<TAB>scene codes" for every file that imports.
std::map<std::string, std::string> importEveryFile()
{
    const fs::path root(QUORVIN_TEST_DATA_DIR);
    std::vector<fs::path> files;
    // Settings, bond-valence tables and the layering checker's inputs hold no structures.
    const auto structureFile = [&](const fs::path& path) {
        const std::string top = fs::relative(path, root).begin()->string();
        const fs::path ext = path.extension();
        return top != "settings" && top != "bvs" && top != "layering" && ext != ".md" && ext != ".tsv";
    };
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && structureFile(entry.path()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::map<std::string, std::string> table;
    for (const fs::path& path : files) {
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome = importFile(importer, list, path.string(), {}, 0, ImportKind::Structure);
        if (outcome.failure != ImportFailure::None)
            continue;
        const std::string relative = fs::relative(path, root).generic_string();
        for (std::size_t k = 0; k < outcome.structures.size(); ++k) {
            const std::shared_ptr<Structure> s = outcome.structures[k].lock();
            if (!s)
                continue;
            sortPoolsIfRequested(*s);
            table[relative + "\t" + std::to_string(k)] =
                codesOf(*s, &EntityLists::allUnitCellAtoms) + "\t" + codesOf(*s, &EntityLists::allAtoms);
        }
    }
    return table;
}

std::map<std::string, std::string> readGolden(const fs::path& path)
{
    std::map<std::string, std::string> table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // path, structure, unit-cell codes, scene codes
        std::size_t second = line.find('\t');
        second = second == std::string::npos ? second : line.find('\t', second + 1);
        if (second == std::string::npos)
            continue;
        table[line.substr(0, second)] = line.substr(second + 1);
    }
    return table;
}

TEST(HybridizationGolden, EveryAtomOfEveryFileKeepsItsCode)
{
    const std::map<std::string, std::string> now = importEveryFile();
    ASSERT_GT(now.size(), 40u) << "the fixtures were not found";

    if (const char* out = std::getenv("QUORVIN_HYBRIDIZATION_GOLDEN_OUT")) {
        std::ofstream file(out);
        file << "# file\tstructure\tunit-cell atoms\tscene atoms (one letter per atom: 'A' + code)\n";
        for (const auto& [key, codes] : now)
            file << key << '\t' << codes << '\n';
        GTEST_SKIP() << "wrote " << out;
    }

    const std::map<std::string, std::string> golden =
        readGolden(fs::path(QUORVIN_TEST_DATA_DIR) / "hybridization-golden.tsv");
    ASSERT_FALSE(golden.empty());
    for (const auto& [key, codes] : golden) {
        const auto it = now.find(key);
        ASSERT_NE(it, now.end()) << key << " no longer imports";
        if (it->second == codes)
            continue;
        // The first atom that differs, so that a failure names it.
        std::size_t k = 0;
        while (k < codes.size() && k < it->second.size() && codes[k] == it->second[k])
            ++k;
        ADD_FAILURE() << key << ": first difference at character " << k << " of the codes (unit-cell codes, a tab, scene codes)";
    }
    // A fixture added since the table was made has no row yet: it is checked once the table is
    // written again.
}

}  // namespace
