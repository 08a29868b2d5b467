// The base of every file reader: messages, the 32 flag bytes that tell the import driver what
// the file supplied, the result type that owns the structures a reader made, and option lookup.
// Layering: io/import/ may use chemistry/ and what those use (src/Layers.txt).
#pragma once

#include <array>          // ImportFlags
#include <cstdint>        // flag bytes, option keys
#include <filesystem>     // the file's path
#include <iosfwd>         // std::istream
#include <memory>         // std::unique_ptr
#include <string>         // messages
#include <string_view>    // appendReaderError, captureAfterLeadingSpace
#include <unordered_map>  // ReaderOptionMap
#include <vector>         // message lists, structures

#include "io/import/FormatDescriptor.h"  // FormatId
#include "scene/StructureFwd.h"          // Structure, StructureList

namespace Scene {
struct UnitCellContext;
}

// Byte n set (1): the file supplied what byte n stands for (ImportFlag).
using ImportFlags = std::array<uint8_t, 32>;

// What a set byte of ImportFlags declares; the value is the byte's index. The import driver and
// the import listener consult the bytes up to 9 and 21, 22, 24, 28, 29; the others are set by
// readers and consulted by nothing.
enum class ImportFlag : uint8_t {
    DisplacementsChecked = 0,        // the displacement display needs no check
    LabelsFinal = 1,                 // the file's atom labels stay as they are
    Bonds = 2,                       // bonds were supplied
    BondNames = 3,                   // bond names were supplied
    UnitCellObjects = 4,             // unit-cell objects were supplied
    AsymmetricUnitAtoms = 5,         // asymmetric-unit atoms were created
    FractionalCoordinatesFinal = 6,  // their fractional coordinates need no update
    UnitCell = 7,                    // a unit cell was set
    UnitCellAtoms = 8,               // unit-cell atoms were created
    SpaceGroup = 9,                  // a space group was set
    SymmetryOperations = 10,         // symmetry operations were supplied
    Displacements = 11,              // displacement parameters were supplied
    Charges = 14,                    // atom charges were supplied
    VolumetricData = 19,             // a volumetric grid was supplied
    Vectors = 20,                    // vectors were supplied
    Background = 21,                 // a background (display settings) was supplied
    View = 22,                       // a view was supplied
    ReferenceAxes = 24,              // reference axes were supplied
    Unassigned25 = 25,               // set by the document readers; it stands for nothing
    DisplayedAtomsChosen = 28,       // the displayed atoms were already chosen
    StructureName = 29,              // a structure name was supplied
    Remarks = 30,                    // remarks went into the structure's note
};

constexpr std::size_t flagIndex(ImportFlag flag)
{
    return static_cast<std::size_t>(flag);
}

constexpr bool hasImportFlag(const ImportFlags& flags, ImportFlag flag)
{
    return flags[flagIndex(flag)] != 0;
}

constexpr void setImportFlag(ImportFlags& flags, ImportFlag flag)
{
    flags[flagIndex(flag)] = 1;
}

// Deletes a structure through its virtual destructor (the model's owning convention).
struct StructureDeleter
{
    void operator()(Structure* structure) const;
};
using StructurePtr = std::unique_ptr<Structure, StructureDeleter>;

// The structures of one parse: present on success (any number, zero included), absent and empty
// on failure. Moving follows optional semantics; the moved-from result is left empty.
class ImportResult
{
public:
    ImportResult() = default;
    ImportResult(ImportResult&& other) noexcept;
    ImportResult& operator=(ImportResult&& other) noexcept;
    ImportResult(const ImportResult&) = delete;
    ImportResult& operator=(const ImportResult&) = delete;
    ~ImportResult();

    static ImportResult success(std::vector<StructurePtr> structures);
    static ImportResult failure() { return {}; }

    bool present() const { return present_; }
    std::vector<StructurePtr>& structures() { return structures_; }
    const std::vector<StructurePtr>& structures() const { return structures_; }
    void reset();  // absent, and every held structure destroyed

private:
    std::vector<StructurePtr> structures_;
    bool present_ = false;
};

// Read-only option records by reader key. Every caller passes an empty map today.
using ReaderOptionMap = std::unordered_map<uint32_t, const void*>;

class FormatReader
{
public:
    FormatReader() = default;
    FormatReader(const FormatReader&) = delete;
    FormatReader& operator=(const FormatReader&) = delete;
    virtual ~FormatReader() = default;

    virtual FormatId formatId() const = 0;

    // Looks the reader's key up in the options and runs parse with that record or the default.
    // The document readers override this and do their work here.
    virtual ImportResult read(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const ReaderOptionMap& options);

    static const void* optionFor(const ReaderOptionMap& options, uint32_t key);
    void clearMessages();

    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const ImportFlags& flags() const { return flags_; }

    // Used by the reader's own code and its helpers.
    void addError(std::string message) { errors_.push_back(std::move(message)); }
    void addWarning(std::string message) { warnings_.push_back(std::move(message)); }
    void setFlag(ImportFlag flag) { flags_[flagIndex(flag)] = 1; }
    void setFlag(std::size_t byte) { flags_[byte] = 1; }  // a byte copied from another flag set
    // Byte 0 of the XYZ and Turbomole readers is assigned, not only set.
    void assignFlag(ImportFlag flag, bool value) { flags_[flagIndex(flag)] = value ? 1 : 0; }
    void assignFlag(std::size_t byte, bool value) { flags_[byte] = value ? 1 : 0; }
    // Structures of the file the reader left unmade because they would not fit in memory; the
    // import driver tells them in one message with its own refusals. Cleared with the messages.
    void noteStructureRefusedForMemory() { ++refusedForMemory_; }
    std::size_t structuresRefusedForMemory() const { return refusedForMemory_; }

protected:
    virtual uint32_t optionKey() const { return 0; }
    virtual const void* defaultOptions() const;
    // The format's work; `options` points to the reader's option record.
    virtual ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) = 0;

private:
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    ImportFlags flags_{};
    std::size_t refusedForMemory_ = 0;
};

// Appends a non-empty message to the reader's errors and answers an absent result.
ImportResult appendReaderError(FormatReader& reader, std::string_view message);

// Sets the cell lengths (Å) and angles (degrees) with zero uncertainties and recomputes the
// derived blocks; the space group stays as it is.
void setUnitCellFromParameters(Scene::UnitCellContext& context, double a, double b, double c, double alpha,
    double beta, double gamma);

// Whole-text match of \s*(.*): the text after the leading white space, trailing space kept.
struct CapturedText
{
    bool matched = false;
    std::string_view text;
};
CapturedText captureAfterLeadingSpace(std::string_view text);

// Reads a whole stream into a string (readers take bytes; the driver hands them an in-memory
// stream).
std::string readWholeStream(std::istream& in);
