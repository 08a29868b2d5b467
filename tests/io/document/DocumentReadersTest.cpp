// Document readers: root rules, both encodings, header fields, hostile input.
#include "io/document/DocumentReaders.h"

#include <chrono>
#include <cmath>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "io/document/BoundedJsonParser.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/JsonEncoding.h"

using nlohmann::json;

namespace {

// The syntax messages are spelled out here, so a changed wording in the readers fails these tests.
const char* kJsonError = "Syntax error while parsing the Quorvin file. The JSON format appears to be invalid.";
const char* kUbjsonError = "Syntax error while parsing the Quorvin file. The UBJSON format appears to be invalid.";
// A bare member without enclosing braces, to be joined with others inside an object.
const char* kCubicCellMember = R"("unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 221})";

// Copies of what the tests compare, so they outlast the reader and its result. Only the first
// error is kept, while all warnings are.
struct ReadOutcome
{
    bool ok = false;
    std::size_t structures = 0;
    std::string error;
    std::vector<std::string> warnings;
};

// Success means that the result is present, not that it holds anything: a document with an empty
// "structures" array is ok with a count of 0. The caller passes the list because the reader writes
// header fields such as the revision and the active index into it.
ReadOutcome readWith(DocumentReader& reader, const std::string& bytes, StructureList& list)
{
    std::istringstream in(bytes);
    ImportResult result = reader.read(in, list, "doc", {});
    ReadOutcome out;
    out.ok = result.present();
    out.structures = result.structures().size();
    if (!reader.errors().empty())
        out.error = reader.errors().front();
    out.warnings = reader.warnings();
    return out;
}

// Each call makes its own reader, so errors and warnings of an earlier read cannot show up in a
// later one.
ReadOutcome readJqvn(const std::string& text, StructureList& list)
{
    JqvnReader reader;
    return readWith(reader, text, list);
}

ReadOutcome readQvn(const std::string& bytes, StructureList& list)
{
    QvnReader reader;
    return readWith(reader, bytes, list);
}

// With the library's default settings, arrays and objects are written with end markers and without
// counts or a common element type.
std::string ubjson(const json& value)
{
    std::string bytes;
    json::to_ubjson(value, nlohmann::detail::output_adapter<char>(bytes));
    return bytes;
}

// UBJSON of a JSON text, member for member: unlike a DOM, it keeps repeated member names.
class UbjsonOfText
{
public:
    std::string bytes;

