// importFile: one file into new structures of a document. It checks the path, reads the file,
// picks the reader (named, by extension, or by trying every reader), turns the reader's messages
// into two reports, runs the default post-import steps that the file did not make unnecessary,
// and appends the structures to the target. It shows nothing; callers word the outcome.
#pragma once

#include <cstdint>  // ImportFailure
#include <memory>   // std::weak_ptr
#include <string>   // reports, path
#include <vector>   // added structures

#include "io/import/driver/FileImporter.h"  // FileImporter
#include "io/import/FormatReader.h"  // ImportFlags, ReaderOptionMap

// 0 success, 1 not found, 2 open or read failed, 3 empty, 4 directory, 5 not a regular file,
// 6 the named or detected format's reader failed, 7 no reader accepted the file.
enum class ImportFailure : uint8_t {
    None = 0,
    NotFound = 1,
    Unreadable = 2,
    Empty = 3,
    Directory = 4,
    NotRegularFile = 5,
    InvalidFormat = 6,
    UnknownFormat = 7,
    OutOfMemory = 8,   // the file needs more memory than the process may still take
};

// Which readers and format table an import uses.
enum class ImportKind : uint8_t {
    Structure = 0,   // the structure readers
    Volumetric = 1,  // the volumetric readers
};

struct ImportOutcome
{
    ImportFailure failure = ImportFailure::None;
    std::vector<std::weak_ptr<Structure>> structures;  // in the reader's order; empty on failure
    ImportFlags flags{};                               // the successful reader's; 0 on failure
    FormatId format = kFormatDetect;                   // successful or tried format (detect: all tried)
    std::string warningsReport;
    std::string errorsReport;
};

// `format` kFormatDetect detects. The importer's view defaults must be filled before the call.
[[nodiscard]] ImportOutcome importFile(FileImporter& importer, StructureList& target, const std::string& path,
    const ReaderOptionMap& options, FormatId format, ImportKind kind);

// Appends " because it was not found." and its kin ("." for success and unknown codes).
std::string& appendImportFailureReason(std::string& message, ImportFailure failure);

// "Error:\n" or "Errors:\n", up to ten "- message\n" lines and "And {:d} more error{:s}.";
// empty when the reader has no messages.
std::string formatErrorReport(const FormatReader& reader);
std::string formatWarningReport(const FormatReader& reader);
