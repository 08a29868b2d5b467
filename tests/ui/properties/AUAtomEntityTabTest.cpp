// The atom tabs: the optional values' limits and starting values, the oxidation-state event,
// the copy of every edit to the symmetry copies of an asymmetric-unit atom, the scene-atom tab's
// single-atom edits, the hybridization mapping, and the atom style on the clipboard.
#include "ui/properties/AUAtomEntityTab.h"

#include <cmath>

#include "PropertyHost.h"
#include "scene/atoms/AtomComponents.h"
#include "history/UndoHistory.h"
#include "ui/properties/AtomEntityTab.h"
#include "ui/properties/AtomRows.h"
#include "ui/properties/StyleRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::addAtom;
using properties_test::PropertyHost;

// One asymmetric-unit oxygen (site 1) with two unit-cell and two scene copies, and a silicon
// scene atom of site 2, in a P1 cell.
class AtomTabTest : public PropertyHost {
protected:
    // The base class has to be set up first, because the documents and structures are made with
    // its help. The pools are re-sorted last, when all atoms exist.
    void SetUp() override
    {
        PropertyHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        Structure& s = *structure;
        scenetest::setCell(s, 5, 5, 5, 90, 90, 90);
        au = addAtom(s, 8, AtomKind::AsymmetricUnitAtom, 1);
        // The copies belong to the oxygen through the shared site number 1. Indices 0 and 1 are
        // unit-cell atoms and 2 and 3 are scene atoms; the tests below rely on that order.
        copies = {addAtom(s, 8, AtomKind::UnitCellAtom, 1), addAtom(s, 8, AtomKind::UnitCellAtom, 1),
                  addAtom(s, 8, AtomKind::SceneAtom, 1), addAtom(s, 8, AtomKind::SceneAtom, 1)};
        // Differs in element and site, so an edit of the oxygen that reaches this atom has gone
        // too far.
        other = addAtom(s, 14, AtomKind::SceneAtom, 2);
        requestPoolResort(s);
    }
    OptionalValue<double> value(entt::entity e, AtomOptional which)
    {
        return readAtomOptional(*structure, e, which);
    }
    // The rows of the second group are found by the enumerator's number, so AtomOptional and the
    // order in which the tabs add these rows have to change together.
    PropertyRow& optionalRow(EntityTab& tab, AtomOptional which) { return *tab.rowGroups[1][static_cast<int>(which)]; }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity au = entt::null;
    std::vector<entt::entity> copies;
    entt::entity other = entt::null;
};

// Enters values outside the limits directly through the row functions, without drawing, and reads
// back what was stored.
TEST_F(AtomTabTest, OptionalValuesStartAndClampAsEntered)
{
    struct Case {
        AtomOptional which;
        double entered;
        double stored;
    };
    // Occupancy is held within 0 to 1, the oxidation state within the signed 8-bit range, and
    // hydrogens at no more than 8. An oxidation state of 200 must become 127 and not wrap to -56.
    // The charge is stored as entered.
    const Case cases[] = {
        {AtomOptional::Occupancy, 1.5, 1.0},       {AtomOptional::Occupancy, -0.2, 0.0},
        {AtomOptional::OxidationState, 200, 127},  {AtomOptional::OxidationState, -300, -128},
        {AtomOptional::Hydrogens, 12, 8},          {AtomOptional::Hydrogens, 300, 8},
        {AtomOptional::Charge, -7.25, -7.25},      {AtomOptional::Hybridization, 0, 0},
    };
    AtomEntityTab tab(context);
    for (const Case& c : cases) {
        // The value is made present first, as ticking its box would do, and only then entered. The
        // last argument is false for scene atoms here and true for the asymmetric-unit atom.
        toggleAtomOptional(&optionalRow(tab, c.which), *structure, other, c.which, true, false);
        enterAtomOptional(&optionalRow(tab, c.which), *structure, other, c.which, c.entered, false, &context);
        const OptionalValue<double> v = value(other, c.which);
        EXPECT_TRUE(v.present);
        EXPECT_FLOAT_EQ(static_cast<float>(v.value), static_cast<float>(c.stored)) << static_cast<int>(c.which);
    }
    // Checking SOF starts at 1.0; the hydrogens' mass follows the stored count.
    toggleAtomOptional(&optionalRow(tab, AtomOptional::Occupancy), *structure, au, AtomOptional::Occupancy, true, true);
    EXPECT_FLOAT_EQ(static_cast<float>(value(au, AtomOptional::Occupancy).value), 1.0f);
    std::shared_lock hold(structure->lock);
    // Silicon still carries the 8 hydrogens left by the clamped cases above, so its mass is one
    // silicon plus eight hydrogens.
    EXPECT_NEAR(AtomEntity(structure.get(), other).getMass(),
                scenetest::testAtomicMass(14) + 8 * scenetest::testAtomicMass(1), 1e-4);
}

