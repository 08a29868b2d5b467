// The Diamond reader: recognition of the two formats, the block structure of Diamond documents,
// and the text and colour conversions shared by the Diamond parsers and scene builders.
//
// Index: text and colour · DiamondReader::parse · parseDiamondDocument.
#include "io/import/diamond/DiamondReader.h"

#include <cstring>   // std::memcmp
#include <memory>    // std::unique_ptr
#include <mutex>     // std::lock_guard
#include <optional>  // block records
#include <vector>    // structures, bits

#include "crystal/FillCellRangeCommand.h"  // FillCellRangeCommand
#include "crystal/ResetViewCommand.h"      // ResetViewCommand
#include "io/import/diamond/DiamondSceneBuilder.h" // buildSceneFromDiamondDocument
#include "io/import/diamond/Dsf2Parser.h"          // readDiamondDataRecord, parseDsf2, messages
#include "scene/camera/CameraEntity.h"     // getActiveCamera
#include "scene/Structure.h"               // createStructure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/StructureList.h"           // StructureList

// =====================================================================================================
// Text and colour
// =====================================================================================================

namespace {

// Code points of the bytes 0x80 … 0x9F; the unassigned five keep their own number.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Turns each input byte into one to three UTF-8 bytes, since the largest code point in the table
// is 0x2122. For example 0x41 stays as it is, 0xE9 becomes C3 A9, and 0x80 maps to 0x20AC and
// becomes E2 82 AC. A NUL passes through, so a caller that wants the text before the terminator
// must cut it first, as sceneBlock does.
std::string windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and spoil the comparison and
        // the table index.
        const unsigned byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            out.push_back(ch);
            continue;
        }
        // From 0xA0 on, the Windows-1252 byte value is also the Unicode code point, so only 0x80
        // to 0x9F need the table.
        const unsigned cp = byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Red sits in the lowest byte, so 0x000080FF gives 1.0, about 0.502 and 0.0. The top byte is not
// used as opacity; alpha comes only from the parameter.
std::array<float, 4> diamondColorToRgba(std::uint32_t color, bool dark, float alpha)
{
    // The all-ones value stands for the default colour, black when dark is set and white
    // otherwise. An explicit white such as 0x00FFFFFF does not match and stays white in both
    // cases.
    if (color == 0xFFFFFFFFu) {
        const float v = dark ? 0.0f : 1.0f;
        return {v, v, v, alpha};
    }
    return {static_cast<float>(color & 0xFFu) / 255.0f, static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
        static_cast<float>((color >> 16) & 0xFFu) / 255.0f, alpha};
}

// =====================================================================================================
// DiamondReader::parse
// =====================================================================================================

namespace {

// Contains a 0x1A and a closing 0x00 that are part of the match, hence memcmp over the full length
// rather than a string comparison.
constexpr char kDocumentSignature[20] = {'D', 'i', 'a', 'm', 'o', 'n', 'd', ' ', '3', ' ', 'D', 'o', 'c', 'u', 'm',
    'e', 'n', 't', 0x1A, 0x00};
constexpr char kDsf2Signature[6] = {'D', 'S', 'F', '2', 0x1A, 0x00};
constexpr std::uint32_t kDsf2Magic = 0x3C810F8Au;

using Bytes = std::span<const std::uint8_t>;

// Reads a little-endian value byte by byte, so neither alignment nor host byte order matters: 8A
// 0F 81 3C gives 0x3C810F8A. A read that does not fit yields 0, which lets callers test a field
// before they test the size of the record.
std::uint32_t u32At(Bytes r, std::uint64_t offset)
{
    // The offset is compared first because the subtraction is unsigned and would wrap for an
    // offset past the end.
    if (offset > r.size() || r.size() - offset < 4)
        return 0;
    const std::uint8_t* p = r.data() + offset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// Accepts a file only when its signature fits the kind this reader was made for, then hands over
// the bytes behind the file header. The spans point into buffer, which therefore has to live until
// the chosen parser returns.
ImportResult DiamondReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string buffer = readWholeStream(in);
    const Bytes bytes(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size());
    // At least 28 bytes are required so that subspan(28) is valid; it may be empty. The 8 bytes
    // between the signature and the first record are skipped unchecked.
    if (kind_ == DiamondFileKind::Document && bytes.size() > 27
        && std::memcmp(buffer.data(), kDocumentSignature, 20) == 0) {
        return parseDiamondDocument(*this, target, bytes.subspan(28));
    }
    if (kind_ == DiamondFileKind::Dsf2 && bytes.size() > 11 && std::memcmp(buffer.data(), kDsf2Signature, 6) == 0
        && u32At(bytes, 8) == kDsf2Magic) {
        return parseDsf2(*this, target.creationRecord, bytes.subspan(12));
    }
    // Also the other kind's files, too short files and Diamond 1 structure files.
    return appendReaderError(*this, kDiamondInvalidFile);
}

// =====================================================================================================
// parseDiamondDocument
// =====================================================================================================

namespace {

// Header, data and scene blocks with another value are rejected, while a scene end with another
// value only leaves documentHeader as it was.
constexpr std::uint32_t kDocumentVersion = 0x300;
// More structures than any drawing holds; each costs a registry with its view and lights, so a
// small hostile file must not ask for millions.
constexpr std::uint64_t kMaxDocumentStructures = 10000;

// Walks the tagged records of one document. The header reserves one structure per data block; each
// data block is parsed into working_ and stored in records_; each scene block starts from a copy
// of its data block's record, gets its own structure when it ends, and is built by the scene end
// that follows. An object serves one run, because finish moves the structures out.
class DocumentParse {
public:
    DocumentParse(DiamondReader& reader, StructureList& target) : reader_(reader), target_(target) {}

