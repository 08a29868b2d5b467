// The reader base, the result type and the helpers shared by several readers.
#include "io/import/FormatReader.h"

#include <istream>   // std::istream
#include <iterator>  // std::istreambuf_iterator

#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext and the cell routines
#include "io/import/TextParsing.h"    // isCWhiteSpace
#include "scene/Structure.h"          // Structure (complete type for deletion)

// Runs a reader and carries its outcome. The base read() picks an option record by the reader's
// key and hands it to parse(), whose ImportResult owns the structures made. Success is told by
// presence, not by the number of structures, while error and warning texts stay in the reader. The
// free helpers fill a unit cell, trim leading space and slurp a stream.
void StructureDeleter::operator()(Structure* structure) const
{
    delete structure;
}

// ---------------------------------------------------------------------------------------------
// ImportResult
// ---------------------------------------------------------------------------------------------

ImportResult::ImportResult(ImportResult&& other) noexcept
    : structures_(std::move(other.structures_)), present_(other.present_)
{
    // Copying the bool leaves the source's flag set, so it is cleared by hand to keep the source
    // from reporting a success with no structures.
    other.structures_.clear();
    other.present_ = false;
}

ImportResult& ImportResult::operator=(ImportResult&& other) noexcept
{
    // Without this test a self-move would reach the clearing of other below and destroy its own
    // structures.
    if (this == &other)
        return *this;
    if (present_ && !other.present_) {
        reset();
    } else if (other.present_) {
        // The structures held before are destroyed when the list is replaced.
        structures_ = std::move(other.structures_);
        present_ = true;
    }
    other.structures_.clear();
    other.present_ = false;
    return *this;
}

ImportResult::~ImportResult() = default;

ImportResult ImportResult::success(std::vector<StructurePtr> structures)
{
    ImportResult result;
    result.structures_ = std::move(structures);
    result.present_ = true;
    return result;
}

void ImportResult::reset()
{
    present_ = false;
    structures_.clear();
    // clear() keeps the capacity; this asks for the memory back, though the library may decline.
    structures_.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------
// FormatReader
// ---------------------------------------------------------------------------------------------

namespace {
const char kEmptyOptionRecord[16] = {};  // the all-zero record of readers without options
}

const void* FormatReader::defaultOptions() const
{
    return kEmptyOptionRecord;
}

ImportResult FormatReader::read(std::istream& in, StructureList& target, const std::filesystem::path& path,
    const ReaderOptionMap& options)
{
    const void* record = optionFor(options, optionKey());
    // A key mapped to a null record is treated like a missing key, so both get the default.
    return parse(in, target, path, record != nullptr ? record : defaultOptions());
}

const void* FormatReader::optionFor(const ReaderOptionMap& options, uint32_t key)
{
    const auto it = options.find(key);
    return it == options.end() ? nullptr : it->second;
}

void FormatReader::clearMessages()
{
    errors_.clear();
    warnings_.clear();
    // The flags are not touched here, so they carry over into a further parse by the same reader.
    refusedForMemory_ = 0;
}

ImportResult appendReaderError(FormatReader& reader, std::string_view message)
{
    // An empty message still fails the parse but leaves no blank entry in the errors.
    if (!message.empty())
        reader.addError(std::string(message));
    return ImportResult::failure();
}

// ---------------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------------

void setUnitCellFromParameters(Scene::UnitCellContext& context, double a, double b, double c, double alpha,
    double beta, double gamma)
{
    constexpr double kDegree = 3.141592653589793 / 180.0;
    CellParameters& cell = context.cellParameters;
    cell = CellParameters{};
    cell.a = a;
    cell.b = b;
    cell.c = c;
    // Angles are stored in radians: 90 becomes about 1.5708.
    cell.alpha = alpha * kDegree;
    cell.beta = beta * kDegree;
    cell.gamma = gamma * kDegree;
    context.cellParametersText.clear();
    computeCellMatrices(cell, context.cellMatrices);
    cellVolumeWithUncertainty(cell, context.cellVolume);
    // Takes the volume computed just above, so the order of these two calls matters.
    reciprocalCellParameters(cell, context.cellVolume.volume, context.reciprocalCell);
    metricTensorCofactors(cell, context.metricCofactors);
}

CapturedText captureAfterLeadingSpace(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && isCWhiteSpace(text[start]))
        ++start;
    // "  a b " gives "a b "; all-blank text still matches, with an empty view. The view points
    // into the caller's characters, which must outlive it.
    return {true, text.substr(start)};
}

std::string readWholeStream(std::istream& in)
{
    // Reads from the current position, not the beginning, and keeps white space because stream
    // buffer iterators skip nothing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