TEST_F(AtomTabTest, OxidationStateEntryPostsOneEventNamingTheEditedStructure)
{
    // The active structure belongs to another document: the event must still name this one.
    std::shared_ptr<Document> elsewhere = addDocument();
    // Made current on purpose, so an event that took the active structure instead of the edited
    // one would be caught.
    std::shared_ptr<Structure> active = addStructure(*elsewhere);
    ASSERT_TRUE(documents.setCurrent(elsewhere, active));
    AUAtomEntityTab tab(context);
    PropertyRow& row = optionalRow(tab, AtomOptional::OxidationState);
    toggleAtomOptional(&row, *structure, au, AtomOptional::OxidationState, true, true);
    deliver();
    EXPECT_TRUE(recorder.bvsTargets.empty());   // the check box posts nothing
    // Entering a value is what posts the event, exactly one, even though 200 is clamped on the
    // way.
    enterAtomOptional(&row, *structure, au, AtomOptional::OxidationState, 200, true, &context);
    deliver();
    ASSERT_EQ(recorder.bvsTargets.size(), 1u);
    EXPECT_EQ(recorder.bvsTargets[0].structure.lock(), structure);
    // The event carries the entity as a plain number, with the kind telling that the index means
    // an entity.
    EXPECT_EQ(recorder.bvsTargets[0].index, static_cast<std::uint32_t>(au));
    EXPECT_EQ(recorder.bvsTargets[0].kind, InspectKind::Entity);
    // Removing the value posts nothing either, so the count stays at one.
    toggleAtomOptional(&row, *structure, au, AtomOptional::OxidationState, false, true);
    deliver();
    EXPECT_EQ(recorder.bvsTargets.size(), 1u);
    EXPECT_FALSE(value(au, AtomOptional::OxidationState).present);
}

// Edits go to the asymmetric-unit atom first; commit then carries them to the unit-cell and scene
// atoms of its site. The tests therefore call commit after every edit before they look at the
// copies.
TEST_F(AtomTabTest, AsymmetricUnitEditsReachEveryCopyInTheSameFrame)
{
    AUAtomEntityTab tab(context);
    // Drawing with the refresh flag set records the state that undo returns to further down, here
    // an atom without a charge.
    drawTab(tab, *structure, au, true);
    PropertyRow& charge = optionalRow(tab, AtomOptional::Charge);
    toggleAtomOptional(&charge, *structure, au, AtomOptional::Charge, true, true);
    enterAtomOptional(&charge, *structure, au, AtomOptional::Charge, 0.75, true, &context);
    tab.commit(*structure, au);
    for (entt::entity copy : copies) {
        EXPECT_TRUE(value(copy, AtomOptional::Charge).present);
        EXPECT_FLOAT_EQ(static_cast<float>(value(copy, AtomOptional::Charge).value), 0.75f);
    }
    EXPECT_FALSE(value(other, AtomOptional::Charge).present);   // another site keeps its state

    // Removing the value has to spread just like setting it; otherwise the copies would keep a
    // charge their source no longer has.
    toggleAtomOptional(&charge, *structure, au, AtomOptional::Charge, false, true);
    tab.commit(*structure, au);
    for (entt::entity copy : copies)
        EXPECT_FALSE(value(copy, AtomOptional::Charge).present);

    // Undo brings the state of the refresh back to the copies too (none was present).
    enterAtomOptional(&charge, *structure, au, AtomOptional::Charge, 0.5, true, &context);
    // Undo restores the source atom alone; the commit after it takes the charge of 0.5 off the
    // copies again.
    static_cast<OptionalFloatRow&>(charge).undo(*structure, au);
    tab.commit(*structure, au);
    for (entt::entity copy : copies)
        EXPECT_FALSE(value(copy, AtomOptional::Charge).present);

    // The radius row copies the radius and re-sorts.
    writeAtomRadius(*structure, au, 2.5f);
    // The radius was written past its row, so the row is marked as edited by hand; commit looks at
    // that mark to decide what to copy.
    tab.rowGroups[2][2]->edited = true;
    tab.commit(*structure, au);
    std::shared_lock hold(structure->lock);
    for (entt::entity copy : copies)
        EXPECT_FLOAT_EQ(AtomEntity(structure.get(), copy).getRadius(), 2.5f);
}

