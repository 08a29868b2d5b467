// The reader framework: result ownership, options, shared helpers; the format tables and filters.
#include "io/import/FormatReader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "io/import/driver/FileImporter.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

// createStructure returns a plain pointer, and StructurePtr takes it over at once, so each
// structure made here has an owner from the start.
StructurePtr makeStructure(StructureList& list)
{
    return StructurePtr(createStructure(list.creationRecord, "", StructureCreationFlags::None));
}

// A result is either absent or present with a list of structures. Assignment has to carry both
// parts together, or an absent result could still own structures.
TEST(ImportResult, MoveSemanticsFollowOptional)
{
    StructureList list;
    {
        // Absent into present: the present one's structures are destroyed.
        std::vector<StructurePtr> a;
        a.push_back(makeStructure(list));
        ImportResult present = ImportResult::success(std::move(a));
        ImportResult absent;
        present = std::move(absent);
        EXPECT_FALSE(present.present());
        EXPECT_TRUE(present.structures().empty());
    }
    {
        // Present into absent: the structures move over, none destroyed.
        std::vector<StructurePtr> a;
        a.push_back(makeStructure(list));
        // Keeps the address to show later that the very same structure arrives in the target, not
        // a new one.
        Structure* raw = a.front().get();
        ImportResult source = ImportResult::success(std::move(a));
        ImportResult target;
        target = std::move(source);
        ASSERT_TRUE(target.present());
        ASSERT_EQ(target.structures().size(), 1u);
        EXPECT_EQ(target.structures().front().get(), raw);
        // The source is left absent and empty, where a moved-from std::optional would still count
        // as holding a value.
        EXPECT_FALSE(source.present());
        EXPECT_TRUE(source.structures().empty());
    }
    {
        // A present, empty result is a success with zero structures.
        ImportResult none = ImportResult::success({});
        EXPECT_TRUE(none.present());
        none.reset();
        EXPECT_FALSE(none.present());
    }
}

// A reader that parses nothing: it notes the options pointer that read() hands to parse(), so the
// test can see which record was chosen.
class OptionProbe final : public FormatReader
{
public:
    FormatId formatId() const override { return 9; }
    const void* seen = nullptr;

protected:
    // read() looks through the caller's options for this key, and a record under another key is
    // not meant for this reader.
    uint32_t optionKey() const override { return 77; }
    ImportResult parse(std::istream&, StructureList&, const std::filesystem::path&, const void* options) override
    {
        seen = options;
        // Turns an empty message into an absent result without adding an error.
        return appendReaderError(*this, "");
    }
};

TEST(FormatReader, OptionsFlagsAndErrors)
{
    OptionProbe reader;
    for (uint8_t b : reader.flags())
        EXPECT_EQ(b, 0);
    StructureList list;
    std::istringstream in("x");
    const int record = 5;
    const int other = 6;
    (void)reader.read(in, list, "p", {{77, &record}});
    // The pointer is the caller's own, so the record has to live until read() returns.
    EXPECT_EQ(reader.seen, &record);
    (void)reader.read(in, list, "p", {{78, &other}});
    // Key 78 is not this reader's key, so the record is passed over.
    EXPECT_NE(reader.seen, &other);
    EXPECT_NE(reader.seen, nullptr);  // the default record
    EXPECT_TRUE(reader.errors().empty());  // an empty message adds nothing

    // The helper notes the message and gives back an absent result, so a parse() can report and
    // leave in one return statement.
    EXPECT_FALSE(appendReaderError(reader, "bad").present());
    EXPECT_EQ(reader.errors(), std::vector<std::string>{"bad"});
    reader.clearMessages();
    EXPECT_TRUE(reader.errors().empty());
}

TEST(FormatReader, CaptureAfterLeadingSpace)
{
    // Only the blanks in front are dropped; the one at the end stays in the text.
    EXPECT_EQ(captureAfterLeadingSpace("  word other ").text, "word other ");
    // A text of blanks alone still matches, with nothing captured, so an empty text does not by
    // itself mean that there was no match.
    EXPECT_TRUE(captureAfterLeadingSpace("   ").matched);
    EXPECT_EQ(captureAfterLeadingSpace("   ").text, "");
    EXPECT_EQ(captureAfterLeadingSpace("").text, "");
}

