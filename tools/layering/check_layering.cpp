// Layering check: every include of a file under src/ must name a header of its own library, of a
// library it uses (directly or through the libraries those use) or of an external library its
// row in src/Layers.txt allows (public externals in headers, public or private ones in sources).
// Each library is one folder (with its subfolders): a folder named by two rows, a row's folder
// inside another row's, or a row's folder that does not exist is refused too.
// Prints one line per fault and exits 1 when there is any.
//
// Usage: check_layering LAYERS_FILE SRC_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row of the layers file. A row's position in the vector matters as well: main uses it as the
// library's index in the order check, the closure and the folder lookup.
struct Layer {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> uses;
    std::set<std::string> publicExternals;
    std::set<std::string> privateExternals;
    // Set by a "*" in the uses column. Such a row reaches each listed library and skips the check
    // on externals.
    bool usesEverything = false;
};

// Strips "\r" too, so a file with CRLF line ends parses the same. Blank text gives an empty
// string, which readLayers skips as a line and keeps as an empty cell.
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Reads rows of the form name | folders | uses | public externals | private externals, keeping
// their order. For example, "geo | geo mesh | base | | qt" gives library geo with two folders, one
// used library and qt for sources only. Returns false only when the file cannot be opened; the
// names are checked later, in main.
bool readLayers(const fs::path& path, std::vector<Layer>& layers)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> columns;
        std::string column;
        std::istringstream cells(line);
        while (std::getline(cells, column, '|'))
            columns.push_back(trim(column));
        // getline yields no cell after a trailing "|", and a row may stop early, so missing cells
        // are filled with empty ones. Without this the fixed indices below could run past the end.
        // Cells beyond the fifth are dropped.
        columns.resize(5);
        Layer layer;
        layer.name = columns[0];
        layer.folders = words(columns[1]);
        for (const auto& use : words(columns[2])) {
            if (use == "*")
                layer.usesEverything = true;
            else
                layer.uses.push_back(use);
        }
        for (const auto& e : words(columns[3]))
            layer.publicExternals.insert(e);
        for (const auto& e : words(columns[4]))
            layer.privateExternals.insert(e);
        layers.push_back(std::move(layer));
    }
    return true;
}