// The counterpart of the test above: a scene atom has no copies to update, so an edit stays with
// that one atom.
TEST_F(AtomTabTest, SceneAtomTabChangesTheOneAtomAndRunsNoApply)
{
    AtomEntityTab tab(context);
    drawTab(tab, *structure, copies[2], true);
    PropertyRow& charge = optionalRow(tab, AtomOptional::Charge);
    toggleAtomOptional(&charge, *structure, copies[2], AtomOptional::Charge, true, false);
    enterAtomOptional(&charge, *structure, copies[2], AtomOptional::Charge, 1.0, false, &context);
    // `modified` records that the value changed, while `edited` would ask commit to copy it. With
    // the last toggle argument false only the first is set, which is why the commit below leaves
    // the other atoms alone.
    EXPECT_TRUE(charge.modified);
    EXPECT_FALSE(charge.edited);
    tab.commit(*structure, copies[2]);
    EXPECT_TRUE(value(copies[2], AtomOptional::Charge).present);
    // The sibling from the same site and the asymmetric-unit atom both stay without a charge.
    EXPECT_FALSE(value(copies[3], AtomOptional::Charge).present);
    EXPECT_FALSE(value(au, AtomOptional::Charge).present);
}

// Codes 1 to 3 map to items 0 to 2 and codes 5 to 10 to items 3 to 8. Codes 0, 4, 11 and above
// fall on item 9, "Unspecified".
TEST_F(AtomTabTest, HybridizationMapsBothWays)
{
    const int shown[] = {9, 0, 1, 2, 9, 3, 4, 5, 6, 7, 8, 9, 9};   // codes 0 … 12
    for (int code = 0; code <= 12; ++code)
        EXPECT_EQ(hybridizationIndexOfCode(static_cast<std::uint8_t>(code)), shown[code]) << code;
    EXPECT_EQ(hybridizationIndexOfCode(255), 9);
    // The nine named items survive a trip to their code and back, so showing and storing a value
    // cannot shift it.
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(hybridizationIndexOfCode(hybridizationCodeOfIndex(index)), index);
    // Unspecified is stored as code 0, whichever unlisted code was shown as such before.
    EXPECT_EQ(hybridizationCodeOfIndex(9), 0);   // "Unspecified"
    EXPECT_STREQ(kHybridizationItems[hybridizationIndexOfCode(4)], "Unspecified");
}

