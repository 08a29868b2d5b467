// The Diamond reader's recognition, its document frame, the record layer and its bounds, and the
// text and colour conversions, on byte fixtures built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiamondTestBytes.h"
#include "io/import/ReaderTestSupport.h"
#include "io/import/diamond/DiamondReader.h"
#include "io/import/diamond/DiamondSpaceGroupCodes.h"
#include "io/import/diamond/Dsf2Parser.h"

namespace {

// These two messages are compared as whole strings, so rewording either in the reader breaks the
// tests here. In the document cases below, kInvalid goes with recognition, block counts and the
// order of control records, while kSyntax goes with refused tags and data records outside a block.
constexpr const char* kInvalid = "No valid DSF2 file found.";
constexpr const char* kSyntax = "Syntax error while parsing the DSF/Diamdoc file.";

// Reads the bytes in its constructor and keeps the list and the reader beside the result, so a
// test can look at errors, flags and the active index afterwards. The stream is local to the
// constructor and is gone once the read returns.
struct DiamondRun {
    StructureList list;
    DiamondReader reader;
    ImportResult result;

    DiamondRun(DiamondFileKind kind, const std::string& bytes) : reader(kind)
    {
        std::istringstream in(bytes);
        result = reader.read(in, list, "test", {});
    }
    bool ok() const { return result.present(); }
    // A refused read counts as 0 without calling structures(). An accepted document of no blocks
    // also counts 0, so tests check ok() as well to tell the two apart.
    std::size_t count() const { return result.present() ? result.structures().size() : 0; }
    // Insists on exactly one message. With none or several it returns a text that equals neither
    // constant, so the comparison in the test fails and prints the reason.
    std::string error() const { return reader.errors().size() == 1 ? reader.errors()[0] : std::string("<none or several>"); }
};

std::span<const std::uint8_t> span(const std::string& s)
{
    // The span borrows the string's bytes and copies nothing, so the string must outlive it. A
    // temporary passed to readOne lives until the end of the full expression, which covers the
    // read.
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One data record read as a Diamond 2 record (the record runs to the end of `bytes`).
DiamondRecordStep readOne(const std::string& bytes, DiamondSceneData& data, DiamondFileKind kind = DiamondFileKind::Dsf2)
{
    // The flags are a throwaway here. Tests that check a flag go through a whole reader and ask it
    // for flags().
    ImportFlags flags{};
    return readDiamondDataRecord(span(bytes), data, flags, kind);
}

// Document framing records.
std::string header(std::uint32_t blocks, std::uint32_t activeBlock = 1, std::uint32_t activeScene = 1)
{
    // The payload is 4 + 4 + 10 + 4 + 4 = 26 bytes: version, block count, ten zero bytes, active
    // block and active scene. The wrong-version case below keeps the same 26 bytes, so it differs
    // in the version and not in the size.
    return record(0x2F3, Bytes().u32(0x300).u32(blocks).zeros(10).u32(activeBlock).u32(activeScene));
}
std::string dataBlock(std::uint32_t index)
{
    // Block indices run from 1 to the header's count; 0 and count + 1 are refused below. The
    // record only opens the block: its data records follow, and kEnd closes it.
    return record(0x2F0, Bytes().u32(0x300).u32(index));
}
std::string sceneBlock(std::uint32_t scene, const std::string& name = "")
{
    // The name is stored as a length and then its bytes, with no closing zero byte. A scene comes
    // after the end of the block it belongs to.
    return record(0x2F1, Bytes().u32(0x300).u32(scene).zeros(4).u32(static_cast<std::uint32_t>(name.size())).raw(name));
}
std::string sceneEnd(std::uint32_t scene)
{
    // The number must repeat that of the scene just read, which has to be closed by kEnd first.
    // The cases below refuse both another number and an end with no scene before it.
    return record(0x2F2, Bytes().u32(0x300).u32(scene).zeros(46));
}
// Eight zero bytes read as tag 0 with length 0. That ends the records of a Diamond 2 file and
// closes a data block or a scene in a document. The explicit count is needed because a string
// literal would stop at its first zero.
const std::string kEnd = std::string(8, '\0');

// =====================================================================================================

TEST(DiamondReader, RecognisesEachFormatOnlyByItsOwnReader)
{
    const std::string doc = diamondDocument("");
    const std::string dsf = dsf2File("");
    // An accepted file need not give a structure. A Diamond 2 file without records still gives
    // one, while a document gives none until it holds a data block. Fewer than 8 bytes after the
    // head cannot hold a tag and a length, so they are passed over.
    struct Case {
        const char* what;
        DiamondFileKind kind;
        std::string bytes;
        bool ok;
        std::size_t structures;
    } cases[] = {
        {"document opened as Diamond 2", DiamondFileKind::Dsf2, doc, false, 0},
        {"document signature in 27 bytes", DiamondFileKind::Document, doc.substr(0, 27), false, 0},
        {"Diamond 2 opened as document", DiamondFileKind::Document, dsf, false, 0},
        {"wrong magic", DiamondFileKind::Dsf2, Bytes().raw(std::string("DSF2\x1A\0", 6)).zeros(2).u32(0x3C810F8B).s, false, 0},
        {"Diamond 1 structure file", DiamondFileKind::Dsf2, std::string("Diamond Structure File\x1A\0", 24) + std::string(40, '\0'), false, 0},
        {"Diamond 2 without records", DiamondFileKind::Dsf2, dsf, true, 1},
        {"Diamond 2 with fewer than 8 record bytes", DiamondFileKind::Dsf2, dsf + std::string(7, '\x01'), true, 1},
        {"Diamond 2 ending at a tag 0", DiamondFileKind::Dsf2, dsf + kEnd + cellRecord(5, 5, 5), true, 1},
        {"document without records", DiamondFileKind::Document, doc, true, 0},
        {"document with fewer than 8 record bytes", DiamondFileKind::Document, doc + std::string(7, '\x01'), true, 0},
        {"document of no data blocks", DiamondFileKind::Document, diamondDocument(header(0)), true, 0},
    };
    for (const Case& c : cases) {
        DiamondRun run(c.kind, c.bytes);
        EXPECT_EQ(run.ok(), c.ok) << c.what;
        EXPECT_EQ(run.count(), c.structures) << c.what;
        EXPECT_EQ(run.reader.errors().size(), c.ok ? 0u : 1u) << c.what;
        if (!c.ok) {
            EXPECT_EQ(run.error(), kInvalid) << c.what;
        }
        // The id follows the kind given to the constructor and not the bytes, so it also holds
        // after a refused read.
        EXPECT_EQ(run.reader.formatId(), c.kind == DiamondFileKind::Document ? 15 : 14);
    }
}

TEST(DiamondReader, DocumentFrameFailures)
{
    // A complete block for the cases that need one already ended, so that the scene records after
    // it are what gets refused.
    const std::string block = dataBlock(1) + cellRecord(5, 5, 5) + kEnd;
    // The control tags are 0x2F0 to 0x2F3, which makes 0x2F4 the first one past them. In the last
    // case the header announces 3 blocks and is followed by a 16-byte block record and an 8-byte
    // end: 24 / 16 gives room for 1, so the count is refused.
    struct Case {
        const char* what;
        std::string records;
        const char* error;
    } cases[] = {
        {"data block before the header", dataBlock(1) + kEnd, kInvalid},
        {"data block index 0", header(1) + dataBlock(0) + kEnd, kInvalid},
        {"data block index above N", header(1) + dataBlock(2) + kEnd, kInvalid},
        {"a second header", header(1) + header(1), kInvalid},
        {"a header of the wrong version", record(0x2F3, Bytes().u32(0x301).u32(1).zeros(18)), kInvalid},
        {"a control record inside a block", header(1) + dataBlock(1) + dataBlock(1), kInvalid},
        {"a scene of a block that has not ended", header(1) + sceneBlock(1), kInvalid},
        {"a scene end with another number", header(1) + block + sceneBlock(1) + kEnd + sceneEnd(2), kInvalid},
        {"a scene end without a scene", header(1) + block + sceneEnd(1), kInvalid},
        {"tag 0x0FF", header(1) + dataBlock(1) + record(0x0FF, ""), kSyntax},
        {"tag 0x2F4", header(1) + dataBlock(1) + record(0x2F4, ""), kSyntax},
        {"a data record outside blocks", header(1) + cellRecord(5, 5, 5), kSyntax},
        // Block counts beyond what the data can hold, up to 2^32 - 1: refused before any structure
        // is made.
        {"N = 0xFFFFFFFF", header(0xFFFFFFFFu), kInvalid},
        {"N above the remaining bytes / 16", header(3) + dataBlock(1) + kEnd, kInvalid},
    };
    for (const Case& c : cases) {
        DiamondRun run(DiamondFileKind::Document, diamondDocument(c.records));
        EXPECT_FALSE(run.ok()) << c.what;
        EXPECT_EQ(run.error(), c.error) << c.what;
        EXPECT_EQ(run.count(), 0u) << c.what;
    }
}

// A cubic NaCl-like block: cell, P1, two sites.
std::string cubicBlock(std::uint32_t index, const char* firstLabel)
{
    AtomItem na{11, firstLabel};
    AtomItem cl{17, "Cl1"};
    // Half a cell along each axis puts Cl in the centre, where filling the cell adds no copies. Na
    // stays at the origin and is repeated on the corners.
    cl.x = cl.y = cl.z = 0.5f;
    // Documents store nine rotation numbers and then the translation, so the identity is written 1
    // 0 0, 0 1 0, 0 0 1, 0 0 0. The Diamond 2 order, with a translation after each row, would be
    // another matrix here. Tag 0x114 is 276, the same in both formats.
    return dataBlock(index) + cellRecord(4, 4, 4) + spaceGroupRecord(100)
        + operationsRecord(0x114, {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}) + atomsRecord({na, cl}) + kEnd;
}

TEST(DiamondReader, DocumentBlocksWithoutScenesAreFilledAndScenesReplaceTheirBlocks)
{
    // Two data blocks and one scene of the second: the first block on its own (its cell filled),
    // then the scene; the second block's placeholder goes.
    const std::string records = header(2, 2, 1) + cubicBlock(1, "Na1") + cubicBlock(2, "Na2") + sceneBlock(1, "Scene A")
        + sceneAtomsRecord({{0}, {1}}) + kEnd + sceneEnd(1);
    DiamondRun run(DiamondFileKind::Document, diamondDocument(records));
    ASSERT_TRUE(run.ok()) << run.error();
    ASSERT_EQ(run.count(), 2u);
    Structure& block = *run.result.structures()[0];
    Structure& scene = *run.result.structures()[1];
    sortPoolsIfRequested(block);
    sortPoolsIfRequested(scene);
    // P1 cell filled from (0,0,0) to (1,1,1): Na at the 8 corners, Cl in the centre.
    EXPECT_EQ(block.entityLists.copyOf(&EntityLists::allAtoms).size(), 9u);
    EXPECT_EQ(getSceneContext(block).resetZoomPending, 1);
    // The scene holds just the two atoms its record names. Filling the cell is done for a block
    // shown on its own, which is why that one has 9.
    EXPECT_EQ(scene.entityLists.copyOf(&EntityLists::allAtoms).size(), 2u);
    EXPECT_EQ(getSceneContext(scene).name, "Scene A");
    EXPECT_EQ(run.reader.flags()[28], 1);
    // The scene's position in the result: block 2, scene 1 is the active one.
    EXPECT_EQ(run.list.activeIndex, 1u);
}

TEST(DiamondReader, TextAndColourConversions)
{
    // The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252 and become the control
    // code of the same value: 81 is U+0081, written C2 81. From A0 upwards byte and code point
    // agree, while 80, 99 and 9F go to U+20AC, U+2122 and U+0178.
    struct Text {
        std::string in, out;
    } texts[] = {
        {"abc", "abc"},
        {"\x80", "\xE2\x82\xAC"},
        {"\xC5", "\xC3\x85"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\x99\x9F", "\xE2\x84\xA2\xC5\xB8"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(windows1252ToUtf8(t.in), t.out) << t.in;

    // Red is the lowest byte, so 0x0000FF00 is green, and the opacity comes from the third
    // argument. The second argument decides what 0xFFFFFFFF means: black when true, white when
    // false. The byte order stays the same with the flag set: 0x00FF0080 has red 0x80 = 128 and
    // blue 255.
    EXPECT_EQ(diamondColorToRgba(0x0000FF00u, false, 0.5f), (std::array<float, 4>{0, 1, 0, 0.5f}));
    EXPECT_EQ(diamondColorToRgba(0x00FF0080u, true, 1.0f), (std::array<float, 4>{128 / 255.0f, 0, 1, 1}));
    EXPECT_EQ(diamondColorToRgba(0xFFFFFFFFu, true, 0.25f), (std::array<float, 4>{0, 0, 0, 0.25f}));
    EXPECT_EQ(diamondColorToRgba(0xFFFFFFFFu, false, 0.25f), (std::array<float, 4>{1, 1, 1, 0.25f}));
}

// =====================================================================================================
// Record layer
// =====================================================================================================

TEST(DiamondRecords, SpaceGroupCodes)
{
    // The number is the code divided by 100: 1401 gives 14 and 6806 gives 68. Above 230, as with
    // 23100 or 36500, the range opens to 1 to 230. A code the table lacks keeps its range but maps
    // to 0, as 1409 does with 14 to 14. Code 0 counts as known, with an empty range of 0 to 0.
    struct Case {
        std::uint32_t code;
        std::uint16_t lowest, highest;
        bool known;
        std::uint16_t mapped;
    } cases[] = {
        {1401, 14, 14, true, 1401}, {6806, 68, 68, true, 6803}, {6811, 68, 68, true, 6808}, {9999, 99, 99, false, 0},
        {0, 0, 0, true, 0}, {23100, 1, 230, true, 201}, {36500, 1, 230, false, 0}, {1409, 14, 14, false, 0},
    };
    for (const Case& c : cases) {
        DiamondSceneData data;
        ASSERT_TRUE(readOne(spaceGroupRecord(c.code), data).ok);
        EXPECT_EQ(data.lowestSpaceGroupNumber, c.lowest) << c.code;
        EXPECT_EQ(data.highestSpaceGroupNumber, c.highest) << c.code;
        EXPECT_EQ(data.spaceGroupCodeKnown, c.known) << c.code;
        EXPECT_EQ(data.spaceGroupCode, c.mapped) << c.code;
        EXPECT_TRUE(data.spaceGroupRecordSeen);
    }
    // The table: 535 sorted pairs, 520 of them mapping a code to itself.
    const auto table = diamondSpaceGroupCodes();
    ASSERT_EQ(table.size(), 535u);
    std::size_t self = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Each code must be greater than the one before, not merely equal, so this also rules out
        // a duplicate code.
        if (i > 0) {
            EXPECT_LT(table[i - 1].diamondCode, table[i].diamondCode);
        }
        // The comparison adds 0 or 1. With 520 of 535 pairs mapping to themselves, 15 codes
        // change, so a new table row has to adjust one or both totals.
        self += table[i].diamondCode == table[i].value;
    }
    EXPECT_EQ(self, 520u);
}

TEST(DiamondRecords, CentringHints)
{
    // Hint 0 means that the code says nothing about the centring. Codes of one number can differ,
    // as 500, 501 and 502 give 5, 3 and 6, and codes above 230 such as 36500 still carry a hint
    // although their number range is open.
    struct Case {
        std::uint32_t code;
        std::uint8_t hint;
    } cases[] = {{100, 1}, {500, 5}, {501, 3}, {502, 6}, {36500, 7}, {37100, 2}, {1400, 1}, {1408, 1}, {1409, 0},
        {22500, 2}, {22900, 6}, {14600, 0}, {6300, 0}, {23100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(diamondCentringHint(c.code), c.hint) << c.code;
    // Diamond's numbering is turned into the program's own LatticeCentring values: 2 becomes F and
    // 6 becomes I. A number outside the numbering, here 9, gives 0.
    EXPECT_EQ(latticeCentringOfDiamondCentring(2), static_cast<std::uint8_t>(LatticeCentring::F));
    EXPECT_EQ(latticeCentringOfDiamondCentring(6), static_cast<std::uint8_t>(LatticeCentring::I));
    EXPECT_EQ(latticeCentringOfDiamondCentring(9), 0);
}

TEST(DiamondRecords, SymmetryOperationLayoutOfEachFormat)
{
    // Read by columns, these are (0, 1, 0), (-1, 0, 0) and (0, 0, 1), so r10 is 1 and r01 is -1.
    // The matrix differs from its transpose on purpose: the identity would pass with rows and
    // columns swapped.
    const std::initializer_list<float> floats = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5f, 0, 0};
    DiamondSceneData doc;
    ASSERT_TRUE(readOne(operationsRecord(276, {floats}), doc, DiamondFileKind::Document).ok);
    ASSERT_EQ(doc.symmetryOperations.size(), 1u);
    const SymmetryOperation& d = doc.symmetryOperations[0];
    // Documents store the rotation column by column, then the translation.
    EXPECT_EQ((std::vector<double>{d.r00, d.r01, d.r02, d.r10, d.r11, d.r12, d.r20, d.r21, d.r22, d.t0, d.t1, d.t2}),
        (std::vector<double>{0, -1, 0, 1, 0, 0, 0, 0, 1, 0.5, 0, 0}));

    // Diamond 2 files store rotation row and translation row by row.
    DiamondSceneData dsf;
    // The same rotation in the other layout: numbers 4, 8 and 12 are the translation, here 0.5, 0
    // and 0.25. The nonzero last one shows that the third row's translation is picked up too.
    ASSERT_TRUE(readOne(operationsRecord(276, {{0, -1, 0, 0.5f, 1, 0, 0, 0, 0, 0, 1, 0.25f}}), dsf).ok);
    const SymmetryOperation& r = dsf.symmetryOperations[0];
    EXPECT_EQ((std::vector<double>{r.r00, r.r01, r.r02, r.r10, r.r11, r.r12, r.r20, r.r21, r.r22, r.t0, r.t1, r.t2}),
        (std::vector<double>{0, -1, 0, 1, 0, 0, 0, 0, 1, 0.5, 0, 0.25}));
    EXPECT_TRUE(dsf.symmetryOperationsSeen);

    // Atoms take the images of the operations read before them only.
    DiamondSceneData late;
    AtomItem atom;
    atom.x = 0.1f;
    ASSERT_TRUE(readOne(atomsRecord({atom}), late).ok);
    ASSERT_TRUE(readOne(operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}), late).ok);
    // The atom still has its own entry, which is empty. So atomImages stays in step with the atoms
    // even where no operation came first.
    ASSERT_EQ(late.atomImages.size(), 1u);
    EXPECT_TRUE(late.atomImages[0].empty());
}

TEST(DiamondRecords, SizesOnDisk)
{
    // The tail gives the longest case, 558 bytes, room to be read. Without it a short fixture
    // would be refused for running past the end instead of reporting its size.
    const std::string tail(600, '\0');
    // Sizes include the 8 bytes of tag and length. Several kinds ignore the stated length: the
    // note says 2 but takes 16 + 5 = 21. Tag 321 holds 3 items, 16 + 50 × 3 = 166, and tag 308
    // holds 2 groups, 100 + 44 × 2 = 188.
    struct Case {
        const char* what;
        std::string record;
        std::uint64_t size;
    } cases[] = {
        {"note: 16 + m whatever the length", recordWithLength(290, 2, Bytes().u32(0).u32(5).raw("abcd").s), 21},
        {"305: 38 bytes", recordWithLength(305, 100, ""), 38},
        {"309: 12 + length", recordWithLength(309, 4, ""), 16},
        {"310: 12 + length", recordWithLength(310, 0, ""), 12},
        {"336: always 558", recordWithLength(336, 4, ""), 558},
        {"321: 16 + 50 × count", recordWithLength(321, 8, Bytes().u32(0).u32(3).s), 166},
        {"308: 100 + 44 × g", recordWithLength(308, 92, Bytes().zeros(10).u16(2).s), 188},
        {"unknown tag: 8 + length", recordWithLength(400, 12, ""), 20},
    };
    for (const Case& c : cases) {
        DiamondSceneData data;
        const DiamondRecordStep step = readOne(c.record + tail, data);
        EXPECT_TRUE(step.ok) << c.what;
        EXPECT_EQ(step.size, c.size) << c.what;
    }
    // A note of m = 1 is empty; its m - 1 bytes keep zero bytes.
    DiamondSceneData notes;
    ASSERT_TRUE(readOne(recordWithLength(290, 0, Bytes().u32(3).u32(1).zeros(1).s), notes).ok);
    // Unlike labels and titles, a note does not stop at a zero byte. The text has 4 bytes and its
    // last one is dropped, which leaves a, zero, b.
    ASSERT_TRUE(readOne(recordWithLength(290, 0, Bytes().u32(4).u32(4).raw(std::string("a\0b\0", 4)).s), notes).ok);
    ASSERT_EQ(notes.atomNotes.size(), 2u);
    EXPECT_EQ(notes.atomNotes[0].text, "");
    EXPECT_EQ(notes.atomNotes[1].text, std::string("a\0b", 3));
}

// Hostile records: wrapping products, sizes past the end and texts past the record all end
// cleanly without reading beyond the data (the sanitizer build checks the reads).
TEST(DiamondRecords, HostileRecordsStopCleanly)
{
    // The counts are chosen so that the 32-bit product wraps to a small number that would seem to
    // fit: 0x05555556 × 48 is 2^32 + 32, and 0x03E0F83F × 66 is 2^32 + 62. The 193 operations are
    // refused although their bytes are present. Where ok is true, the faulty part is skipped or
    // left empty and reading goes on.
    struct Case {
        const char* what;
        std::string records;
        bool ok;
    } cases[] = {
        {"length 0xFFFFFFF8", recordWithLength(400, 0xFFFFFFF8u, "abcd"), false},
        {"305 with 30 bytes left", recordWithLength(305, 0, std::string(22, '\0')), false},
        {"305 with 29 bytes left", recordWithLength(305, 21, std::string(21, '\0')), true},
        {"276 count whose × 48 wraps", record(276, Bytes().u32(0x05555556u).zeros(40).s), false},
        {"276 count of 193", record(276, Bytes().u32(193).zeros(48 * 193).s), false},
        {"276 with a NaN", operationsRecord(276, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, std::nanf("")}}), false},
        {"288 count whose × 66 wraps", record(288, Bytes().u32(0).u32(0x03E0F83Fu).zeros(66).s), false},
        {"288 with an infinite coordinate", [] { AtomItem a; a.y = INFINITY; return atomsRecord({a}); }(), false},
        {"289 count whose × 52 wraps", record(289, Bytes().u32(0).u32(0x04EC4EC5u).zeros(52).s), false},
        {"290 text past the end", recordWithLength(290, 0, Bytes().u32(0).u32(0xFFFFFFF0u).raw("ab").s), false},
        {"306 count whose × 20 wraps: skipped", record(306, Bytes().u32(0).u32(0x0CCCCCCDu).zeros(20).s), true},
        {"308 groups past the end", record(308, Bytes().zeros(10).u16(0xFFFF).zeros(80).s), false},
        {"321 count whose × 50 wraps", record(321, Bytes().u32(0).u32(0x051EB852u).zeros(50).s), false},
        {"322 text length past the end: empty text", record(322, Bytes().zeros(68).u32(0xFFFFFFFFu).s), true},
        {"336 short", record(336, std::string(100, '\0')), false},
        {"416 name length past the end: not read",
            record(416, Bytes().zeros(74).u32(0xFFFFFFF0u).zeros(110).s), true},
        {"416 entry count past the end: not read", record(416, Bytes().zeros(70).u32(0x7FFFFFFFu).zeros(114).s), true},
        {"511 title length past the end", record(511, Bytes().u32(0xFFFFFFF0u).raw("x").s), true},
        {"tag 547", record(547, ""), false},
        {"tag 255", record(255, ""), false},
    };
    for (const Case& c : cases) {
        DiamondSceneData data;
        ImportFlags flags{};
        EXPECT_EQ(readDsf2Records(span(c.records), data, flags), c.ok) << c.what;
        // This holds for refused and accepted cases alike: a name or title whose length runs past
        // the end must leave nothing behind, not a shortened text.
        EXPECT_TRUE(data.lines.names.empty()) << c.what;
        EXPECT_TRUE(data.title.empty()) << c.what;
        if (c.ok) {
            EXPECT_TRUE(data.atomLabels.texts.empty() || data.atomLabels.texts[0].empty()) << c.what;
        }
    }
    // The same refused tag through the whole reader shows that a record failure reaches the user
    // as the syntax message, and as a single one.
    DiamondRun run(DiamondFileKind::Dsf2, dsf2File(record(547, "")));
    EXPECT_EQ(run.error(), kSyntax);
}

