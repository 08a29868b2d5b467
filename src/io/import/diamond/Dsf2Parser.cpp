// The Diamond record reader and the Diamond 2 parse.
//
// Index: byte access · data records · the Diamond 2 record loop and parse.
//
// Every offset below counts from the start of the record (tag at 0, length at 4, payload from 8);
// "left" is the number of bytes from the record's start to the end of the data. All size
// arithmetic is 64-bit, so that no product or sum of file values can wrap and pass a check.
#include "io/import/diamond/Dsf2Parser.h"

#include <algorithm>  // std::min, std::find
#include <cmath>      // std::isfinite
#include <cstring>    // std::memcpy
#include <string>     // texts

#include "kernel/crystal/PlausibleValues.h"          // isPlausibleCellLength
#include "kernel/crystal/SymmetryOperation.h"        // transformPoint
#include "io/import/diamond/DiamondReader.h"          // DiamondReader, windows1252ToUtf8
#include "io/import/diamond/DiamondSceneBuilder.h"    // buildSceneFromDsf2
#include "io/import/diamond/DiamondSpaceGroupCodes.h" // findDiamondSpaceGroupCode
#include "io/import/ReaderText.h"             // toValidUtf8
#include "scene/Structure.h"                  // createStructure
#include "scene/StructureList.h"              // StructureCreationRecord