    ImportResult run(Bytes bytes);

private:
    // End is the regular way out and leads to success; Invalid and Syntax select which of the two
    // error messages finish reports.
    enum class Outcome : std::uint8_t { Continue, End, Invalid, Syntax };

    Outcome controlRecord(Bytes r, std::uint64_t& size);
    Outcome header(Bytes r, std::uint64_t& size);
    Outcome dataBlock(Bytes r, std::uint64_t& size);
    Outcome sceneBlock(Bytes r, std::uint64_t& size);
    Outcome sceneEnd(Bytes r, std::uint64_t& size);
    bool buildUnshownBlock();
    ImportResult finish(Outcome outcome);
    Structure* newStructure();

    DiamondReader& reader_;
    StructureList& target_;
    ImportFlags flags_{};
    // The first entries, one per data block, share their index with records_, shown_ and built_.
    // Structures for scenes are appended behind them, so that correspondence must not be disturbed
    // before finish.
    std::vector<StructurePtr> structures_;
    std::vector<std::optional<DiamondSceneData>> records_;   // one per data block, once it ended
    std::vector<std::uint8_t> shown_;                        // one per data block: a scene used it
    std::vector<std::uint8_t> built_;                        // one per data block: built on its own
    // Receives the data records of the open block. After a scene block it has to stay untouched
    // until the scene end, which builds from it.
    DiamondSceneData working_;
    bool headerSeen_ = false;
    std::uint32_t activeBlock_ = 0;    // 1-based
    std::uint32_t activeScene_ = 0;
    // 0-based, and -1 before the first data block. It stays set after the block ends, because the
    // scene blocks that follow and buildUnshownBlock still refer to it.
    std::int64_t currentBlock_ = -1;
    bool currentBlockHadScene_ = false;
    std::uint32_t currentScene_ = 0;
    bool sceneStructurePending_ = false;   // a scene block ended and waits for its scene end
    const Structure* active_ = nullptr;
    int state_ = 0;                        // 0 outside blocks, 1 structure data, 2 scene
};

// Returns null at the limit or when creation fails; otherwise structures_ owns the result and the
// pointer is only borrowed.
Structure* DocumentParse::newStructure()
{
    if (structures_.size() >= kMaxDocumentStructures)
        return nullptr;
    Structure* raw = createStructure(target_.creationRecord, "", StructureCreationFlags::None);
    if (raw != nullptr)
        structures_.emplace_back(raw);
    return raw;
}

// The data block that ended last is built into the structure reserved for it when no scene showed it.
bool DocumentParse::buildUnshownBlock()
{
    if (currentBlock_ < 0 || currentBlockHadScene_)
        return true;
    // A block that was begun but never reached its end has no record, so its reserved structure is
    // left unbuilt without an error.
    const auto block = static_cast<std::size_t>(currentBlock_);
    if (shown_[block] != 0 || built_[block] != 0 || !records_[block].has_value())
        return true;
    built_[block] = 1;
    Structure& structure = *structures_[block];
    DiamondSceneData record = *records_[block];
    if (!buildSceneFromDiamondDocument(reader_, structure, record))
        return false;
    // Neither answer changes the scene the document showed: a cell that cannot be filled stays
    // empty, a structure without a camera keeps no view.
    FillCellRangeCommand fill;
    [[maybe_unused]] const bool filled = fill.execute(structure);
    ResetViewCommand reset;
    reset.camera = getActiveCamera(structure);
    [[maybe_unused]] const bool reset_ = reset.execute(structure);
    getSceneContext(structure).resetZoomPending = 1;
    return true;
}

DocumentParse::Outcome DocumentParse::header(Bytes r, std::uint64_t& size)
{
    // The length field does not count the 8 bytes of tag and length, so 26 means a record of 34
    // bytes. A second header is refused because the per-block vectors are sized only once.
    if (u32At(r, 4) != 26 || r.size() < 34 || u32At(r, 8) != kDocumentVersion || headerSeen_ || !structures_.empty())
        return Outcome::Invalid;
    headerSeen_ = true;
    const std::uint64_t n = u32At(r, 12);
    if (n == 0)
        return Outcome::End;
    // Every data block needs its 16-byte block record after the header.
    if (n > (r.size() - 34) / 16 || n > kMaxDocumentStructures)
        return Outcome::Invalid;
    for (std::uint64_t i = 0; i < n; ++i)
        if (newStructure() == nullptr)
            return Outcome::Invalid;
    records_.resize(n);
    shown_.assign(n, 0);
    built_.assign(n, 0);
    activeBlock_ = u32At(r, 26);
    activeScene_ = u32At(r, 30);
    size = 34;
    return Outcome::Continue;
}

// Opens a data block, whose 1-based number must lie within the count from the header.
DocumentParse::Outcome DocumentParse::dataBlock(Bytes r, std::uint64_t& size)
{
    const std::uint64_t index = u32At(r, 12);
    if (u32At(r, 4) != 8 || r.size() < 16 || u32At(r, 8) != kDocumentVersion || index < 1 || index > records_.size())
        return Outcome::Invalid;
    // Must come before currentBlock_ changes, since it builds the block that is about to be left;
    // finish does the same for the last one.
    if (!buildUnshownBlock())
        return Outcome::Invalid;
    working_ = DiamondSceneData{};
    currentBlock_ = static_cast<std::int64_t>(index - 1);
    currentBlockHadScene_ = false;
    state_ = 1;
    size = 16;
    return Outcome::Continue;
}

DocumentParse::Outcome DocumentParse::sceneBlock(Bytes r, std::uint64_t& size)
{
    // Held in 64 bits so that the sums with 8 and 16 below cannot wrap for a large 32-bit length.
    const std::uint64_t length = u32At(r, 4);
    if (length < 16 || 8 + length > r.size() || u32At(r, 8) != kDocumentVersion || currentBlock_ < 0
        || !records_[static_cast<std::size_t>(currentBlock_)].has_value())
        return Outcome::Invalid;
    // A copy, so that several scenes of one data block each start from the same data and the
    // records of one scene do not reach the next.
    working_ = *records_[static_cast<std::size_t>(currentBlock_)];
    currentScene_ = u32At(r, 12) - 1;
    currentBlockHadScene_ = true;
    const std::uint64_t textLength = u32At(r, 20);
    // The text starts at offset 24. Because length is at least 16, this test also guarantees that
    // 24 + textLength stays inside r. Without a usable text the title of the data block remains.
    if (textLength != 0 && textLength + length + 16 <= r.size()) {
        const std::string_view text(reinterpret_cast<const char*>(r.data() + 24), static_cast<std::size_t>(textLength));
        working_.title = windows1252ToUtf8(text.substr(0, text.find('\0')));
    }
    state_ = 2;
    size = 8 + length;
    return Outcome::Continue;
}

// Builds the scene gathered in working_ into the structure that run appended when the scene block
// ended.
DocumentParse::Outcome DocumentParse::sceneEnd(Bytes r, std::uint64_t& size)
{
    const std::uint64_t length = u32At(r, 4);
    if (length == 54 && r.size() >= 62 && u32At(r, 8) == kDocumentVersion) {
        // Both sides have 1 subtracted as unsigned values, so a number of 0 wraps the same way on
        // each and still compares equal.
        if (u32At(r, 12) - 1 != currentScene_)
            return Outcome::Invalid;
        std::memcpy(working_.documentHeader.data(), r.data() + 8, 54);
        working_.documentHeaderSeen = true;
    }
    // The scene's structure is the one its block's end created; a scene end without one names
    // nothing to build.
    if (!sceneStructurePending_)
        return Outcome::Invalid;
    sceneStructurePending_ = false;
    Structure& structure = *structures_.back();
    if (!buildSceneFromDiamondDocument(reader_, structure, working_))
        return Outcome::Invalid;
    // Offset 4 here is offset 12 of the record, because the copy starts 8 bytes in. It is compared
    // with activeScene_ as stored, while the 0-based currentBlock_ needs 1 added: index 1 is block
    // 2.
    const std::uint32_t sceneNumber = diamondField<std::uint32_t>(working_.documentHeader, 4);
    if (static_cast<std::uint64_t>(currentBlock_) + 1 == activeBlock_ && sceneNumber == activeScene_)
        active_ = &structure;
    size = 8 + length;
    return Outcome::Continue;
}

DocumentParse::Outcome DocumentParse::controlRecord(Bytes r, std::uint64_t& size)
{
    switch (u32At(r, 0)) {
    case 0x2F3: return header(r, size);
    case 0x2F0: return dataBlock(r, size);
    case 0x2F1: return sceneBlock(r, size);
    case 0x2F2: return sceneEnd(r, size);
    default: return Outcome::Syntax;
    }
}

ImportResult DocumentParse::run(Bytes bytes)
{
    std::uint64_t at = 0;
    // at never passes the end, because a size larger than the rest is refused below, so the
    // unsigned difference cannot wrap. Fewer than 8 remaining bytes end the document without an
    // error.
    while (bytes.size() - at >= 8) {
        const Bytes r = bytes.subspan(static_cast<std::size_t>(at));
        const std::uint32_t tag = u32At(r, 0);
        // A zero tag closes the open block. Outside a block, or directly after a closing one, it
        // ends the document.
        if (tag == 0) {
            if (state_ == 0)
                return finish(Outcome::End);
            if (state_ == 1) {
                records_[static_cast<std::size_t>(currentBlock_)] = std::move(working_);
                // The moved-from value is replaced so that working_ is in a known state again.
                working_ = DiamondSceneData{};
            } else {
                if (newStructure() == nullptr)
                    return finish(Outcome::Invalid);
                shown_[static_cast<std::size_t>(currentBlock_)] = 1;
                sceneStructurePending_ = true;
            }
            state_ = 0;
            at += 8;
            if (bytes.size() - at < 8 || u32At(bytes, at) == 0)
                return finish(Outcome::End);
            continue;
        }
        if (tag < 0x100 || tag > 0x2F3)
            return finish(Outcome::Syntax);
        std::uint64_t size = 0;
        // Tags 0x2F0 to 0x2F3 are control records and are valid only between blocks; 0x100 to
        // 0x2EF are data records and are valid only inside one.
        if (tag >= 0x2F0) {
            if (state_ != 0)
                return finish(Outcome::Invalid);
            const Outcome outcome = controlRecord(r, size);
            if (outcome != Outcome::Continue)
                return finish(outcome);
        } else {
            if (state_ == 0)
                return finish(Outcome::Syntax);
            const DiamondRecordStep step = readDiamondDataRecord(r, working_, flags_, DiamondFileKind::Document);
            if (!step.ok)
                return finish(Outcome::Syntax);
            size = step.size;
        }
        if (size > r.size())
            return finish(Outcome::Syntax);
        at += size;
    }
    return finish(Outcome::End);
}

// Single exit of run: passes on the collected flags, even when an error follows, then reports the
// error or returns the structures.
ImportResult DocumentParse::finish(Outcome outcome)
{
    for (std::size_t i = 0; i < flags_.size(); ++i)
        if (flags_[i] != 0)
            reader_.setFlag(i);
    if (outcome == Outcome::Syntax)
        return appendReaderError(reader_, kDiamondSyntaxError);
    // The last data block has no successor to trigger its build, so it is built here.
    if (outcome == Outcome::Invalid || !buildUnshownBlock())
        return appendReaderError(reader_, kDiamondInvalidFile);

    // The structures reserved for data blocks that scenes showed go; the scenes' structures stay.
    std::vector<StructurePtr> kept;
    kept.reserve(structures_.size());
    // With two data blocks, the first shown by two scenes and the second by none, the four
    // structures shrink to three: block 2, then the two scenes. An active second scene therefore
    // gets index 2.
    for (std::size_t i = 0; i < structures_.size(); ++i)
        if (i >= shown_.size() || shown_[i] == 0)
            kept.push_back(std::move(structures_[i]));
    structures_.clear();
    // The index is looked up only now, because dropping entries shifts the positions; the address
    // stays valid as only the owning pointers move. Without a matching scene, activeIndex keeps
    // its value.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (active_ != nullptr && kept[i].get() == active_) {
            std::lock_guard hold(target_.listMutex);
            target_.activeIndex = i;
        }
    return ImportResult::success(std::move(kept));
}

}  // namespace

ImportResult parseDiamondDocument(DiamondReader& reader, StructureList& target, Bytes bytes)
{
    DocumentParse parse(reader, target);
    return parse.run(bytes);
}
