// The structure tab: the tab colour's switch and Undo, and the file rows of the inspected
// structure's own document.
#include "ui/properties/ScenePanelEntityTab.h"

#include <filesystem>
#include <fstream>

#include "PropertyHost.h"
#include "base/AppDirectories.h"
#include "ui/properties/TypedPropertyRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::PropertyHost;

// GoogleTest builds a new fixture object for each test, so the document list, the current document
// and the property context start afresh here.
class StructureTabTest : public PropertyHost {};

TEST_F(StructureTabTest, TabColourTakesTheThemeOnceAndKeepsItAcrossOffAndOn)
{
    std::shared_ptr<Document> document = addDocument();
    std::shared_ptr<Structure> structure = addStructure(*document);
    // The top byte is the on/off switch and the lower three bytes are the colour: 0xFF336699 is
    // on, and masked with 0x00FFFFFF it becomes 0x00336699, off with the same colour.
    const std::uint32_t theme = 0xFF336699u;
    enableTabColor(*structure, true, theme);
    EXPECT_EQ(packedTabColor(*structure), theme);
    enableTabColor(*structure, false, theme);
    EXPECT_EQ(packedTabColor(*structure), theme & 0x00FFFFFFu);   // colour kept, switched off
    enableTabColor(*structure, true, 0xFF000001u);
    EXPECT_EQ(packedTabColor(*structure), theme);                 // the kept colour, not the theme's

    ScenePanelEntityTab tab(context);
    // The static_cast is unchecked, so this relies on the colour row being third in the first
    // section; a row inserted before it makes the cast invalid.
    auto& row = static_cast<OptionalIntRow&>(*tab.rowGroups[0][2]);
    drawTab(tab, *structure, entt::null, true);
    // The colour is switched off behind the row's back, after drawTab has refreshed the row with
    // the colour on. No draw callback reports the change, so the test sets modified itself.
    enableTabColor(*structure, false, theme);
    row.modified = true;
    row.undo(*structure, entt::null);
    EXPECT_EQ(packedTabColor(*structure), theme);                 // on, with its colour, as at selection
}

TEST_F(StructureTabTest, FileRowsDescribeTheInspectedStructuresDocument)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / "inspected-1024.xyz";
    // The temporary stream is destroyed at the end of this statement, which puts the 1024 bytes on
    // disk before createDocument opens the path.
    std::ofstream(file, std::ios::binary) << std::string(1024, 'x');
    std::shared_ptr<Document> inspectedDocument =
        documents.addDocument(documents.createDocument(file, 0)).lock();
    ASSERT_TRUE(inspectedDocument);
    inspectedDocument->structures->services = scenetest::testServices();
    std::shared_ptr<Structure> inspected = addStructure(*inspectedDocument);
    std::shared_ptr<Document> current = addDocument();
    std::shared_ptr<Structure> other = addStructure(*current);
    // The other document is made current on purpose: file rows that looked at the current document
    // would give "n/a" for the inspected structure.
    ASSERT_TRUE(documents.setCurrent(current, other));

    std::string name, size, full;
    ASSERT_TRUE(structureFileTexts(context, *inspected, name, size, full));
    EXPECT_EQ(name, "inspected-1024.xyz");
    EXPECT_EQ(size, "1.00 KiB");
    ASSERT_TRUE(structureFileTexts(context, *other, name, size, full));
    EXPECT_EQ(name, "n/a");   // never saved
    EXPECT_EQ(size, "n/a");

    // 1023 is the last value below the KiB step, and 1048576 is 1024 * 1024, the first that counts
    // as a MiB.
    EXPECT_EQ(formatByteSize(1023), "1023 B");
    EXPECT_EQ(formatByteSize(1048576), "1.00 MiB");
    ScenePanelEntityTab tab(context);
    // The first pass refreshes the rows before drawing, the second draws on what that refresh left
    // behind.
    for (int i = 0; i < 2; ++i)
        drawTab(tab, *inspected, entt::null, i == 0);
}

} // namespace
