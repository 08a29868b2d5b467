// The import driver: path checks, reading, reader choice, reports, post-import steps, hand-over.
#include "io/import/driver/ImportDriver.h"

#include <fmt/format.h>  // report lines

#include <cctype>      // std::tolower
#include <filesystem>  // status checks
#include <fstream>     // std::ifstream
#include <mutex>       // the list mutex
#include <sstream>     // std::istringstream over the file's bytes

#include "chemistry/BondPartnerBound.h"   // implausibleBondPartnersMessage, crowdedBondPartnersMessage
#include "chemistry/BondManager.h"        // takeImplausibleAtoms, takeOvercrowdedCell
#include "chemistry/PeriodicConnectivity.h"  // overcrowdedCellMessage
#include "crystal/FillCellRangeCommand.h"  // kMaximumFillAtoms
#include "io/import/driver/PostImportCommand.h"  // initialSupercellTooLarge
#include "io/import/driver/OpenMemoryEstimate.h"  // OpenMemoryBudget
#include "io/import/driver/PostImportSteps.h"  // runPostImportSteps
#include "scene/contexts/StructureContexts.h"  // isValidPeriodicCell
#include "scene/Structure.h"            // Structure
#include "scene/StructureList.h"        // StructureList
#include "base/MemoryHeadroom.h"     // memoryFits

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reasons and reports
// ---------------------------------------------------------------------------------------------

std::string& appendImportFailureReason(std::string& message, ImportFailure failure)
{
    // Each reason brings its own leading space and full stop, so the caller's message must end
    // without either. None and values outside the enum leave the switch and get just the full
    // stop.
    switch (failure) {
    case ImportFailure::NotFound:
        return message += " because it was not found.";
    case ImportFailure::Unreadable:
        return message += " because it could not be opened.";
    case ImportFailure::Empty:
        return message += " because it is empty.";
    case ImportFailure::Directory:
        return message += " because it is a directory.";
    case ImportFailure::NotRegularFile:
        return message += " because it is not a regular file.";
    case ImportFailure::InvalidFormat:
        return message += " because the format seems to be invalid.";
    case ImportFailure::UnknownFormat:
        return message += " because the format is unknown.";
    case ImportFailure::OutOfMemory:
        return message += " because there is not enough memory to open it.";
    case ImportFailure::None:
        break;
    }
    return message += ".";
}

namespace {

// Holds structureMutex just for reading the size; the count is a snapshot, and the lock is gone
// before the caller uses it.
std::size_t unitCellAtomCount(Structure& structure)
{
    std::lock_guard guard(structure.entityLists.structureMutex);
    return structure.entityLists.allUnitCellAtoms.size();
}

// Twelve messages with the word "error" give "Errors:", the first ten as lines and "And 2 more
// errors."; a single one gives "Error:" and its line. The word is passed in lower case because the
// closing line uses it again as it is.
std::string formatReport(const std::vector<std::string>& messages, std::string_view word)
{
    std::string report;
    if (messages.empty())
        return report;
    report = fmt::format("{:s}{:s}:\n", word, messages.size() == 1 ? "" : "s");
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values.
    report[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(report[0])));
    const std::size_t listed = std::min<std::size_t>(messages.size(), 10);
    for (std::size_t i = 0; i < listed; ++i)
        report += fmt::format("- {:s}\n", messages[i]);
    if (messages.size() > 10) {
        const std::size_t more = messages.size() - 10;
        report += fmt::format("And {:d} more {:s}{:s}.", more, word, more == 1 ? "" : "s");
    }
    return report;
}

}  // namespace

std::string formatErrorReport(const FormatReader& reader)
{
    return formatReport(reader.errors(), "error");
}

std::string formatWarningReport(const FormatReader& reader)
{
    return formatReport(reader.warnings(), "warning");
}

// ---------------------------------------------------------------------------------------------
// importFile
// ---------------------------------------------------------------------------------------------