namespace {

// =====================================================================================================
// Byte access: every read checks its bounds and yields zero outside the data.
// =====================================================================================================

using Bytes = std::span<const std::uint8_t>;

bool within(Bytes r, std::uint64_t offset, std::uint64_t count)
{
    return offset <= r.size() && count <= r.size() - offset;
}

std::uint32_t u32At(Bytes r, std::uint64_t offset)
{
    if (!within(r, offset, 4))
        return 0;
    const std::uint8_t* p = r.data() + offset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t u16At(Bytes r, std::uint64_t offset)
{
    if (!within(r, offset, 2))
        return 0;
    return static_cast<std::uint16_t>(r[offset] | r[offset + 1] << 8);
}

float f32At(Bytes r, std::uint64_t offset)
{
    const std::uint32_t bits = u32At(r, offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template<std::size_t N>
bool copyItem(Bytes r, std::uint64_t offset, DiamondItem<N>& item)
{
    if (!within(r, offset, N))
        return false;
    std::memcpy(item.data(), r.data() + offset, N);
    return true;
}

// Appends `count` items of N bytes from `offset`; the caller has checked that they lie in the data.
template<std::size_t N>
void appendItems(Bytes r, std::uint64_t offset, std::uint64_t count, std::vector<DiamondItem<N>>& out)
{
    out.reserve(out.size() + static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        DiamondItem<N> item{};
        if (!copyItem(r, offset + i * N, item))
            return;
        out.push_back(item);
    }
}

// Up to `limit` bytes from `offset`, ending at the first zero byte.
std::string_view textAt(Bytes r, std::uint64_t offset, std::uint64_t limit)
{
    if (offset >= r.size())
        return {};
    const std::uint64_t available = std::min<std::uint64_t>(limit, r.size() - offset);
    const char* start = reinterpret_cast<const char*>(r.data() + offset);
    const std::string_view text(start, static_cast<std::size_t>(available));
    return text.substr(0, text.find('\0'));
}

// =====================================================================================================
// Data records
// =====================================================================================================

// More symmetry operations than the largest space group has cannot describe a crystal; the bound
// also keeps the per-atom image lists linear in the file's size.
constexpr std::uint64_t kMaxOperations = 192;

bool allFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The cell: a record with a parameter that is no finite number, or a length beyond the bound of
// a cell length (1e30 Å is no more a cell than infinity), is skipped.
void readCell(Bytes r, DiamondSceneData& data, ImportFlags& flags)
{
    float v[12];
    for (int i = 0; i < 12; ++i)
        v[i] = f32At(r, 12 + 4 * static_cast<std::uint64_t>(i));
    if (!allFinite(v, 6) || !isPlausibleCellLength(v[0]) || !isPlausibleCellLength(v[1]) || !isPlausibleCellLength(v[2]))
        return;
    for (int i = 0; i < 12; ++i)
        data.cell[i] = std::isfinite(v[i]) ? static_cast<double>(v[i]) : 0.0;
    data.cellSeen = true;
    setImportFlag(flags, ImportFlag::UnitCell);
}

void readSpaceGroup(Bytes r, DiamondSceneData& data, ImportFlags& flags, DiamondFileKind kind)
{
    const std::uint32_t c = u32At(r, 8);
    if (c <= 23099) {
        data.lowestSpaceGroupNumber = static_cast<std::uint16_t>(c / 100);
        data.highestSpaceGroupNumber = static_cast<std::uint16_t>(c / 100);
    }
    data.diamondSpaceGroupCode = static_cast<std::uint16_t>(c);
    data.spaceGroupRecordSeen = true;
    setImportFlag(flags, ImportFlag::SpaceGroup);
    // Documents look the code's low 16 bits up, Diamond 2 files the whole code.
    const std::uint32_t key = kind == DiamondFileKind::Document ? (c & 0xFFFFu) : c;
    std::uint16_t mapped = 0;
    if (key == 0 || findDiamondSpaceGroupCode(key, mapped)) {
        data.spaceGroupCode = key == 0 ? 0 : mapped;
        data.spaceGroupCodeKnown = true;
        data.spaceGroupCodeResolved = true;
    }
}

// Symmetry operations: Diamond 2 files store each as a 3 × 4 matrix row by row (rotation row and
// translation component); documents store the rotation column by column, then the translation.
bool readOperations(Bytes r, DiamondSceneData& data, ImportFlags& flags, DiamondFileKind kind)
{
    const std::uint64_t n = u32At(r, 8);
    data.symmetryOperations.clear();
    if (n > kMaxOperations || !within(r, 12, 48 * n))
        return false;
    for (std::uint64_t i = 0; i < n; ++i) {
        float f[12];
        for (int k = 0; k < 12; ++k)
            f[k] = f32At(r, 12 + 48 * i + 4 * static_cast<std::uint64_t>(k));
        if (!allFinite(f, 12))
            return false;
        SymmetryOperation op;
        if (kind == DiamondFileKind::Dsf2)
            op = {f[0], f[1], f[2], f[4], f[5], f[6], f[8], f[9], f[10], f[3], f[7], f[11]};
        else
            op = {f[0], f[3], f[6], f[1], f[4], f[7], f[2], f[5], f[8], f[9], f[10], f[11]};
        data.symmetryOperations.push_back(op);
    }
    if (n != 0) {
        data.symmetryOperationsSeen = true;
        setImportFlag(flags, ImportFlag::SymmetryOperations);
    }
    return true;
}

// Asymmetric-unit atoms with the images of their positions under the operations read so far.
bool readAtoms(Bytes r, DiamondSceneData& data, ImportFlags& flags)
{
    const std::uint64_t n = u32At(r, 12);
    if (!within(r, 16, 66 * n))
        return false;
    data.atoms.reserve(data.atoms.size() + n);
    data.atomImages.reserve(data.atomImages.size() + n);
    data.atomNotes.reserve(data.atomNotes.size() + n);
    for (std::uint64_t i = 0; i < n; ++i) {
        DiamondItem<66> item{};
        if (!copyItem(r, 16 + 66 * i, item))
            return false;
        const float x[3] = {diamondField<float>(item, 14), diamondField<float>(item, 18), diamondField<float>(item, 22)};
        // A position that is no finite number has no place in any cell.
        if (!allFinite(x, 3))
            return false;
        std::vector<std::array<float, 3>> images;
        images.reserve(data.symmetryOperations.size());
        for (const SymmetryOperation& op : data.symmetryOperations) {
            const Vec3d p = transformPoint(op, {x[0], x[1], x[2]});
            images.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        }
        data.atoms.push_back(item);
        data.atomImages.push_back(std::move(images));
    }
    data.atomsSeen = true;
    setImportFlag(flags, ImportFlag::AsymmetricUnitAtoms);
    return true;
}

template<std::size_t N>
void readLabel(Bytes r, DiamondLabelList<N>& list, std::uint64_t reserve)
{
    DiamondItem<N> item{};
    if (!copyItem(r, 8, item))
        return;
    if (list.items.empty())
        list.items.reserve(reserve), list.texts.reserve(reserve);
    // The text length is the fixed part's last u32; the text follows the fixed part.
    const std::uint64_t length = diamondField<std::uint32_t>(item, N - 4);
    const std::uint64_t textStart = 8 + N;
    std::string text;
    if (length != 0 && within(r, textStart, length))
        text = windows1252ToUtf8(textAt(r, textStart, length));
    list.items.push_back(item);
    list.texts.push_back(std::move(text));
    list.seen = true;
}

// Lines and planes: a head whose u32 at 78 counts 8-byte entries that follow it, a name with its
// length, and a 110-byte block; every part must lie within the record.
void readLine(Bytes r, std::uint64_t length, DiamondLineList& list, DiamondFileKind kind)
{
    const std::uint64_t end = 8 + length;
    DiamondItem<74> head{};
    if (!copyItem(r, 8, head))
        return;
    const std::uint64_t n = u32At(r, 78);
    const std::uint64_t nameLengthAt = 82 + 8 * n;
    if (nameLengthAt + 4 > end)
        return;
    const std::uint64_t m = u32At(r, nameLengthAt);
    const std::uint64_t blockAt = nameLengthAt + 4 + m;
    DiamondItem<110> block{};
    if (blockAt + 110 > end || !copyItem(r, blockAt, block))
        return;
    const std::string_view raw = textAt(r, nameLengthAt + 4, m);
    // Diamond 2 names are kept as they are, made valid UTF-8 so that saving cannot fail on them.
    list.names.push_back(kind == DiamondFileKind::Document ? windows1252ToUtf8(raw) : toValidUtf8(raw));
    list.heads.push_back(head);
    list.blocks.push_back(block);
    list.seen = true;
}

}  // namespace

DiamondRecordStep readDiamondDataRecord(Bytes r, DiamondSceneData& data, ImportFlags& flags, DiamondFileKind kind)
{
    const std::uint32_t tag = u32At(r, 0);
    const std::uint64_t left = r.size();
    const std::uint64_t length = u32At(r, 4);
    const bool lengthFits = length <= left;
    std::uint64_t size = 8 + length;
    const DiamondRecordStep syntaxError{false, 0};

    switch (tag) {
    case 256:   // cell
        if (left >= 60)
            readCell(r, data, flags);
        break;
    case 272:   // space group
        if (left >= 12)
            readSpaceGroup(r, data, flags, kind);
        break;
    case 276:   // symmetry operations
        if (left >= 12 && !readOperations(r, data, flags, kind))
            return syntaxError;
        break;
    case 288:   // asymmetric-unit atoms
        if (length >= 8 && lengthFits && !readAtoms(r, data, flags))
            return syntaxError;
        break;
    case 289:   // anisotropic displacements
        if (length >= 8 && lengthFits) {
            const std::uint64_t n = u32At(r, 12);
            if (!within(r, 16, 52 * n))
                return syntaxError;
            appendItems(r, 16, n, data.anisotropic);
        }
        break;
    case 290: { // atom note; its text follows a 16-byte head whatever the length field says
        const std::uint64_t m = u32At(r, 12);
        size = 16 + m;
        if (m != 0 && within(r, 16, m)) {
            const char* text = reinterpret_cast<const char*>(r.data() + 16);
            data.atomNotes.push_back({u32At(r, 8), windows1252ToUtf8(std::string_view(text, m - 1))});
        }
        break;
    }
    case 304:   // atom type
        if (length >= 96 && lengthFits) {
            DiamondItem<96> item{};
            if (copyItem(r, 8, item)) {
                if (data.atomTypes.empty())
                    data.atomTypes.reserve(170);
                data.atomTypes.push_back(item);
                data.atomTypesSeen = true;
            }
        }
        break;
    case 305:
        size = left > 29 ? 38 : 8 + length;
        break;
    case 306:   // scene atoms
    case 307: { // bonds
        const std::uint64_t itemSize = tag == 306 ? 20 : 32;
        const std::uint64_t count = u32At(r, 12);
        if (length >= 8 && lengthFits && count > 0 && within(r, 16, itemSize * count)) {
            if (tag == 306) {
                appendItems(r, 16, count, data.sceneAtoms);
                data.sceneAtomsSeen = true;
            } else {
                appendItems(r, 16, count, data.bonds);
                data.bondsSeen = true;
            }
        }
        break;
    }
    case 308: { // polyhedron with its vertex groups
        DiamondItem<92> item{};
        if (length >= 92 && lengthFits && copyItem(r, 8, item)) {
            const std::uint64_t g = u16At(r, 18);
            if (data.polyhedra.empty()) {
                data.polyhedra.reserve(170);
                data.vertexGroups.reserve(170);
            }
            data.polyhedra.push_back(item);
            data.vertexGroups.emplace_back();
            if (g > 0 && within(r, 100, 44 * g))
                appendItems(r, 100, g, data.vertexGroups.back());
            data.polyhedraSeen = true;
            size = 100 + 44 * g;
        }
        break;
    }
    case 309:
    case 310:
        size = 12 + length;
        break;
    case 320:   // atom designs
        if (length >= 8 && lengthFits) {
            const std::uint32_t designKind = u32At(r, 8);
            const std::uint64_t count = u32At(r, 12);
            if (designKind == 1 && count > 0 && within(r, 16, 62 * count))
                appendItems(r, 16, count, data.atomDesigns);
            else if (designKind == 0x300 && count > 0 && within(r, 16, 80 * count))
                appendItems(r, 16, count, data.documentAtomDesigns);
            data.atomDesignsSeen = true;
        }
        break;
    case 321:   // bond designs
        if (length >= 8 && lengthFits) {
            const std::uint64_t count = u32At(r, 12);
            if (within(r, 16, 50 * count))
                appendItems(r, 16, count, data.bondDesigns);
            data.bondDesignsSeen = true;
            size = 16 + 50 * count;
        }
        break;
    case 322:
        if (length >= 72 && lengthFits)
            readLabel(r, data.atomLabels, 32);
        break;
    case 323:
        if (length >= 72 && lengthFits)
            readLabel(r, data.bondLabels, 32);
        break;
    case 324:
        if (length >= 84 && lengthFits)
            readLabel(r, data.freeLabels, 0);
        break;
    case 336:   // display settings; a document's record of this tag is shorter
        if (kind == DiamondFileKind::Dsf2) {
            if (!copyItem(r, 8, data.displaySettings))
                return syntaxError;
            size = 558;
        } else {
            if (!copyItem(r, 8, data.documentDisplaySettings))
                return syntaxError;
            size = 535;
        }
        data.displaySettingsSeen = true;
        break;
    case 416:
    case 417:
        if (length >= 184 && lengthFits)
            readLine(r, length, tag == 416 ? data.lines : data.planes, kind);
        break;
    case 511: { // title
        const std::uint64_t n = u32At(r, 8);
        if (length >= 4 && lengthFits && n > 0 && length + n + 4 <= left && within(r, 12, n))
            data.title = windows1252ToUtf8(textAt(r, 12, n));
        break;
    }
    default:
        break;
    }
    // Skipping or reading past the end of the data is the syntax error.
    if (size > left)
        return syntaxError;
    return {true, size};
}

// =====================================================================================================
// The Diamond 2 record loop and parse
// =====================================================================================================

bool readDsf2Records(Bytes bytes, DiamondSceneData& data, ImportFlags& flags)
{
    std::uint64_t at = 0;
    while (bytes.size() - at >= 8) {
        const Bytes record = bytes.subspan(static_cast<std::size_t>(at));
        const std::uint32_t tag = u32At(record, 0);
        if (tag == 0)
            break;
        if (tag < 256 || tag > 546)
            return false;
        const DiamondRecordStep step = readDiamondDataRecord(record, data, flags, DiamondFileKind::Dsf2);
        if (!step.ok)
            return false;
        at += step.size;   // at least 8: every record's size counts its tag and length
    }
    return true;
}

namespace {

void copyFlags(const ImportFlags& flags, FormatReader& reader)
{
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != 0)
            reader.setFlag(i);
}

}  // namespace

ImportResult parseDsf2(DiamondReader& reader, StructureCreationRecord& creation, Bytes bytes)
{
    DiamondSceneData data;
    ImportFlags flags{};
    const bool read = readDsf2Records(bytes, data, flags);
    copyFlags(flags, reader);
    if (!read)
        return appendReaderError(reader, kDiamondSyntaxError);
    Structure* raw = createStructure(creation, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(reader, kDiamondInvalidFile);
    StructurePtr structure(raw);
    if (!buildSceneFromDsf2(reader, *structure, data))
        return appendReaderError(reader, kDiamondInvalidFile);
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}