    // Every scalar goes through the library's own writer, so numbers get the same markers as in a
    // document written from a DOM.
    bool null() { return put(json(nullptr)); }
    bool boolean(bool v) { return put(json(v)); }
    bool number_integer(json::number_integer_t v) { return put(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
    bool string(json::string_t& v) { return put(json(v)); }
    // JSON text has no binary values. Returning false from a callback stops the parse.
    bool binary(json::binary_t&) { return false; }
    // The element count is ignored: the container is closed by its end marker, so members can be
    // appended as they arrive.
    bool start_object(std::size_t) { return mark('{'); }
    // The name "tag" as a value is S, i, the length byte 3 and the letters; as a member name it
    // starts at the i. Nothing here checks whether the name came before, which is how duplicates
    // survive.
    bool key(json::string_t& k)
    {
        bytes += ubjson(json(k)).substr(1);  // a name is a string without its "S" marker
        return true;
    }
    bool end_object() { return mark('}'); }
    bool start_array(std::size_t) { return mark('['); }
    bool end_array() { return mark(']'); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool put(const json& value)
    {
        bytes += ubjson(value);
        return true;
    }
    bool mark(char c)
    {
        bytes += c;
        return true;
    }
};

// The last two arguments make the parser refuse anything after the value and refuse comments. A
// failed parse is reported with the text, but the function still returns the bytes gathered so
// far.
std::string ubjsonOfText(const std::string& text)
{
    UbjsonOfText out;
    EXPECT_TRUE(json::sax_parse(text, &out, json::input_format_t::json, true, false)) << text;
    return out.bytes;
}

// What a read leaves: its outcome, and each structure's atom and bond counts and written text.
struct Loaded
{
    bool ok = false;
    std::string error;
    // The entries at one index of atoms, bonds and written belong to the same structure, and all
    // three stay empty when the load fails.
    std::vector<std::size_t> atoms, bonds;
    std::vector<std::string> written;
};

Loaded loadedFrom(DocumentReader& reader, ImportResult result)
{
    Loaded out;
    out.ok = result.present();
    if (!reader.errors().empty())
        out.error = reader.errors().front();
    for (auto& structure : result.structures()) {
        // The counts below come from the entity lists, so these are refreshed before they are
        // read.
        refreshLists(*structure);
        out.atoms.push_back(structure->entityLists.copyOf(&EntityLists::allAtoms).size());
        out.bonds.push_back(structure->entityLists.copyOf(&EntityLists::allBonds).size());
        // No case gives a creation time: each read stamps its own.
        out.written.push_back(dumpJson(writeObjectForComparison(*structure)));
    }
    return out;
}

// The list and the stream end with this call; Loaded holds only counts and text, so nothing in it
// refers back to them.
Loaded streamedLoad(DocumentReader& reader, const std::string& bytes)
{
    StructureList list;
    std::istringstream in(bytes);
    return loadedFrom(reader, reader.read(in, list, "doc", {}));
}

// The same document read from its whole DOM, as pasted text is.
Loaded wholeLoad(const std::string& text)
{
    StructureList list;
    JqvnReader reader;
    // Exceptions are switched off, so bad text gives a discarded value that the next line reports.
    // For a repeated member name the DOM keeps the last value, and this sets what the streamed
    // reads are measured against.
    const json root = json::parse(text, nullptr, false);
    EXPECT_FALSE(root.is_discarded()) << text;
    return loadedFrom(reader, reader.readRoot(root, list));
}

}  // namespace

TEST(DocumentReaders, RootTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::size_t structures;
        const char* error;
    };
    // One damaged structure fails the whole read, so the count is 0 even where the first structure
    // was good. An object without "structures" is itself read as a single structure, and its
    // "activeStructure" of 4 does no harm. A byte order mark before the text is accepted, while a
    // comment after it is a syntax error.
    const Case cases[] = {
        {R"({"structures": []})", true, 0, ""},
        {R"({"structures": [{}]})", true, 1, ""},
        {R"({"structures": [{}, 5]})", false, 0, "Structure 2 of the Quorvin file is damaged: the file holds no structure data in its place."},
        {R"({"structures": [{"bonds": [{"atoms": [0, 1]}]}]})", false, 0,
         "Structure 1 of the Quorvin file is damaged: a value in its bonds is missing, of the wrong kind or out of range."},
        {R"({"structures": {}})", false, 0, kDocumentListError},
        {R"({"scene": {"tag": "copied"}, "activeStructure": 4})", true, 1, ""},
        {"42", false, 0, kDocumentRootError},
        {"[]", false, 0, kDocumentRootError},
        {R"("x")", false, 0, kDocumentRootError},
        {"", false, 0, kJsonError},
        {R"({"structures": []} // comment)", false, 0, kJsonError},
        {"\xEF\xBB\xBF{\"structures\": []}", true, 0, ""},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh list, so no header field carries over from the one before.
        StructureList list;
        const ReadOutcome out = readJqvn(c.text, list);
        EXPECT_EQ(out.ok, c.ok) << c.text;
        EXPECT_EQ(out.structures, c.structures) << c.text;
        EXPECT_EQ(out.error, c.error) << c.text;
    }
}

TEST(DocumentReaders, EmptyStructureIsNumberedByTheDocument)
{
    StructureList list;
    std::istringstream in(R"({"structures": [{}]})");
    // The reader is used directly, not through readWith(), because the test needs the structure
    // itself and the reader's flags.
    JqvnReader reader;
    ImportResult result = reader.read(in, list, "doc", {});
    ASSERT_TRUE(result.present());
    ASSERT_EQ(result.structures().size(), 1u);
    Structure& s = *result.structures()[0];
    // Numbers count from 1, unlike the indices used for the active structure.
    EXPECT_EQ(getSceneContext(s).number, 1u);
    EXPECT_TRUE(s.entityLists.copyOf(&EntityLists::allCameras).empty());  // no default view
    EXPECT_EQ(reader.flags()[0], 1);
    EXPECT_EQ(reader.flags()[9], 1);
    EXPECT_EQ(reader.flags()[6], 0);
}

TEST(DocumentReaders, ActiveStructureIndex)
{
    struct Case
    {
        const char* value;
        std::uint64_t expected;
    };
    // The document holds two structures, so only 0 and 1 are valid, and 7 stands for an index left
    // untouched. 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1 and pass for a
    // valid index. A bad value is ignored and does not fail the read.
    const Case cases[] = {{"1", 1}, {"-1", 7}, {"2", 7}, {"1.5", 7}, {"\"1\"", 7}, {"4294967297", 7}};
    for (const Case& c : cases) {
        StructureList list;
        list.activeIndex = 7;
        const std::string text = std::string(R"({"structures": [{}, {}], "activeStructure": )") + c.value + "}";
        EXPECT_TRUE(readJqvn(text, list).ok) << c.value;
        EXPECT_EQ(list.activeIndex, c.expected) << c.value;
    }
}

TEST(DocumentReaders, FileObjectFields)
{
    // The same list goes through three reads, so a field that a document gives wrongly must show
    // the value from before.
    StructureList list;
    list.uuid = "keep";
    // The uuid is a number and is passed over, yet the members beside it are still taken.
    ASSERT_TRUE(readJqvn(R"({"structures": [], "file": {"uuid": 12, "revision": 3, "created": "c", "lastSaved": "l"}})",
        list).ok);
    EXPECT_EQ(list.uuid, "keep");
    EXPECT_EQ(list.revision, 3u);
    EXPECT_EQ(list.created, "c");
    EXPECT_EQ(list.lastSaved, "l");
    // A negative revision is refused instead of wrapping round to a huge unsigned number, so the 3
    // stays.
    ASSERT_TRUE(readJqvn(R"({"structures": [], "file": {"revision": -2}})", list).ok);
    EXPECT_EQ(list.revision, 3u);
    // A "file" member that is not an object does not fail the read.
    ASSERT_TRUE(readJqvn(R"({"structures": [], "file": 5})", list).ok);

    // The program's own UBJSON writer stores 3 with the int8 marker; the revision must survive.
    StructureList binary;
    const json document = json::parse(R"({"structures": [], "file": {"revision": 3}})");
    // Looks for the member name followed directly by the marker i and the byte 3. If the writer
    // chose another number form, the check below would no longer cover int8.
    ASSERT_NE(ubjson(document).find(std::string("revisioni\x03")), std::string::npos);
    ASSERT_TRUE(readQvn(ubjson(document), binary).ok);
    EXPECT_EQ(binary.revision, 3u);
}

TEST(DocumentReaders, UbjsonFraming)
{
    const std::string value = ubjson(json::parse(R"({"structures": []})"));
    StructureList list;
    // N is UBJSON's no-op byte, so padding on either side of the value is allowed; any other
    // trailing byte, like the x below, is an error.
    EXPECT_TRUE(readQvn("NN" + value + "NN", list).ok);
    const ReadOutcome trailing = readQvn(value + "x", list);
    EXPECT_FALSE(trailing.ok);
    EXPECT_EQ(trailing.error, kUbjsonError);
    EXPECT_EQ(readQvn("", list).error, kUbjsonError);
}

TEST(DocumentReaders, HostileUbjsonFailsQuickly)
{
    // An optimised array of nulls with a count of 2^62: no payload, so a naive reader would
    // build the nulls without consuming input.
    std::string huge = "[$Z#L";
    const std::uint64_t count = 1ull << 62;
    // Appends the count as eight bytes, highest first, as UBJSON stores a 64-bit integer: 2^62
    // gives the byte 0x40 and then seven zeros.
    for (int i = 7; i >= 0; --i)
        huge.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
    // Ten thousand arrays opened inside each other and never closed. A reader that called itself
    // once per level would go equally deep on the stack.
    const std::string deep(10000, '[');
    const std::string deepJson(10000, '[');
    for (const std::string* bytes : {static_cast<const std::string*>(&huge), &deep}) {
        // The time limit covers the whole read, because a correct error that arrives only after
        // building a huge array would still be a failure.
        const auto start = std::chrono::steady_clock::now();
        StructureList list;
        const ReadOutcome out = readQvn(*bytes, list);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, kUbjsonError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    StructureList list;
    // The same nesting as JSON text must end in the ordinary syntax error as well.
    EXPECT_EQ(readJqvn(deepJson, list).error, kJsonError);
    json out;
    // The count here is the largest signed 64-bit value, with no element type and no elements
    // following. The explicit length of 11 covers the three marker characters and the eight count
    // bytes.
    EXPECT_FALSE(parseBoundedUbjson(std::string("[#L\x7f\xff\xff\xff\xff\xff\xff\xff", 11), out));
    // On failure the output is left discarded, so a caller cannot take a partly built value for a
    // document.
    EXPECT_TRUE(out.is_discarded());
}

TEST(DocumentReaders, FixtureOpensInBothEncodings)
{
    StructureList textList;
    JqvnReader jqvn;
    std::istringstream text(readTestFile("nacl-fragment.jqvn"));
    ImportResult fromText = jqvn.read(text, textList, "nacl-fragment.jqvn", {});
    ASSERT_TRUE(fromText.present()) << (jqvn.errors().empty() ? "" : jqvn.errors()[0]);
    ASSERT_EQ(fromText.structures().size(), 2u);
    // The second structure is the active one, so this cannot be confused with an index that was
    // left at 0.
    EXPECT_EQ(textList.activeIndex, 1u);
    EXPECT_EQ(textList.revision, 3u);
    EXPECT_EQ(textList.uuid, "5f0c8a4e-3b1d-4c2a-9e7f-1a2b3c4d5e6f");

    StructureList binaryList;
    QvnReader qvn;
    std::istringstream binary(readTestFile("nacl-fragment.qvn"));
    ImportResult fromBinary = qvn.read(binary, binaryList, "nacl-fragment.qvn", {});
    ASSERT_TRUE(fromBinary.present());
    ASSERT_EQ(fromBinary.structures().size(), 2u);
    EXPECT_EQ(binaryList.revision, 3u);

    for (std::size_t i = 0; i < 2; ++i) {
        // The lists of both structures are refreshed before writing, so that the two are written
        // from the same state.
        refreshLists(*fromText.structures()[i]);
        refreshLists(*fromBinary.structures()[i]);
        // Comparing the written text covers whatever the writer puts out, without naming each
        // field here.
        EXPECT_EQ(dumpJson(writeObjectForComparison(*fromText.structures()[i], "2026-12-01")),
                  dumpJson(writeObjectForComparison(*fromBinary.structures()[i], "2026-12-01")));
    }
}

TEST(DocumentReaders, DocumentHeader)
{
    StructureList list;
    list.uuid = "u";
    list.revision = 4;
    json one = json::object();
    list.appendStructure(std::shared_ptr<Structure>(createStructure(list.creationRecord, "",
                                                                    StructureCreationFlags::NoDefaults)));
    ASSERT_TRUE(list.setActiveStructure(list.getStructureAt(0)));
    writeDocumentHeader(list, one);
    // With a single structure the index is left out; with three, further down, it is written,
    // counted from 0.
    EXPECT_FALSE(one.contains("activeStructure"));
    EXPECT_EQ(one["Quorvin"]["program"], "Quorvin");
    // Writing the header passes the revision on as it stands and does not raise it.
    EXPECT_EQ(one["file"]["revision"], 4u);
    list.appendStructure(std::shared_ptr<Structure>(createStructure(list.creationRecord, "",
                                                                    StructureCreationFlags::NoDefaults)));
    list.appendStructure(std::shared_ptr<Structure>(createStructure(list.creationRecord, "",
                                                                    StructureCreationFlags::NoDefaults)));
    // The last of three is made active, so the expected index 2 differs from the first
    // structure's.
    ASSERT_TRUE(list.setActiveStructure(list.getStructureAt(2)));
    json three = json::object();
    writeDocumentHeader(list, three);
    EXPECT_EQ(three["activeStructure"], 2);
    // Position 1 is directly after the opening brace. The capital Q sorts before the lower-case
    // letters that begin "file" and "activeStructure".
    EXPECT_EQ(dumpJson(three).find("\"Quorvin\""), 1u);  // byte-wise key order puts it first
}

// A document's "atoms" and "bonds" are taken element by element while it decodes; the result
// must be what reading the whole DOM gives, repeated member names and failures included.
TEST(DocumentReaders, StreamedSectionsReadAsTheWholeDocument)
{
    // The atom a has only the members it needs, while b and c add optional ones, so that the
    // comparison of written text also covers tags, notes and flags.
    const std::string a = R"({"type": 6, "xyz": [0, 0, 0]})";
    const std::string b = R"({"type": 8, "xyz": [1.2, 0, 0], "tag": "b", "note": "n", "selected": true})";
    const std::string c = R"({"type": 7, "xyz": [0, 1.3, 0], "hidden": true, "lighting": false})";
    const std::string abc = "[" + a + ", " + b + ", " + c + "]";
    // Held as a std::string so that it can be joined to string literals with + in the table.
    const std::string cell = kCubicCellMember;
    struct Case
    {
        std::string text;
        bool ok;
        // One count per structure, in document order; both are empty where the load must fail.
        std::vector<std::size_t> atoms, bonds;
    };
    // Order is the difficulty for streaming. Root atoms may already be taken when "structures"
    // appears and replaces them; bonds may come before the atoms they point to; and a bond to atom
    // 5 of 3 must not fail the load if a later "bonds" replaces its section. With space group 221,
    // which has 48 operations, symOp 47 is the last valid one and 48 fails. The bonds [0, 1] and
    // [1, 0] join the same pair, so the second is refused.
    const Case cases[] = {
        // A copied structure as the root object, and structures inside "structures".
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 1]}, {"atoms": [1, 2], "tag": "t", "hidden": true}]})",
            true, {3}, {2}},
        {R"({"structures": [{"atoms": [)" + a + R"(]}, {}, {"bonds": [{"atoms": [1, 0]}], "atoms": [)" + a + ", " + b
                + R"(]}], "activeStructure": 2})",
            true, {1, 0, 2}, {0, 0, 1}},
        {R"({"atoms": )" + abc + R"(, "structures": [{"atoms": [)" + a + "]}]}", true, {1}, {0}},
        {R"({"structures": [{"atoms": )" + abc + R"(}, {"atoms": [)" + a + R"(]}], "structures": [{"atoms": [)" + c
                + "]}]}",
            true, {1}, {0}},
        {R"({"atoms": []})", true, {0}, {0}},
        // A later member of the same name replaces an earlier one, array or not.
        {R"({"atoms": )" + abc + R"(, "atoms": [)" + c + "]}", true, {1}, {0}},
        {R"({"atoms": [)" + a + R"(], "atoms": 5})", false, {}, {}},
        {R"({"atoms": 5, "atoms": [)" + a + ", " + b + "]}", true, {2}, {0}},
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 1]}], "bonds": []})", true, {3}, {0}},
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 5]}], "bonds": [{"atoms": [0, 2]}]})", true, {3}, {1}},
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0], "tag": "x", "tag": "y", "xyz": [1, 1, 1]}]})", true, {1}, {0}},
        // An unusable element fails the load wherever it stands.
        {R"({"atoms": [)" + a + ", 5, " + b + "]}", false, {}, {}},
        {R"({"atoms": [)" + a + R"(, {"type": 6}, )" + b + "]}", false, {}, {}},
        {R"({"atoms": [)" + a + R"(, {"type": 6, "xyz": [0, 0, 0], "color": [1, 2]}]})", false, {}, {}},
        {R"({"structures": [{"atoms": [)" + a + R"(]}, {"atoms": [)" + a + ", [], " + b + "]}]}", false, {}, {}},
        {"{" + cell + R"(, "atoms": [{"type": 6, "abc": [0, 0, 0], "symOp": 47}, {"type": 6, "abc": [0.5, 0, 0], "symOp": 48}]})",
            false, {}, {}},
        {"{" + cell + R"(, "atoms": [{"type": 6, "abc": [0.5, 0.5, 0.5], "symOp": 47, "idAU": 3}]})", true, {1}, {0}},
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 1]}, {"atoms": [0]}]})", false, {}, {}},
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 1]}, 7, {"atoms": [1, 2]}]})", false, {}, {}},
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 1]}, {"atoms": [1, 0]}]})", false, {}, {}},
        {R"({"atoms": )" + abc + R"(, "bonds": [{"atoms": [0, 1], "colors": [[1, 2], [3, 4, 5, 6]]}]})", false, {}, {}},
        {R"({"bonds": [{"atoms": [0, 1]}]})", false, {}, {}},
        {R"({"structures": [[{"atoms": [)" + a + "]}]]}", false, {}, {}},
    };
    for (const Case& k : cases) {
        // The table is checked against the whole-DOM read, and the streamed reads against that, so
        // a wrong expectation shows up apart from a difference between the two ways of reading.
        const Loaded whole = wholeLoad(k.text);
        EXPECT_EQ(whole.ok, k.ok) << k.text;
        EXPECT_EQ(whole.atoms, k.atoms) << k.text;
        EXPECT_EQ(whole.bonds, k.bonds) << k.text;
        JqvnReader jqvn;
        QvnReader qvn;
        // The UBJSON comes from the text and not from the DOM, where repeated names would already
        // be merged and those cases would test nothing.
        for (const Loaded& streamed : {streamedLoad(jqvn, k.text), streamedLoad(qvn, ubjsonOfText(k.text))}) {
            EXPECT_EQ(streamed.ok, whole.ok) << k.text;
            // Even the message must agree, so a streamed failure has to name the same structure
            // and the same part.
            EXPECT_EQ(streamed.error, whole.error) << k.text;
            // Equal counts could hide a lost tag or colour; the written text would show it.
            EXPECT_EQ(streamed.written, whole.written) << k.text;
        }
    }
}