// The external library a system include belongs to, or "" for the standard library and others
// the check does not restrict.
std::string externalOf(const std::string& include)
{
    // Matches the whole include: QString by the first form, QtCore/qglobal.h by the second,
    // QtWidgets by the third. The second letter must be a capital or "t", so Quaternion.h is not
    // taken for Qt.
    static const std::regex qt(R"(^(Q[A-Z][A-Za-z0-9]*|Qt[A-Za-z]*/.*|Qt[A-Z][A-Za-z]*)$)");
    if (std::regex_match(include, qt))
        return "qt";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (include.rfind("vulkan/", 0) == 0)
        return "vulkan";
    if (include.rfind("imgui", 0) == 0 || include.rfind("backends/imgui", 0) == 0)
        return "imgui";
    // The FT_ prefix covers names such as FT_FREETYPE_H, which main passes on from includes
    // written as a macro.
    if (include == "ft2build.h" || include.rfind("freetype", 0) == 0 || include.rfind("FT_", 0) == 0)
        return "freetype";
    if (include.rfind("voro++", 0) == 0)
        return "voro";
    if (include.rfind("toml++", 0) == 0)
        return "toml";
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_layering LAYERS_FILE SRC_DIR\n");
        return 2;
    }
    std::vector<Layer> layers;
    if (!readLayers(argv[1], layers)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const fs::path src = argv[2];

    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < layers.size(); ++i)
        byName[layers[i].name] = i;
    // Faults in the table do not stop the run; they are added to those found in the files, so one
    // run reports both.
    int faults = 0;
    for (const auto& layer : layers)
        for (const auto& use : layer.uses)
            if (!byName.count(use)) {
                std::printf("Layers.txt: %s uses unknown library %s\n", layer.name.c_str(), use.c_str());
                ++faults;
            }
    // A library may use only those listed above it: the order is the table's order.
    for (std::size_t i = 0; i < layers.size(); ++i)
        for (const auto& use : layers[i].uses)
            if (byName.count(use) && byName[use] >= i) {
                // An equal index counts as well, so a library that lists itself is reported. With
                // base at 0 and geo at 1, base using geo gives 1 >= 0, a fault, while geo using
                // base gives 0 >= 1, which passes.
                std::printf("Layers.txt: %s uses %s, which comes after it\n", layers[i].name.c_str(), use.c_str());
                ++faults;
            }

    // One folder, one library: no folder in two rows, none inside another row's folder.
    std::map<std::string, std::string> ownerOfFolder;
    for (const auto& layer : layers)
        for (const auto& folder : layer.folders) {
            // emplace keeps the first owner when the folder is already present, so the message can
            // name both. A folder repeated within one row is reported too.
            const auto [at, inserted] = ownerOfFolder.emplace(folder, layer.name);
            if (!inserted) {
                std::printf("Layers.txt: folder %s belongs to %s and %s\n", folder.c_str(), at->second.c_str(),
                            layer.name.c_str());
                ++faults;
            }
            if (!fs::is_directory(src / folder)) {
                std::printf("Layers.txt: folder %s of %s does not exist\n", folder.c_str(), layer.name.c_str());
                ++faults;
            }
        }
    // Compares each folder with each other one. The added "/" keeps "geo" from matching
    // "geometry", and nesting within one library is accepted.
    for (const auto& [outer, outerOwner] : ownerOfFolder)
        for (const auto& [inner, innerOwner] : ownerOfFolder)
            if (innerOwner != outerOwner && inner.rfind(outer + "/", 0) == 0) {
                std::printf("%s: holds two libraries (%s and %s in %s)\n", outer.c_str(), outerOwner.c_str(),
                            innerOwner.c_str(), inner.c_str());
                ++faults;
            }

    // Closure of the libraries each one may reach, and the externals that come with them.
    std::vector<std::set<std::size_t>> reach(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].usesEverything) {
            for (std::size_t j = 0; j < layers.size(); ++j)
                reach[i].insert(j);
            continue;
        }
        // Starting from the library itself puts it in its own reach, which is what lets its files
        // include each other.
        std::vector<std::size_t> stack{i};
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            // An index already present has been expanded before. Stopping here ends the walk even
            // when the table holds a cycle, which was reported above but not removed.
            if (!reach[i].insert(at).second)
                continue;
            // Unknown names are skipped first, because operator[] would insert them with index 0
            // and so grant access to the first library.
            for (const auto& use : layers[at].uses)
                if (byName.count(use))
                    stack.push_back(byName[use]);
        }
    }

    // The library of a path below src/: the longest folder that holds it.
    auto layerOf = [&](const std::string& relative) -> int {
        int best = -1;
        std::size_t bestLength = 0;
        for (std::size_t i = 0; i < layers.size(); ++i)
            for (const auto& folder : layers[i].folders) {
                const std::string prefix = folder + "/";
                // For geo/mesh/A.h, the folders geo and geo/mesh give prefixes of 4 and 9
                // characters, so the second wins whatever the row order. A file directly under
                // src/ matches none and gives -1.
                if (relative.rfind(prefix, 0) == 0 && prefix.size() > bestLength) {
                    best = static_cast<int>(i);
                    bestLength = prefix.size();
                }
            }
        return best;
    };

    // Group 1 is the opening character, which tells angled from quoted includes; group 2 is the
    // path.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex macroInclude(R"(^\s*#\s*include\s+(FT_[A-Z0-9_]+))");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file()) {
            const auto ext = entry.path().extension();
            if (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl")
                files.push_back(entry.path());
        }
    // Directory iteration has no specified order; sorting keeps the report the same between runs.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        // generic_string uses forward slashes on each platform, as the folder prefixes do.
        const std::string relative = fs::relative(file, src).generic_string();
        const int own = layerOf(relative);
        // Skipping the file also keeps -1 from being used as an index into layers and reach.
        if (own < 0) {
            std::printf("%s: in no library of Layers.txt\n", relative.c_str());
            ++faults;
            continue;
        }
        const Layer& layer = layers[own];
        // The other two scanned extensions, .cpp and .inl, count as sources and may use private
        // externals.
        const bool header = file.extension() == ".h" || file.extension() == ".hpp";
        std::ifstream in(file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch match;
            std::string include;
            bool angled = false;
            if (std::regex_search(line, match, includeLine)) {
                include = match[2];
                angled = match[1] == "<";
            } else if (std::regex_search(line, match, macroInclude)) {
                include = match[1];
                angled = true;
            } else {
                continue;
            }
            // A name found under src/ is a project header even in angle brackets; only quoted
            // names are also looked up beside the including file.
            const bool project = fs::exists(src / include) ||
                                 (!angled && fs::exists(file.parent_path() / include));
            if (project) {
                // Same order as the test above: when both places hold the name, the one under src/
                // decides the library.
                const fs::path target = fs::exists(src / include)
                                            ? fs::path(src / include)
                                            : fs::path(file.parent_path() / include);
                const std::string targetRelative = fs::relative(target, src).generic_string();
                const int other = layerOf(targetRelative);
                if (other < 0 || reach[own].count(static_cast<std::size_t>(other)))
                    continue;
                std::printf("%s:%d: %s may not include %s (library %s)\n", relative.c_str(), lineNumber,
                            layer.name.c_str(), include.c_str(), layers[other].name.c_str());
                ++faults;
                continue;
            }
            const std::string external = externalOf(include);
            if (external.empty() || layer.usesEverything)
                continue;
            // Only the library's own row counts here: externals of the libraries it uses are not
            // passed on.
            const bool allowed = layer.publicExternals.count(external) ||
                                 (!header && layer.privateExternals.count(external));
            if (!allowed) {
                // The "sources only" note can appear only for a header, since a source with that
                // private external would have been allowed.
                std::printf("%s:%d: %s may not include %s (%s%s)\n", relative.c_str(), lineNumber,
                            layer.name.c_str(), include.c_str(), external.c_str(),
                            layer.privateExternals.count(external) ? ", sources only" : "");
                ++faults;
            }
        }
    }
    if (faults)
        std::printf("%d faults against src/Layers.txt\n", faults);
    return faults ? 1 : 0;
}
