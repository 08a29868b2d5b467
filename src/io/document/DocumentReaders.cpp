// Document readers, header writers and the document encoders.
#include "io/document/DocumentReaders.h"

#include <memory>   // std::shared_ptr
#include <mutex>    // std::lock_guard

#include <fmt/format.h>  // documentStructureError

#include "io/document/BoundedJsonParser.h"  // parseBoundedJson, parseBoundedUbjson
#include "io/document/DocumentSectionStream.h"  // DocumentSectionStream
#include "scene/JsonEncoding.h"             // dumpJson, jsonIntegerToInt64
#include "io/document/StructureJson.h"      // LoadDocumentCommand, StructureJsonWriter
#include "io/import/driver/FileImporter.h"          // setDocumentReaderMakers
#include "scene/Structure.h"                // createStructure
#include "scene/StructureList.h"            // StructureList
#include "base/ProgramVersion.h"        // kVersionString

using nlohmann::json;

namespace {

// No default view, no default lights: the document carries its own.
constexpr StructureCreationFlags kDocumentStructureFlags = StructureCreationFlags::NoDefaults;

// Loads one structure object (number `index` of the document, from 0) into a new structure
// appended to `made`; each part whose values were brought into range becomes one warning of
// `reader`. Null on success, else what could not be read, in a user's words.
const char* loadStructure(const json& object, const StreamedSections* streamed, StructureList& target,
    std::vector<StructurePtr>& made, FormatReader& reader, std::size_t index)
{
    if (!object.is_object())
        return kNotAStructureRecord;
    // The new structure takes its creation record from the target list, yet nothing is appended to
    // that list here: the result goes to `made` alone.
    Structure* structure = createStructure(target.creationRecord, std::string_view(), kDocumentStructureFlags);
    if (structure == nullptr)
        return "structure";
    // Owned by `made` before loading starts, so the early return below leaks nothing: a
    // half-filled structure goes away together with the vector.
    made.emplace_back(structure);
    LoadDocumentCommand load(&object);
    // Arrays taken out during decoding are absent from `object`, so the command must get them
    // here. Null when the root was decoded elsewhere and still holds its arrays itself.
    load.streamed = streamed;
    if (!load.execute(*structure))
        return load.failedPart != nullptr ? load.failedPart : "structure";
    // Reached only after a successful load, so a structure that fails adds an error but none of
    // its range warnings.
    for (const char* part : load.partsBroughtIntoRange)
        reader.addWarning(documentStructureWarning(index, part));
    return nullptr;
}

// The whole stream in one read when its size is known (a file), which spares the copies of
// growing the string as it fills.
std::string readAllBytes(std::istream& in)
{
    // The size is measured from the current position, not from the beginning: a stream of 10 bytes
    // standing at 3 yields 7. A position of -1 means the stream cannot be positioned, and the
    // generic read below takes over.
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        in.seekg(start);
        // `in` is tested as well because the seek back to `start` may have failed, which would
        // leave the read at the wrong place.
        if (end != std::istream::pos_type(-1) && end >= start && in) {
            std::string bytes(static_cast<std::size_t>(end - start), '\0');
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // A read may deliver fewer bytes than the positions suggest, for instance where a
            // text-mode stream translates line ends. Without the cut, the zero bytes left over
            // would follow the value, and the strict parsers refuse anything but white space or
            // no-ops there.
            bytes.resize(static_cast<std::size_t>(in.gcount()));
            return bytes;
        }
    }
    // A failed seek leaves the fail bit set, and every read after it would then deliver nothing.
    in.clear();
    return readWholeStream(in);
}