TEST(DiamondRecords, TextsAndNames)
{
    // A label text stops at its first zero byte and at its stated length; Windows-1252 decoded.
    DiamondSceneData data;
    ASSERT_TRUE(readOne(labelRecord(322, 1, 2, std::string("Fe\xB2\0xyz", 6)), data).ok);
    ASSERT_EQ(data.atomLabels.texts.size(), 1u);
    EXPECT_EQ(data.atomLabels.texts[0], "Fe\xC2\xB2");
    // Line names of Diamond 2 files are kept as written but always valid UTF-8.
    ASSERT_TRUE(readOne(lineRecord(416, "L\xC3\xA4", {0, 0, 0, 1, 1, 1}), data).ok);
    // E4 alone is not valid UTF-8, so it is decoded as Windows-1252 and becomes C3 A4. The name
    // before it was already valid and is kept; decoding that one too would turn its two bytes into
    // four.
    ASSERT_TRUE(readOne(lineRecord(416, "L\xE4", {0, 0, 0, 1, 1, 1}), data).ok);
    ASSERT_EQ(data.lines.names.size(), 2u);
    EXPECT_EQ(data.lines.names[0], "L\xC3\xA4");
    EXPECT_EQ(data.lines.names[1], "L\xC3\xA4");
    // The title: up to its first zero byte.
    ASSERT_TRUE(readOne(record(511, Bytes().u32(8).raw(std::string("Title\0zz", 8)).s) + std::string(16, '\0'), data).ok);
    EXPECT_EQ(data.title, "Title");
}

}  // namespace