// A position or cell no structure holds is a damaged value, named by the part that holds it: a
// coordinate of 1e30, fractions a million cells out, a cell of 1e308 Å, of 1e-300 Å or of angles
// that enclose no volume; a space group or cell angles the atoms of the asymmetric unit cannot be
// placed by are named as such, not as the atoms. A radius or camera beyond what can be shown is
// brought into range with one warning naming its part, and a radius of −1 reads as 0 silently.
TEST(DocumentReaders, DamagedValuesNameTheirPart)
{
    // Both arguments are JSON text pasted in as it is. The remaining members hold ordinary values,
    // so a warning can come only from the one a case changes.
    const auto viewAt = [](const std::string& position, const std::string& ortho = "10") {
        return R"("views": [{"position": )" + position
               + R"(, "lookAt": [0, 0, 0], "originRot": [0, 0, 0], "rotation": [0, 0, 0, 1], "ortho": )" + ortho
               + "}]";
    };
    const std::string au = R"("auAtoms": [{"type": 8, "abc": [0, 0, 0]}])";
    // Ends in a comma and a space, so a case can put its atoms straight after it.
    const std::string cell = R"("unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 1}, )";
    // The asymmetric unit is included so that the cell is needed to place an atom; the error must
    // still name the cell's part and not the atoms.
    const auto cellOf = [&](const std::string& dimensions, const std::string& angles) {
        return R"("unitCell": {"dimensions": )" + dimensions + R"(, "angles": )" + angles + R"(, "spaceGroupID": 1}, )"
               + au;
    };
    struct Case
    {
        std::string structure;
        const char* part;     // nullptr: read
        const char* warned;   // the part of the one warning; nullptr: none
    };
    // Several cases sit at or near a limit. A coordinate of 1e6 is read, while 999999 cells of 4 Å
    // come to almost 4e6 Å and fail. A radius of 10000 passes without a word, and 2e4 is reduced.
    // Two atoms with too large a radius still give one warning. Three angles of 120 degrees add up
    // to 360, so the cell is flat and has no volume. Space group numbers end at 230, so 231 is the
    // first beyond them.
    const Case cases[] = {
        {R"("atoms": [{"type": 8, "xyz": [0, 0, 0], "radius": -1}])", nullptr, nullptr},
        {R"("atoms": [{"type": 8, "xyz": [0, 0, 0], "radius": 1e30}, {"type": 8, "xyz": [1, 0, 0], "radius": 2e4}])",
         nullptr, "atoms"},
        {R"("atoms": [{"type": 8, "xyz": [1e6, 0, 0], "radius": 10000}])", nullptr, nullptr},
        {cell + R"("auAtoms": [{"type": 8, "abc": [0, 0, 0], "radius": 1e30}])", nullptr,
         "atoms of the asymmetric unit"},
        {R"("atoms": [{"type": 8, "xyz": [1e30, 0, 0]}])", "atoms", nullptr},
        {cell + R"("atoms": [{"type": 8, "symOp": 0, "abc": [999999, 0, 0]}])", "atoms", nullptr},
        {viewAt("[0, 0, 20]"), nullptr, nullptr},
        {viewAt("[0, 0, 1e308]"), nullptr, "views"},
        {viewAt("[1e7, 0, 20]"), nullptr, "views"},
        {viewAt("[0, 0, 20]", "1e30"), nullptr, "views"},
        {cellOf("[1e308, 4, 4]", "[90, 90, 90]"), "cell lengths", nullptr},
        {cellOf("[1e-300, 1e-300, 1e-300]", "[90, 90, 90]"), "cell lengths", nullptr},
        {cellOf("[4, 4, 4]", "[90, 90]"), "cell angles", nullptr},
        {cellOf("[4, 4, 4]", "[0, 0, 0]"), "cell angles", nullptr},
        {cellOf("[4, 4, 4]", "[120, 120, 120]"), "cell angles", nullptr},
        {R"("unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90]}, )" + au, "space group", nullptr},
        {R"("unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 231}, )" + au,
         "space group", nullptr},
        {au, "unit cell", nullptr},
        {cell + R"("auAtoms": [{"type": 8, "abc": [1e30, 0, 0]}])", "atoms of the asymmetric unit", nullptr},
        {cell + R"("auAtoms": [{"type": 8, "abc": [999999, 0, 0]}])", "atoms of the asymmetric unit", nullptr},
    };
    for (const Case& c : cases) {
        StructureList list;
        const std::string text = "{\"structures\": [{" + c.structure + "}]}";
        const ReadOutcome out = readJqvn(text, list);
        EXPECT_EQ(out.ok, c.part == nullptr) << text;
        // Structures are counted from 1 in messages, so the only structure here is number 1.
        const std::string expected = c.part == nullptr ? std::string()
                                                       : std::string("Structure 1 of the Quorvin file is damaged: a "
                                                                     "value in its ") + c.part
                                                             + " is missing, of the wrong kind or out of range.";
        EXPECT_EQ(out.error, expected) << text;
        // The whole vector is compared, so a second warning for the same part fails the case just
        // as a missing one does.
        const std::vector<std::string> warnings =
            c.warned == nullptr ? std::vector<std::string>{}
                                : std::vector<std::string>{std::string("Structure 1 of the Quorvin file holds a value "
                                                                       "in its ") + c.warned
                                                           + " beyond what can be shown: it was brought into range."};
        EXPECT_EQ(out.warnings, warnings) << text;
    }
}