TEST(FileImporter, FiltersAndRegistryOrder)
{
    FileImporter importer;
    createFileImporter(importer, true);
    // The first entry collects the patterns of all the formats in their order; then comes one
    // entry for each format, and "All Files" ends the list.
    EXPECT_EQ(importer.structureFilter,
        "All Known Formats (*.qvn *.jqvn *.png *.cif *.coo *.cub *.cube *.dsf *.edf *.diamdoc *.cel *.res *.ins "
        "coord *.tmol *.vasp CHG CHGCAR CONTCAR ELFCAR LOCPOT POSCAR *.xyz)|Quorvin Files (*.qvn)|"
        "Quorvin JSON Files (*.jqvn)|PNG Image Files (*.png)|CIF Files (*.cif)|COSMOS Files (*.coo)|"
        "Cube Files (*.cub *.cube)|Diamond 2 Files (*.dsf *.edf)|Diamond Document Files (*.diamdoc)|"
        "PowderCell Files (*.cel)|SHELX Files (*.res *.ins)|Turbomole Coordinate Files (coord *.tmol)|"
        "VASP Files (*.vasp CHG CHGCAR CONTCAR ELFCAR LOCPOT POSCAR)|XYZ Files (*.xyz)|All Files (*)");
    // Runs parallel to the filter's entries, 15 of each, so the index chosen in a dialog gives the
    // format. The 0 of the first and last entry stands for no particular format.
    EXPECT_EQ(importer.structureFilterFormats,
        (std::vector<FormatId>{0, 1, 2, 3, 7, 6, 10, 14, 15, 9, 8, 5, 16, 4, 0}));
    // Two formats, 11 and 12, share *.plt. The pattern is listed twice, since repeated patterns
    // are not merged.
    EXPECT_EQ(importer.volumetricFilter,
        "All Known Formats (*.cub *.cube *.plt *.plt *.3d *.vasp CHG CHGCAR CONTCAR ELFCAR LOCPOT POSCAR)|"
        "Cube Files (*.cub *.cube)|Binary Plot Files (*.plt)|Plot Files (*.plt)|ORCA 3D Files (*.3d)|"
        "VASP Files (*.vasp CHG CHGCAR CONTCAR ELFCAR LOCPOT POSCAR)|All Files (*)");
    EXPECT_EQ(importer.volumetricFilterFormats, (std::vector<FormatId>{0, 10, 11, 12, 13, 16, 0}));

    std::vector<FormatId> order;
    for (const auto& r : importer.structureReaders)
        order.push_back(r->formatId());
    // The readers have an order of their own: 8 comes before 9 here, but after it in the filter.
    // An index into the filter is therefore no index into the readers.
    EXPECT_EQ(order, (std::vector<FormatId>{1, 2, 3, 7, 6, 10, 14, 15, 8, 9, 5, 16, 4}));
    order.clear();
    for (const auto& r : importer.volumetricReaders)
        order.push_back(r->formatId());
    EXPECT_EQ(order, (std::vector<FormatId>{10, 11, 12, 13, 16}));

    // A filter without a parenthesised part is listed but adds no pattern.
    const FormatDescriptor odd[] = {{1, 1, FormatOpenMode::Text, "", "", "", "a", "", "Plain"},
        {2, 1, FormatOpenMode::Text, "", "", "", "b", "", "B (*.b)"}};
    std::string filter;
    std::vector<FormatId> formats;
    buildFileFilter(odd, 2, filter, formats);
    // "Plain" keeps its entry and its id, so the two lists stay parallel, and only the collected
    // patterns go without it.
    EXPECT_EQ(filter, "All Known Formats (*.b)|Plain|B (*.b)|All Files (*)");
    EXPECT_EQ(formats, (std::vector<FormatId>{0, 1, 2, 0}));
}

TEST(FileImporter, DocumentReadersAreTheRegisteredOnes)
{
    // Kept so that the registration, which outlives this test, can be put back afterwards.
    const DocumentReaderMakers registered = documentReaderMakers();
    ASSERT_NE(registered.binary, nullptr);
    setDocumentReaderMakers({});
    FileImporter importer;
    createFileImporter(importer, true);
    // Restored right after the importer is built and before the next ASSERT, which could leave the
    // test early and let later tests run without document readers.
    setDocumentReaderMakers(registered);
    ASSERT_FALSE(importer.structureReaders.empty());
    // Formats 1 and 2 have lost their readers, so 3 moves to the front. The filter does not depend
    // on the registration and still has format 1 after the "All Known Formats" entry.
    EXPECT_EQ(importer.structureReaders.front()->formatId(), 3) << "without them the PNG reader comes first";
    EXPECT_EQ(importer.structureFilterFormats[1], 1) << "the dialog still offers the document formats";
}

TEST(FileImporter, ViewDefaultsFallBackWithoutSettings)
{
    ImportViewDefaults defaults;
    readViewDefaults(defaults);
    // Of the switches below, the reference axes and hydrogens are on by default, and the three
    // parts of the unit cell are off.
    EXPECT_EQ(defaults.initialStructure, 2);
    EXPECT_TRUE(defaults.createReferenceAxes);
    EXPECT_FALSE(defaults.createUnitCellBox);
    EXPECT_FALSE(defaults.createUnitCellLabels);
    EXPECT_FALSE(defaults.createUnitCellVectors);
    EXPECT_TRUE(defaults.showHydrogen);
}

}  // namespace
