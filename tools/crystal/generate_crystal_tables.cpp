// Writes src/kernel/crystal/SpaceGroupTableData.cpp and src/kernel/crystal/WyckoffTableData.cpp from the data
// files in data/crystal/. Build and run from the repository root:
//   g++ -std=c++20 -O2 -Isrc -Itools tools/crystal/generate_crystal_tables.cpp
//       src/kernel/crystal/HallSymbol.cpp src/kernel/crystal/SymmetryOperation.cpp
//       src/kernel/crystal/FractionFormat.cpp -lfmt -o /tmp/generate_crystal_tables   (one command)
//   /tmp/generate_crystal_tables .
// then review `git diff src/kernel/crystal/*TableData.cpp`; the crystal tests check that the files match.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "crystal/CrystalTableGenerator.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : ".";
    std::string settingsText, positions, settingMap, error;
    if (!readFile(root + "/data/crystal/space-group-settings.txt", settingsText) ||
        !readFile(root + "/data/crystal/wyckoff-positions.tsv", positions) ||
        !readFile(root + "/data/crystal/setting-map.tsv", settingMap)) {
        std::fprintf(stderr, "cannot read the data files under %s/data/crystal\n", root.c_str());
        return 1;
    }
    CrystalTableGenerator::SettingList list;
    std::string spaceGroups, wyckoff;
    if (!CrystalTableGenerator::parseSettingList(settingsText, list, error) ||
        !CrystalTableGenerator::generateSpaceGroupTableSource(list, spaceGroups, error) ||
        !CrystalTableGenerator::generateWyckoffTableSource(list, positions, settingMap, wyckoff, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!writeFile(root + "/src/kernel/crystal/SpaceGroupTableData.cpp", spaceGroups) ||
        !writeFile(root + "/src/kernel/crystal/WyckoffTableData.cpp", wyckoff)) {
        std::fprintf(stderr, "cannot write the tables\n");
        return 1;
    }
    std::printf("%zu settings written\n", list.settings.size());
    return 0;
}
