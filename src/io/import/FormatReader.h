// The base of every file reader: messages, the 32 flag bytes that tell the import driver what
// the file supplied, the result type that owns the structures a reader made, and option lookup.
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

// Byte n set: the file supplied what byte n stands for (0 displacements checked, 1 labels final,
// 2 bonds, 3 bond names, 4 unit-cell objects, 5 asymmetric-unit atoms, 6 fractional coordinates
// final, 7 unit cell, 8 unit-cell atoms, 9 space group, 21 background, 22 view, 24 reference
// axes, 28 displayed atoms chosen, 29 structure name). The other bytes are consulted by nothing.
using ImportFlags = std::array<uint8_t, 32>;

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
    virtual bool isBinary() const = 0;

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
    void setFlag(std::size_t byte) { flags_[byte] = 1; }
    // Byte 0 of the XYZ and Turbomole readers is assigned, not only set.
    void assignFlag(std::size_t byte, bool value) { flags_[byte] = value ? 1 : 0; }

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