namespace {

// The format whose dialog filter names the file itself (a pattern without wildcards such as
// VASP's "POSCAR"), also when the name goes on after a '-', '_' or '.' ("POSCAR-225"); a file
// named so is that format's, and when its reader fails the user reads that reader's reason.
template<typename Table>
FormatId formatNamedBy(const Table& table, const fs::path& file)
{
    // The comparison is case-sensitive and runs in table order, so the first descriptor with a
    // matching pattern wins. "POSCAR-225" matches "POSCAR" because the character at index 6 is
    // '-'; "POSCARS" does not.
    const std::string name = file.filename().string();
    for (const FormatDescriptor& d : table) {
        std::string_view filter = d.dialogFilter;
        const std::size_t open = filter.find('('), close = filter.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            continue;
        filter = filter.substr(open + 1, close - open - 1);
        while (!filter.empty()) {
            const std::size_t blank = filter.find(' ');
            const std::string_view pattern = filter.substr(0, blank);
            // Cuts the pattern just taken off the list; without a further blank the rest becomes
            // empty, which ends the loop. Doubled blanks yield empty patterns, skipped below.
            filter = blank == std::string_view::npos ? std::string_view() : filter.substr(blank + 1);
            if (pattern.empty() || pattern.find('*') != std::string_view::npos || !name.starts_with(pattern))
                continue;
            // The size test must come first: starts_with has shown the name to be at least as long
            // as the pattern, so once the sizes differ the index lies inside the name.
            if (name.size() == pattern.size() || name[pattern.size()] == '-' || name[pattern.size()] == '_' ||
                name[pattern.size()] == '.')
                return d.id;
        }
    }
    return kFormatDetect;
}

ImportOutcome failed(ImportFailure failure, FormatId format)
{
    ImportOutcome outcome;
    outcome.failure = failure;
    outcome.format = format;
    return outcome;
}

// Replaces a report only when the reader has messages of that kind, so a reader without any leaves
// the text of an earlier one in place.
void takeReports(const FormatReader& reader, ImportOutcome& outcome)
{
    if (!reader.errors().empty())
        outcome.errorsReport = formatErrorReport(reader);
    if (!reader.warnings().empty())
        outcome.warningsReport = formatWarningReport(reader);
}

}  // namespace