// Copies the oxygen's style as JSON, then pastes different texts onto the silicon atom and watches
// three things: the row's edited mark, the notification, and the colour.
TEST_F(AtomTabTest, StyleClipboardCopyPasteAndIgnoredTexts)
{
    AUAtomEntityTab tab(context);
    auto& style = static_cast<StyleRow&>(*tab.rowGroups[2][3]);
    EXPECT_EQ(style.popupId, "##tagAtomStylePopup");
    EXPECT_EQ(style.objectId, "objAtomStyle");
    writeAtomColor(*structure, au, ColorRgba{0.25f, 0.5f, 1.0f, 1.0f});
    style.copy(&style, *structure, au);
    // Exceptions are switched off in this parse, so a broken text gives a discarded value that
    // fails the object check below instead of throwing.
    const nlohmann::json copied = nlohmann::json::parse(clipboard.content, nullptr, false);
    ASSERT_TRUE(copied.is_object());
    EXPECT_EQ(clipboard.content.find(' '), std::string::npos);   // compact
    ASSERT_TRUE(copied["atomStyle"]["color"].is_array());
    ASSERT_EQ(copied["atomStyle"]["color"].size(), 4u);
    EXPECT_DOUBLE_EQ(copied["atomStyle"]["color"][2].get<double>(), 1.0);
    // A successful copy is announced once; that count of one is the base for the ignored pastes.
    ASSERT_EQ(recorder.notifications.size(), 1u);
    EXPECT_EQ(recorder.notifications[0].text, "Style copied");
    EXPECT_EQ(recorder.notifications[0].structure.lock(), structure);

    // Texts that are ignored without a message and leave the atom as it was.
    const std::string ignored[] = {
        std::string(1025, ' '),
        "",
        "{\"atomStyle\":",                 // invalid JSON
        "{\"bondStyle\":{\"radius\":1.0}}", // another kind
        "{\"atomStyle\":5}",               // mistyped
        "[1,2,3]",
    };
    // Each text is pasted into the same row, so the edited mark has to stay false through all of
    // them.
    for (const std::string& text : ignored) {
        clipboard.content = text;
        style.paste(&style, *structure, other);
        EXPECT_FALSE(style.edited) << text;
    }
    EXPECT_EQ(recorder.notifications.size(), 1u);

    // An empty style object is of the right kind and counts as a paste: the row is marked and a
    // message is sent, though no property changes.
    clipboard.content = "{\"atomStyle\":{}}";
    float redBefore = 0.0f;
    {
        // The shared lock lives in its own block, so it is released before the paste writes to the
        // same structure.
        std::shared_lock hold(structure->lock);
        redBefore = AtomEntity(structure.get(), other).getColor().r;
    }
    style.paste(&style, *structure, other);
    EXPECT_TRUE(style.edited);
    EXPECT_EQ(recorder.notifications.back().text, "Style pasted");
    {
        std::shared_lock hold(structure->lock);
        EXPECT_FLOAT_EQ(AtomEntity(structure.get(), other).getColor().r, redBefore);   // nothing in it, nothing changed
    }

    // The style copied at the start goes to an atom of another element and site; red 0.25 and blue
    // 1.0 show that the colour came across.
    clipboard.content = copied.dump();
    style.paste(&style, *structure, other);
    std::shared_lock hold(structure->lock);
    EXPECT_FLOAT_EQ(AtomEntity(structure.get(), other).getColor().b, 1.0f);
    EXPECT_FLOAT_EQ(AtomEntity(structure.get(), other).getColor().r, 0.25f);
}

// Applies one atom's style to several others and checks that the undo history grows by a single
// step, not by one per atom.
TEST_F(AtomTabTest, ApplyingAStyleRecordsOneUndoStep)
{
    AtomEntityTab tab(context);
    writeAtomStyle(*structure, copies[2], 3);
    // With all scene atoms as the scope, the targets are the second oxygen copy and the silicon
    // atom.
    const auto targets = sceneAtomStyleTargets(*structure, copies[2], SceneAtomTargets::All);
    EXPECT_EQ(targets.size(), 2u);   // the other scene atoms, never the source
    const std::size_t steps = structure->undoHistory->steps.size();
    EXPECT_TRUE(applyAtomStyle(context, *structure, copies[2], targets));
    EXPECT_EQ(structure->undoHistory->steps.size(), steps + 1);
    EXPECT_EQ(recorder.notifications.back().text, "Style applied");
    std::shared_lock hold(structure->lock);
    EXPECT_EQ(AtomEntity(structure.get(), other).getStyle(), 3);
    // Unlocked by hand before the next call, which works on the same structure and must not find
    // this thread still holding the lock.
    hold.unlock();
    // Without targets nothing is applied: the call returns false and leaves the undo history as it
    // was.
    EXPECT_FALSE(applyAtomStyle(context, *structure, copies[2], {}));
    EXPECT_EQ(structure->undoHistory->steps.size(), steps + 1);
    // The same element, across the three kinds, for the asymmetric-unit popup.
    EXPECT_EQ(atomStyleTargetsAll(*structure, au, true).size(), copies.size());
}

TEST_F(AtomTabTest, TabsDrawEveryFrameWithoutATarget)
{
    AUAtomEntityTab auTab(context);
    AtomEntityTab sceneTab(context);
    for (int i = 0; i < 3; ++i) {
        // The refresh flag is true in the first round only, so the later rounds draw from what the
        // tab already holds.
        drawTab(auTab, *structure, au, i == 0, {au});
        drawTab(sceneTab, *structure, copies[2], i == 0, {copies[2], copies[3]});
        // A null entity must draw without touching an atom. It follows a valid target each time,
        // so the tab also has to drop what it kept for that one.
        drawTab(sceneTab, *structure, entt::null, true);   // a deleted or missing atom
    }
    // After the last draw without a target, nothing is left in the cache from the atoms drawn
    // before.
    EXPECT_EQ(sceneTab.listCache.size(), 0u);
}

} // namespace