// The "file" object is optional, and so is each of its members: one that is missing or of the
// wrong kind leaves the target's present value as it is.
void readFileObject(const json& root, StructureList& target)
{
    auto file = root.find("file");
    if (file == root.end() || !file->is_object())
        return;
    // One hold covers all four fields, so that no other holder of the mutex sees a mixture of old
    // and new values.
    std::lock_guard guard(target.listMutex);
    auto text = [&](const char* key, std::string& out) {
        auto it = file->find(key);
        if (it != file->end() && it->is_string())
            out = it->get<std::string>();
    };
    text("uuid", target.uuid);
    text("created", target.created);
    text("lastSaved", target.lastSaved);
    // Any non-negative integer counts: the UBJSON writer stores small unsigned values with the
    // signed markers, so accepting only the unsigned kind would lose the revision of the
    // program's own files.
    std::int64_t revision = 0;
    if (auto it = file->find("revision"); it != file->end() && jsonIntegerToInt64(*it, revision) && revision >= 0)
        target.revision = it->is_number_unsigned() ? it->get<std::uint64_t>() : static_cast<std::uint64_t>(revision);
}

}  // namespace

ImportResult DocumentReader::read(std::istream& in, StructureList& target, const std::filesystem::path&,
    const ReaderOptionMap&)
{
    // A reader object can be used again; messages of an earlier read must not show up in this one.
    clearMessages();
    std::string bytes = readAllBytes(in);
    json root;
    // Must outlive readRoot(): the loading commands receive pointers to the sections it holds.
    DocumentSectionStream streamed;
    const bool decoded = decode(bytes, root, &streamed);
    // Swapping with an empty temporary gives the buffer back at once, where clear() would keep its
    // capacity.
    std::string().swap(bytes);  // not needed while the structures are made
    if (!decoded)
        return appendReaderError(*this, decodeError());
    return readRoot(root, target, &streamed);
}

ImportResult DocumentReader::readRoot(const json& root, StructureList& target) { return readRoot(root, target, nullptr); }

// Two layouts are accepted: a root with a "structures" list, or a root that is itself one
// structure object. The presence of the key decides, so a "structures" value of another kind is an
// error and not a single structure.
ImportResult DocumentReader::readRoot(const json& root, StructureList& target, const DocumentSectionStream* streamed)
{
    // A root that is no object is no document (nor a copied structure).
    if (!root.is_object())
        return appendReaderError(*this, kDocumentRootError);
    // Collected apart from the target, so one unreadable structure refuses the whole document and
    // those already made are destroyed on return.
    std::vector<StructurePtr> made;
    auto structures = root.find("structures");
    if (structures != root.end()) {
        if (!structures->is_array())
            return appendReaderError(*this, kDocumentListError);
        // Counts as the decoder numbers the owners, which is what pairs each object with its own
        // streamed sections.
        std::int64_t owner = 0;
        for (const json& object : *structures) {
            const std::int64_t index = owner++;
            if (const char* failed = loadStructure(object, streamed != nullptr ? streamed->sectionsOf(index) : nullptr,
                                                   target, made, *this, static_cast<std::size_t>(index)))
                return appendReaderError(*this, documentStructureError(static_cast<std::size_t>(index), failed));  // `made` destroys them
        }
        // An index outside the list is ignored, not refused: with 2 structures, 0 and 1 are taken
        // while 2 or -1 leave `activeIndex` unchanged. The sign is tested before the cast, since
        // -1 would turn into a huge unsigned number.
        std::int64_t index = 0;
        if (auto active = root.find("activeStructure");
            active != root.end() && jsonIntegerToInt64(*active, index) && index >= 0
            && static_cast<std::uint64_t>(index) < structures->size()) {
            std::lock_guard guard(target.listMutex);
            target.activeIndex = static_cast<std::uint64_t>(index);
        }
    } else if (const char* failed = loadStructure(root, streamed != nullptr ? streamed->sectionsOf(-1) : nullptr,
                                                  target, made, *this, 0)) {
        return appendReaderError(*this, documentStructureError(0, failed));
    }
    // Comes after the last error return, so a refused document leaves the target's identity and
    // revision alone.
    readFileObject(root, target);
    // A document holds the finished structure: every default step it covers is skipped.
    using enum ImportFlag;
    for (const ImportFlag flag : {DisplacementsChecked, LabelsFinal, Bonds, BondNames, UnitCellObjects,
             AsymmetricUnitAtoms, UnitCell, SpaceGroup, Background, View, ReferenceAxes, Unassigned25,
             DisplayedAtomsChosen, StructureName, Remarks})
        setFlag(flag);
    return ImportResult::success(std::move(made));
}