// Runs in phases: path checks, loading the bytes, settling the format, reading, then one loop that
// finishes each structure and appends it. Refusals before the reading return through failed(),
// with empty reports; from the reading on, the chosen reader also collects the driver's own
// warnings.
ImportOutcome importFile(FileImporter& importer, StructureList& target, const std::string& path,
    const ReaderOptionMap& options, FormatId format, ImportKind kind)
{
    const fs::path file(path);
    std::error_code ec;
    // The error_code overloads turn file system errors into outcomes instead of exceptions. The
    // checks go from general to specific: a directory would also fail the regular-file test, and
    // is_empty accepts directories, so a later check put first would report the wrong reason.
    fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status))
        return failed(ImportFailure::NotFound, format);
    status = fs::status(file, ec);
    if (ec || fs::is_directory(status))
        return failed(ImportFailure::Directory, format);
    status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status))
        return failed(ImportFailure::NotRegularFile, format);
    const bool empty = fs::is_empty(file, ec);
    if (ec || empty)
        return failed(ImportFailure::Empty, format);

    // The whole file is held once, and each reader tried gets a new stream over these bytes, so a
    // reader that gives up halfway cannot affect where the next one starts. The inner block closes
    // the file before any reader runs.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open() || !in.good())
            return failed(ImportFailure::Unreadable, format);
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec)
            return failed(ImportFailure::Unreadable, format);
        // The program has no exceptions to catch a failed allocation with: a file that cannot
        // even be held (twice: the bytes and the reader's stream) is refused before it is read.
        if (!memoryFits(2.0 * static_cast<double>(size)))
            return failed(ImportFailure::OutOfMemory, format);
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        // The buffer was sized from file_size, so a shorter read, as when the file shrinks in
        // between, is refused rather than passed on with a tail of zero bytes.
        if (static_cast<std::uintmax_t>(in.gcount()) != size)
            return failed(ImportFailure::Unreadable, format);
    }

    const bool volumetric = kind == ImportKind::Volumetric;
    std::vector<std::unique_ptr<FormatReader>>& readers =
        volumetric ? importer.volumetricReaders : importer.structureReaders;

    // Runs only when the caller named no format. "Quartz.CIF" becomes ".cif", then "cif", and is
    // compared with the default extensions, which are matched without the dot; the first match in
    // table order wins.
    if (format == kFormatDetect && file.has_extension()) {
        std::string extension = file.extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!extension.empty() && extension.front() == '.')
            extension.erase(0, 1);
        const auto detect = [&](const auto& table) {
            for (const FormatDescriptor& d : table)
                if (!d.defaultExtension.empty() && d.defaultExtension == extension)
                    return d.id;
            return kFormatDetect;
        };
        format = volumetric ? detect(volumetricFormatTable()) : detect(structureFormatTable());
    }
    // The extension takes precedence, and the name is tried only when it settled nothing. A file
    // such as "POSCAR-225" has no extension and is recognised here.
    if (format == kFormatDetect)
        format = volumetric ? formatNamedBy(volumetricFormatTable(), file) : formatNamedBy(structureFormatTable(), file);

    ImportOutcome outcome;
    ImportResult result;
    FormatReader* chosen = nullptr;
    // A known format is binding: if its readers fail, no other format is tried. Reports are taken
    // before the result is tested, so a failed import still carries the reader's reasons.
    if (format != kFormatDetect) {
        for (const std::unique_ptr<FormatReader>& reader : readers) {
            if (reader->formatId() != format)
                continue;
            std::istringstream stream(bytes);
            result = reader->read(stream, target, file, options);
            takeReports(*reader, outcome);
            if (result.present()) {
                chosen = reader.get();
                break;
            }
        }
        // Also reached when no registered reader has this format, for example a document format
        // while its maker was null when the importer was built.
        if (chosen == nullptr) {
            outcome.failure = ImportFailure::InvalidFormat;
            outcome.format = format;
            return outcome;
        }
    } else {
        for (const std::unique_ptr<FormatReader>& reader : readers) {
            // A reader without a format of its own cannot take part in detection, as the outcome
            // could not name what was found.
            if (reader->formatId() == kFormatDetect)
                continue;
            std::istringstream stream(bytes);
            result = reader->read(stream, target, file, options);
            if (result.present()) {
                takeReports(*reader, outcome);
                chosen = reader.get();
                break;
            }
            // Rejections are expected while trying readers in turn, so their messages are dropped;
            // only the accepting reader's reports reach the outcome.
            reader->clearMessages();
        }
        if (chosen == nullptr)
            return failed(ImportFailure::UnknownFormat, kFormatDetect);
    }

    outcome.flags = chosen->flags();
    outcome.format = chosen->formatId();
    // A structure file read without error but without a single atom opens nothing: an empty
    // structure would show nothing and say nothing. Documents keep theirs (a new document's
    // structure starts empty).
    const bool document = outcome.format == kFormatQvn || outcome.format == kFormatJqvn || outcome.format == kFormatPng;
    if (!volumetric && !document) {
        std::size_t dropped = 0;
        // Null entries are removed along with the empty structures, so for these formats the loop
        // below can dereference each remaining pointer. If none remain, the outcome keeps failure
        // None with an empty structure list and this warning.
        std::erase_if(result.structures(), [&](const StructurePtr& s) {
            const bool empty = s == nullptr || s->atomManager.counter == 0;
            dropped += empty ? 1 : 0;
            return empty;
        });
        if (dropped > 0) {
            chosen->addWarning(dropped == 1 ? std::string("A structure of the file holds no atoms: it is not opened.")
                                            : fmt::format("{:d} structures of the file hold no atoms: they are not opened.", dropped));
            // The report is built again from the reader's full list each time a warning is added.
            // Appending text would break the ten-line limit and the count in its closing line.
            outcome.warningsReport = formatWarningReport(*chosen);
        }
    }
    // Counts the structures opened by this call, not positions in the target; refused ones do not
    // advance it.
    std::size_t ordinal = 0;
    // Each structure is checked in turn beside what the ones before it will still take; those that
    // do not fit are refused, the others open, and the refusals are told once.
    OpenMemoryBudget budget;
    std::size_t cellsRefused = 0;
    // Starts from what the reader itself turned away for lack of memory, so those structures share
    // one message with the ones refused below.
    std::size_t refused = chosen->structuresRefusedForMemory();
    for (StructurePtr& owned : result.structures()) {
        // Ownership passes from the reader's result to a shared pointer with the structure's own
        // deleter. For a refused structure the `continue` below ends that pointer's scope before
        // the next structure is checked.
        Structure* raw = owned.release();
        std::shared_ptr<Structure> structure(raw, StructureDeleter{});
        const PostImportOutcome steps = runPostImportSteps(*structure, outcome.flags, importer.viewDefaults, file, budget);
        if (steps != PostImportOutcome::Done) {
            // Unit cells that are too large are counted apart because their message is worded
            // differently; every other outcome than Done counts as a plain refusal.
            ++(steps == PostImportOutcome::UnitCellTooLarge ? cellsRefused : refused);
            continue;
        }
        // The file's own choice of displayed atoms and a missing periodic cell both rule the
        // supercell warning out, and testing them first avoids taking the lock to count atoms.
        if (!hasImportFlag(outcome.flags, ImportFlag::DisplayedAtomsChosen) && isValidPeriodicCell(*structure)
            && initialSupercellTooLarge(importer.viewDefaults.initialStructure, unitCellAtomCount(*structure))) {
            chosen->addWarning(fmt::format("The 2×2×2 supercell would have more than {} atoms: the unit cell is shown "
                                           "instead.", kMaximumFillAtoms));
            outcome.warningsReport = formatWarningReport(*chosen);
        }
        // Bonding bounded the partners of atoms no real structure has: said once per structure.
        if (const BondManager::OvercrowdedCell crowded = structure->bondManager->takeOvercrowdedCell();
            crowded.atoms > 0) {
            chosen->addWarning(overcrowdedCellMessage(crowded.atoms, crowded.volume));
            outcome.warningsReport = formatWarningReport(*chosen);
        }
        if (const std::size_t implausible = structure->bondManager->takeImplausibleAtoms(); implausible > 0) {
            chosen->addWarning(implausibleBondPartnersMessage(implausible));
            outcome.warningsReport = formatWarningReport(*chosen);
        }
        if (const std::size_t nearest = structure->bondManager->takeNearestOnlyAtoms(); nearest > 0) {
            chosen->addWarning(crowdedBondPartnersMessage(nearest));
            outcome.warningsReport = formatWarningReport(*chosen);
        }
        target.appendStructure(structure);
        // The outcome holds weak pointers, so it does not keep a structure alive once its owners
        // let go.
        outcome.structures.push_back(structure);
        uint64_t activeIndex = 0;
        {
            // The index is copied under listMutex and the lock released before setActiveStructure
            // is called, so that call does not run with the mutex held. While activeIndex stays 0,
            // the first structure opened here becomes the active one and later ones do not.
            std::lock_guard hold(target.listMutex);
            activeIndex = target.activeIndex;
        }
        if (activeIndex == ordinal)
            target.setActiveStructure(structure);
        ++ordinal;
    }
    result.reset();
    if (cellsRefused > 0)
        chosen->addWarning(cellsRefused == 1
            ? std::string("There is not enough memory for the unit cell of a structure of the file: it is not opened.")
            : fmt::format("There is not enough memory for the unit cells of {:d} structures of the file: they are not "
                          "opened.", cellsRefused));
    if (refused > 0)
        chosen->addWarning(refused == 1
            ? std::string("There is not enough memory for a structure of the file: it is not opened.")
            : fmt::format("There is not enough memory for {:d} structures of the file: they are not opened.", refused));
    // One rebuild covers both messages above.
    if (cellsRefused + refused > 0)
        outcome.warningsReport = formatWarningReport(*chosen);
    // Merged only now, because the two messages needed separate counts.
    refused += cellsRefused;
    // Failure means that nothing opened: with one cell refused and two structures refused out of
    // three, the sum is 3 and the outcome is OutOfMemory. Had one opened, the import would succeed
    // and the refusals would show only as warnings.
    if (refused > 0 && outcome.structures.empty()) {
        ImportOutcome none = failed(ImportFailure::OutOfMemory, outcome.format);
        // The new outcome starts with empty reports and no flags; the warnings are carried over
        // because they tell how many structures were refused and why.
        none.warningsReport = outcome.warningsReport;
        return none;
    }
    return outcome;
}