// What a value beyond what can be shown becomes: the largest radius the atom's properties accept,
// a camera at the bound of positions; the document is written back with those values.
TEST(DocumentReaders, ValuesBroughtIntoRangeAreShownAndWrittenBounded)
{
    StructureList list;
    JqvnReader reader;
    // Both 1e308 and -1e39 are beyond what a float can hold, so they have to be limited before
    // they are narrowed. The atoms cover the two ends of the radius: one far too large, one
    // negative.
    std::istringstream in(R"({"structures": [{"atoms": [{"type": 8, "xyz": [0, 0, 0], "radius": 1e30},
        {"type": 8, "xyz": [2, 0, 0], "radius": -1}], "views": [{"position": [0, -1e39, 1e308], "lookAt": [0, 0, 0],
        "originRot": [0, 0, 0], "rotation": [0, 0, 0, 1], "ortho": 1e30}]}]})");
    ImportResult result = reader.read(in, list, "doc", {});
    ASSERT_TRUE(result.present());
    ASSERT_EQ(result.structures().size(), 1u);
    EXPECT_EQ(reader.warnings().size(), 2u);   // the views and the atoms, once each
    Structure& s = *result.structures().front();
    refreshLists(s);
    // The values are checked through the written document, so this covers both what was loaded and
    // what a save would store.
    const json written = writeObject(s);
    ASSERT_EQ(written["atoms"].size(), 2u);
    EXPECT_DOUBLE_EQ(written["atoms"][0]["radius"].get<double>(), 10000.0);
    EXPECT_DOUBLE_EQ(written["atoms"][1]["radius"].get<double>(), 0.0);
    ASSERT_EQ(written["views"].size(), 1u);
    const json& view = written["views"][0];
    // The sign survives: -1e39 becomes -1e6 and not the positive bound.
    EXPECT_FLOAT_EQ(view["position"][1].get<float>(), -1e6f);
    EXPECT_FLOAT_EQ(view["position"][2].get<float>(), 1e6f);
    // Only finiteness is required of the view size, which leaves its exact limit open.
    EXPECT_TRUE(std::isfinite(view["ortho"].get<float>()));

    // Written back, the document reads without a word.
    std::istringstream again(dumpJson(json{{"structures", json::array({written})}}, 0));
    // A new reader, so the two warnings of the first read cannot be mistaken for warnings of this
    // one.
    JqvnReader second;
    StructureList other;
    // The values brought into range must lie within the limits themselves; if one landed just
    // outside, every later opening of the saved document would warn again.
    ASSERT_TRUE(second.read(again, other, "doc", {}).present()) << (second.errors().empty() ? "" : second.errors()[0]);
    EXPECT_TRUE(second.warnings().empty()) << ::testing::PrintToString(second.warnings());
}
