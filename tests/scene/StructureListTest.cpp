/*
 * Covers two things: the list that owns a document's structures, and the text shown for cell
 * parameters. The list hands out weak pointers, and removal passes ownership to the caller, so a
 * structure's lifetime after removal depends on who holds the returned pointer. The text tests
 * fill a cell, regenerate its stored string after each change and compare it, ending with the
 * value(uncertainty) notation on its own.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scene/contexts/CellParametersText.h"

using scenetest::Document;

// Numbers come from a counter, not from the current count: after the second of three is removed
// two remain, yet the next is 4, so no number or default name is reused. Indices do close up,
// which puts the third structure at index 1.
TEST(StructureList, NumbersOnlyGrow)
{
    Document doc;
    const std::weak_ptr<Structure> first = doc.list.addNewStructure(StructureCreationFlags::NoDefaults);
    const std::weak_ptr<Structure> second = doc.list.addNewStructure(StructureCreationFlags::NoDefaults);
    const std::weak_ptr<Structure> third = doc.list.addNewStructure(StructureCreationFlags::NoDefaults);
    EXPECT_EQ(getSceneContext(*first.lock()).number, 1u);
    EXPECT_EQ(getSceneContext(*second.lock()).name, "Structure 2");
    EXPECT_EQ(getSceneContext(*third.lock()).number, 3u);
    std::shared_ptr<Structure> removed = doc.list.removeStructure(second);
    ASSERT_TRUE(removed);
    EXPECT_EQ(doc.list.structureCount(), 2u);
    EXPECT_EQ(doc.list.getStructureAt(1).lock(), third.lock());
    const std::weak_ptr<Structure> fourth = doc.list.addNewStructure(StructureCreationFlags::NoDefaults);
    EXPECT_EQ(getSceneContext(*fourth.lock()).number, 4u);
    EXPECT_EQ(getSceneContext(*fourth.lock()).name, "Structure 4");
    EXPECT_EQ(fourth.lock()->document, &doc.list);
}

// An index past the end gives an expired pointer, and removing a structure of another document, or
// an empty pointer, gives null and leaves the count alone.
TEST(StructureList, IndicesAndRemoval)
{
    Document doc;
    doc.list.addNewStructure(StructureCreationFlags::NoDefaults);
    EXPECT_TRUE(doc.list.getStructureAt(1).expired());
    Document other;
    const std::weak_ptr<Structure> foreign = other.list.addNewStructure(StructureCreationFlags::NoDefaults);
    EXPECT_FALSE(doc.list.removeStructure(foreign));
    EXPECT_FALSE(doc.list.removeStructure(std::weak_ptr<Structure>{}));
    EXPECT_EQ(doc.list.structureCount(), 1u);
}

TEST(StructureList, ActiveStructure)
{
    Document doc;
    Document other;
    const std::weak_ptr<Structure> mine = doc.list.addNewStructure(StructureCreationFlags::NoDefaults);
    const std::weak_ptr<Structure> foreign = other.list.addNewStructure(StructureCreationFlags::NoDefaults);
    EXPECT_FALSE(doc.list.setActiveStructure(foreign));
    // Adding a structure does not make it active, and the refused foreign one left nothing behind.
    EXPECT_TRUE(doc.list.getActiveStructure().expired());
    EXPECT_TRUE(doc.list.setActiveStructure(mine));
    EXPECT_EQ(doc.list.getActiveStructure().lock(), mine.lock());
    {
        // The active structure is held weakly, so it stays reachable while removed owns it and
        // expires at the closing brace.
        std::shared_ptr<Structure> removed = doc.list.removeStructure(mine);
        EXPECT_FALSE(doc.list.getActiveStructure().expired());   // until the owner lets go
    }
    EXPECT_TRUE(doc.list.getActiveStructure().expired());
}

TEST(StructureList, ModifiedStructures)
{
    Document doc;
    EXPECT_FALSE(doc.list.isAnyStructureModified());
    const std::weak_ptr<Structure> a = doc.list.addNewStructure(StructureCreationFlags::None);
    const std::weak_ptr<Structure> b = doc.list.addNewStructure(StructureCreationFlags::None);
    // Structures created with these flags count as modified from the start, so both must be
    // cleared before the list reports none.
    EXPECT_TRUE(doc.list.isAnyStructureModified());
    setStructureModified(*a.lock(), false);   // as the importer does once a structure is complete
    setStructureModified(*b.lock(), false);
    EXPECT_FALSE(doc.list.isAnyStructureModified());
}

TEST(CellParametersText, WithAndWithoutUncertainties)
{
    Scene::UnitCellContext cell;
    initUnitCellContext(cell);
    CellParameters& p = cell.cellParameters;
    constexpr double kToRadians = 3.14159265358979323846 / 180.0;
    p.a = 5.4321;
    p.b = 5.4321;
    p.c = 10.0;
    p.alpha = 90 * kToRadians;
    p.beta = 90 * kToRadians;
    p.gamma = 120 * kToRadians;
    cellParametersText(cell);
    // With no uncertainty set, lengths take three fixed decimals, so 10 prints as 10.000.
    EXPECT_EQ(cell.cellParametersText, "5.432, 5.432, 10.000, 90, 90, 120");
    p.sigmaA = 0.0012;
    cellParametersText(cell);
    // One uncertainty anywhere switches the whole line: values without their own lose trailing
    // zeros, and c becomes 10.
    EXPECT_EQ(cell.cellParametersText, "5.4321(12), 5.432, 10, 90, 90, 120");
    p.sigmaA = 0.0;
    // Angles are stored in radians but their uncertainties in degrees: 0.05 appears directly as
    // the (5) in 120.00(5).
    p.sigmaGamma = 0.05;
    cellParametersText(cell);
    EXPECT_EQ(cell.cellParametersText, "5.432, 5.432, 10, 90, 90, 120.00(5)");
}

#include "kernel/crystal/ValueWithEsd.h"

// The uncertainty sets the decimals: 0.0012 keeps four and prints as (12), 0.3 keeps one, 25 keeps
// none and rounds 1234.56 to 1235. A zero uncertainty prints the bare value, and so does 1e-5, too
// small for the four decimals shown.
TEST(CellParametersText, ValueWithEsdNotation)
{
    const struct {
        double value, esd;
        const char* text;
    } cases[] = {
        {5.4321, 0.0012, "5.4321(12)"}, {90, 0.05, "90.00(5)"}, {12.3456, 0.3, "12.3(3)"},
        {1234.56, 25, "1235(25)"},      {3.5, 0, "3.5"},         {1.23456, 1e-5, "1.2346"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValueWithEsd(c.value, c.esd), c.text);
}
