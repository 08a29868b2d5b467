// The importer's readers, dialog filters and view defaults.
#include "io/import/driver/FileImporter.h"

#include <atomic>        // the registered document reader makers

#include <fmt/format.h>  // "All Known Formats ({:s})"

#include "io/import/cif/CifReader.h"       // CifReader
#include "io/import/cosmos/CosmosReader.h"    // CosmosReader
#include "io/import/volumetric/BinaryPltReader.h"  // BinaryPltReader
#include "io/import/volumetric/CubeReader.h"      // CubeReader
#include "io/import/diamond/DiamondReader.h"   // DiamondReader
#include "io/import/volumetric/Orca3dReader.h"    // Orca3dReader
#include "io/import/volumetric/PltReader.h"       // PltReader
#include "io/import/PngReader.h"       // PngReader
#include "io/import/PowderCellReader.h" // PowderCellReader
#include "io/import/ShelxReader.h"     // ShelxReader
#include "io/import/TurbomoleReader.h" // TurbomoleReader
#include "io/import/VaspReader.h"      // VaspReader
#include "io/import/XyzReader.h"       // XyzReader
#include "settings/SettingsStore.h"    // settings(), typed lookups

namespace {

// Null until setDocumentReaderMakers runs, and null is a normal state: createFileImporter then
// leaves that document reader out. Atomic because importers may be built on other threads while
// the makers are being registered.
std::atomic<FormatReaderMaker> gBinaryDocumentReader{nullptr};
std::atomic<FormatReaderMaker> gTextDocumentReader{nullptr};

}  // namespace

void setDocumentReaderMakers(const DocumentReaderMakers& makers)
{
    // Two independent stores, not one step: a thread building an importer in between may see the
    // new binary maker beside the old text maker. That works because createFileImporter tests each
    // pointer by itself.
    gBinaryDocumentReader.store(makers.binary);
    gTextDocumentReader.store(makers.text);
}

DocumentReaderMakers documentReaderMakers()
{
    return {gBinaryDocumentReader.load(), gTextDocumentReader.load()};
}

void createFileImporter(FileImporter& out, bool withFilters)
{
    // Resets all fields, viewDefaults included, so readViewDefaults has to run after this call or
    // its values are lost.
    out = FileImporter{};
    // Registry order: the order in which the driver tries readers (not the table order).
    auto& s = out.structureReaders;
    // A local copy, so that the pointer tested against null is also the one called, even if the
    // makers change meanwhile.
    const DocumentReaderMakers documents = documentReaderMakers();
    if (documents.binary != nullptr)
        s.push_back(documents.binary());
    if (documents.text != nullptr)
        s.push_back(documents.text());
    // When importFile has to try the readers in turn it keeps the first one that returns a result,
    // so moving a line here can change which format claims a file that several readers accept.
    s.push_back(std::make_unique<PngReader>());
    s.push_back(std::make_unique<CifReader>());
    s.push_back(std::make_unique<CosmosReader>());
    s.push_back(std::make_unique<CubeReader>());
    s.push_back(std::make_unique<DiamondReader>(DiamondFileKind::Dsf2));
    s.push_back(std::make_unique<DiamondReader>(DiamondFileKind::Document));
    s.push_back(std::make_unique<ShelxReader>());
    s.push_back(std::make_unique<PowderCellReader>());
    s.push_back(std::make_unique<TurbomoleReader>());
    s.push_back(std::make_unique<VaspReader>());
    s.push_back(std::make_unique<XyzReader>());

    auto& v = out.volumetricReaders;
    v.push_back(std::make_unique<CubeReader>());
    v.push_back(std::make_unique<BinaryPltReader>());
    v.push_back(std::make_unique<PltReader>());
    v.push_back(std::make_unique<Orca3dReader>());
    v.push_back(std::make_unique<VaspReader>());

    if (withFilters) {
        buildFileFilter(structureFormatTable().data(), structureFormatTable().size(), out.structureFilter,
            out.structureFilterFormats);
        buildFileFilter(volumetricFormatTable().data(), volumetricFormatTable().size(), out.volumetricFilter,
            out.volumetricFilterFormats);
    }
}

namespace {

// The whole-filter match of .*\((.*)\): the text between the last "(" and a ")" that ends the
// filter; "." does not match a line break.
bool patternsOfFilter(std::string_view filter, std::string_view& patterns)
{
    if (filter.find('\n') != std::string_view::npos || filter.find('\r') != std::string_view::npos)
        return false;
    if (filter.empty() || filter.back() != ')')
        return false;
    const std::size_t open = filter.rfind('(', filter.size() - 1);
    if (open == std::string_view::npos)
        return false;
    // Drops the "(" at `open` and the final ")", hence the 2: "CIF (*.cif)" has 11 characters and
    // its "(" at 4, so 5 characters from position 5 give "*.cif". "()" yields an empty group and
    // still counts as a match.
    patterns = filter.substr(open + 1, filter.size() - open - 2);
    return true;
}

}  // namespace

// Entry i of `filter` and element i of `formats` must belong together. Descriptors with "CIF
// (*.cif)" and "XYZ (*.xyz)" give "All Known Formats (*.cif *.xyz)|CIF (*.cif)|XYZ (*.xyz)|All
// Files (*)" and four formats: detect, the two ids, detect.
void buildFileFilter(const FormatDescriptor* table, std::size_t count, std::string& filter,
    std::vector<FormatId>& formats)
{
    std::string joined;
    std::string patterns;
    std::vector<FormatId> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const FormatDescriptor& d = table[i];
        if (!joined.empty())
            joined += '|';
        joined.append(d.dialogFilter);
        std::string_view group;
        if (patternsOfFilter(d.dialogFilter, group)) {
            if (!patterns.empty())
                patterns += ' ';
            patterns.append(group);
        }
        // Added even when the filter had no pattern group, since its text was joined all the same;
        // skipping the id would shift the formats of the entries after it.
        ids.push_back(d.id);
    }
    filter.clear();
    formats.clear();
    filter = fmt::format("All Known Formats ({:s})", patterns);
    formats.push_back(kFormatDetect);
    filter += '|';
    formats.insert(formats.end(), ids.begin(), ids.end());
    filter += joined;
    filter += "|All Files (*)";
    formats.push_back(kFormatDetect);
}

void readViewDefaults(ImportViewDefaults& out)
{
    const SettingsStore& store = settings();
    out.color[0] = out.color[1] = out.color[2] = 0.2f;
    out.color[3] = 1.0f;
    // The fallback stands in whenever the lookup is not ok; a stored value is passed on without a
    // range check.
    const auto readInt = [&](std::string_view name, int32_t fallback) {
        const CVarGet<int32_t> value = store.getCVarInt(name);
        return value.ok() ? value.value : fallback;
    };
    const auto readBool = [&](std::string_view name, bool fallback) {
        const CVarGet<bool> value = store.getCVarBool(name);
        return value.ok() ? value.value : fallback;
    };
    // These fallbacks differ from the member initialisers of ImportViewDefaults (structure mode 2
    // here, 3 there; cell box, vectors and labels off here, on there), so skipping this function
    // changes what an import shows.
    out.initialStructure = readInt("Default.View.InitialStructure", 2);
    out.createReferenceAxes = readBool("Default.View.CreateReferenceAxes", true);
    out.createUnitCellBox = readBool("Default.View.CreateUnitCellBox", false);
    out.createUnitCellVectors = readBool("Default.View.CreateUnitCellVectors", false);
    out.createUnitCellLabels = readBool("Default.View.CreateUnitCellLabels", false);
    out.showHydrogen = readBool("Default.View.ShowHydrogen", true);
}
