// The bond tab: the type combo's mapping for every code, the targets of "Bonds of the Same
// Type", and the undo steps of pasting and applying a bond style.
#include "ui/properties/BondEntityTab.h"

#include "PropertyHost.h"
#include "chemistry/BondManager.h"
#include "history/UndoHistory.h"
#include "ui/properties/StyleRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::addAtom;
using properties_test::PropertyHost;

// Checks the bond type codes against the combo's entries, then the tab's style row over a small
// set of atoms and bonds. The mapping test needs no scene and walks the whole byte range. The
// fixture builds three bonds, two joining the same elements in opposite order and one joining two
// oxygens, so that target lists can be told apart by element pair. The style test counts undo
// steps around apply, copy, paste and commit, taking a new baseline before each part.
TEST(BondTypeMapping, EveryCodeRoundTripsOrShowsCustom)
{
    const std::pair<int, const char*> named[] = {{1, "Single Bond"}, {2, "Double Bond"},  {3, "Triple Bond"},
                                                 {10, "Hydrogen Bond"}, {11, "Aromatic Bond"}, {12, "Dative"},
                                                 {13, "Van der Waals"}, {14, "Metallophilic"}};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code <= 255; ++code) {
        const int index = bondTypeIndexOfCode(static_cast<std::uint8_t>(code));
        // Both bounds are asserted, not just expected, because the index is used to read
        // kBondTypeItems below.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 9);
        bool isNamed = false;
        for (const auto& [c, label] : named) {
            if (c == code) {
                isNamed = true;
                EXPECT_STREQ(kBondTypeItems[index], label);
                // The way back is checked for named codes only. Code 4, for example, gives index
                // 0, and index 0 gives code 0, so an unnamed code does not survive the round trip.
                EXPECT_EQ(bondTypeCodeOfIndex(index), code);
            }
        }
        if (!isNamed) {
            EXPECT_EQ(index, 0) << code;   // 4 quadruple, 255 none, … show "Custom"
        }
    }
    EXPECT_EQ(bondTypeCodeOfIndex(0), 0);   // choosing "Custom" stores 0
}

class BondTabTest : public PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        Structure& s = *structure;
        const entt::entity o1 = addAtom(s, 8, AtomKind::SceneAtom, 0, {0, 0, 0});
        const entt::entity si = addAtom(s, 14, AtomKind::SceneAtom, 0, {1.6, 0, 0});
        const entt::entity o2 = addAtom(s, 8, AtomKind::SceneAtom, 0, {3.2, 0, 0});
        const entt::entity o3 = addAtom(s, 8, AtomKind::SceneAtom, 0, {0, 1.4, 0});
        // This bond runs from oxygen to silicon and the next from silicon to oxygen, so a
        // comparison that minded the order of the ends would miss the match.
        oSi = s.bondManager->createBond(o1, si, 1, BondCreationMode::Create).entity;
        siO = s.bondManager->createBond(si, o2, 1, BondCreationMode::Create).entity;
        oO = s.bondManager->createBond(o1, o3, 1, BondCreationMode::Create).entity;
        requestPoolResort(s);
    }
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity oSi = entt::null, siO = entt::null, oO = entt::null;
};

TEST_F(BondTabTest, SameTypeTakesTheElementPairInEitherOrder)
{
    // Mode 1 leaves out the source bond and the O–O bond, so one target remains. Mode 0 takes
    // every bond but the source: 3 − 1 = 2.
    EXPECT_EQ(bondStyleTargets(*structure, oSi, 1), std::vector<entt::entity>{siO});
    EXPECT_EQ(bondStyleTargets(*structure, oSi, 0).size(), 2u);
    EXPECT_TRUE(bondStyleTargets(*structure, oSi, 2).empty());   // nothing selected
}

TEST_F(BondTabTest, ApplyRecordsTwoUndoStepsAndPasteOne)
{
    BondEntityTab tab(context);
    auto& style = static_cast<StyleRow&>(*tab.rowGroups[2][3]);
    EXPECT_EQ(style.popupId, "##tagBondStylePopup");
    UndoHistory& history = *structure->undoHistory;
    drawTab(tab, *structure, oSi, true, {oSi, siO, oO});

    // Counted after the selecting draw, so that only the steps of applying and committing are
    // measured.
    std::size_t steps = history.steps.size();
    ASSERT_TRUE(applyBondStyle(context, *structure, oSi, bondStyleTargets(*structure, oSi, 0)));
    style.edited = true;   // what the popup does after applying
    // Together, apply and commit add two steps: the whole-structure snapshot comes first and the
    // bond properties follow it.
    tab.commit(*structure, oSi);
    ASSERT_EQ(history.steps.size(), steps + 2);
    EXPECT_EQ(history.steps[steps].kind, SnapshotKind::WholeStructure);
    EXPECT_EQ(history.steps[steps + 1].kind, SnapshotKind::BondProperties);

    style.copy(&style, *structure, oSi);
    EXPECT_NE(clipboard.content.find("\"bondStyle\""), std::string::npos);
    // The baseline is taken again because applying has already lengthened the history by two.
    steps = history.steps.size();
    // The style copied from the first bond goes to the second, so the commit names the second bond
    // as well.
    style.paste(&style, *structure, siO);
    tab.commit(*structure, siO);
    ASSERT_EQ(history.steps.size(), steps + 1);
    EXPECT_EQ(history.steps.back().kind, SnapshotKind::BondProperties);
    EXPECT_EQ(recorder.notifications.back().text, "Style pasted");

    clipboard.content = "{\"atomStyle\":{}}";   // another kind: ignored
    steps = history.steps.size();
    style.paste(&style, *structure, siO);
    tab.commit(*structure, siO);
    EXPECT_EQ(history.steps.size(), steps);
}

TEST_F(BondTabTest, DrawsEveryRowOverLiveAndMissingBonds)
{
    BondEntityTab tab(context);
    // Alternates a live bond with entt::null on the same tab, so its rows have to cope with losing
    // their entity and getting it back. Only the first live draw is flagged as a new selection.
    for (int i = 0; i < 3; ++i) {
        drawTab(tab, *structure, oSi, i == 0, {oSi, siO, oO});
        drawTab(tab, *structure, entt::null, true, {});
    }
    SUCCEED();
}

} // namespace