bool QvnReader::decode(std::string_view bytes, json& root, JsonArrayDiversion* diversion)
{
    return parseBoundedUbjson(bytes, root, diversion);
}
const char* QvnReader::decodeError() const
{
    return "Syntax error while parsing the Quorvin file. The UBJSON format appears to be invalid.";
}

bool JqvnReader::decode(std::string_view bytes, json& root, JsonArrayDiversion* diversion)
{
    return parseBoundedJson(bytes, root, diversion);
}
const char* JqvnReader::decodeError() const
{
    return "Syntax error while parsing the Quorvin file. The JSON format appears to be invalid.";
}

std::string documentStructureError(std::size_t index, const char* part)
{
    // The null test must come first, as a string_view cannot be made from null. The comparison is
    // by text, not by address, so a marker from another translation unit matches too.
    if (part == nullptr || std::string_view(part) == kNotAStructureRecord)
        return fmt::format("Structure {:d} of the Quorvin file is damaged: the file holds no structure data in "
                           "its place.", index + 1);
    // Users count from 1: index 0 is reported as structure 1.
    return fmt::format("Structure {:d} of the Quorvin file is damaged: a value in its {:s} is missing, of the "
                       "wrong kind or out of range.", index + 1, part);
}

std::string documentStructureWarning(std::size_t index, const char* part)
{
    return fmt::format("Structure {:d} of the Quorvin file holds a value in its {:s} beyond what can be shown: it "
                       "was brought into range.", index + 1, part);
}

void registerDocumentReaders()
{
    DocumentReaderMakers makers;
    // Each call makes a fresh reader, so messages are not shared between imports. The return type
    // is spelled out to hand over the base class pointer.
    makers.binary = [] { return std::unique_ptr<FormatReader>(std::make_unique<QvnReader>()); };
    makers.text = [] { return std::unique_ptr<FormatReader>(std::make_unique<JqvnReader>()); };
    setDocumentReaderMakers(makers);
}

void writeFileHeader(json& object)
{
    object["Quorvin"] = {{"format", "1.0"}, {"program", "Quorvin"}, {"version", std::string(kVersionString)}};
}

void writeDocumentHeader(const StructureList& list, json& object)
{
    // The locked pointer keeps the active structure alive while it is compared with the entries
    // below.
    const std::shared_ptr<Structure> active = list.getActiveStructure().lock();
    const std::size_t count = list.structureCount();
    if (count > 1 && active != nullptr) {
        // Starts at 1 because a first structure that is active is expressed by leaving the key
        // out. With the third of three active, the loop stores 2.
        for (std::size_t i = 1; i < count; ++i) {
            if (list.getStructureAt(i).lock() == active) {
                object["activeStructure"] = static_cast<std::int64_t>(i);
                break;
            }
        }
    }
    writeFileHeader(object);
    // Taken only now, so the mutex is not held here during the list calls above; it covers the
    // copying of the four fields.
    std::lock_guard guard(list.listMutex);
    object["file"] = {{"uuid", list.uuid}, {"revision", list.revision}, {"created", list.created},
        {"lastSaved", list.lastSaved}};
}

json documentToJson(StructureList& list)
{
    json root = json::object();
    writeDocumentHeader(list, root);
    json structures = json::array();
    for (std::size_t i = 0, n = list.structureCount(); i < n; ++i) {
        std::shared_ptr<Structure> structure = list.getStructureAt(i).lock();
        // An entry whose structure is already gone is skipped; the others stay alive through the
        // locked pointer until they are written.
        if (structure == nullptr)
            continue;
        json object = json::object();
        [[maybe_unused]] const bool written = StructureJsonWriter(&object).execute(*structure);  // always true
        structures.push_back(std::move(object));
    }
    // Set even when the list is empty: without this key readRoot() would take the root itself for
    // a structure.
    root["structures"] = std::move(structures);
    return root;
}

std::string encodeQvn(const json& document)
{
    std::string bytes;
    // The adapter appends straight to the string, which spares the byte vector that the plain
    // overload returns and a copy out of it.
    json::to_ubjson(document, nlohmann::detail::output_adapter<char>(bytes));
    return bytes;
}

std::string encodeJqvn(const json& document) { return dumpJson(document, 2); }
