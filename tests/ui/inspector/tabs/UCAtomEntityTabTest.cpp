// The unit-cell atom tab: edits reach, at the commit, exactly the drawn atoms of the same atom id
// and site (not a later scene atom that reuses the atom id with site 0, nor the copies of another
// unit-cell atom of the site), the entry limits, the style on Qt's clipboard, and the Apply popup's
// targets with their one undo step.
#include "ui/inspector/tabs/UCAtomEntityTab.h"

#include <set>

#include "TabHost.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomStyleJson.h"
#include "ui/properties/AtomRows.h"
#include "ui/properties/StyleRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::addAtom;

// Edits one unit-cell atom, uc, and checks which other atoms follow. The fixture surrounds it with
// near misses that share its site, atom id or element but not everything a copy must match. A
// property edit changes uc first, and the tab's commit then carries it to the drawn copies; tests
// therefore look at the copies after a commit. Applying a style is a separate path that picks its
// targets by element and writes them in one undo step. Rows are reached by section and position,
// so the tests depend on the row order.
class UCAtomTabTest : public tabs_test::TabHost {
protected:
    void SetUp() override
    {
        TabHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        Structure& s = *structure;
        tabs_test::setCell(s, 1, 5, 5, 5, 90, 90, 90);
        // Shares site 1 with uc but is the asymmetric-unit atom, so an edit spread by site alone
        // would show up here.
        au = addAtom(s, 8, AtomKind::AsymmetricUnitAtom, 1);
        // Atom id 7 together with site 1 is the pair a drawn atom must match to receive edits of
        // this atom.
        uc = withAtomId(addAtom(s, 8, AtomKind::UnitCellAtom, 1), 7);
        sibling = withAtomId(addAtom(s, 8, AtomKind::UnitCellAtom, 1), 8);   // the same site, another cell atom
        // Differs in element, site and atom id; it is the one atom that separates same-element
        // targets from all targets.
        silicon = withAtomId(addAtom(s, 14, AtomKind::UnitCellAtom, 2), 9);
        // Two copies, so that a commit which stops at the first match fails.
        copies = {withAtomId(addAtom(s, 8, AtomKind::SceneAtom, 1), 7), withAtomId(addAtom(s, 8, AtomKind::SceneAtom, 1), 7)};
        siblingCopy = withAtomId(addAtom(s, 8, AtomKind::SceneAtom, 1), 8);
        stranger = withAtomId(addAtom(s, 8, AtomKind::SceneAtom, 0), 7);   // made later, site id 0
        requestPoolResort(s);
    }
    // Writes the id under the exclusive lock and returns the entity, so that creating and
    // numbering an atom fit in one expression. The inner addAtom has finished before this lock is
    // taken.
    entt::entity withAtomId(entt::entity e, std::uint32_t id)
    {
        std::unique_lock hold(structure->lock);
        AtomEntity(structure.get(), e).setAtomId(id);
        return e;
    }
    OptionalValue<double> value(entt::entity e, AtomOptional which) { return readAtomOptional(*structure, e, which); }
    // Section 1 holds the oxidation state at 0 and the hydrogens at 4; section 2 holds the radius
    // at 2 and the style at 3. The reference is valid only as long as the tab lives.
    PropertyRow& row(UCAtomEntityTab& tab, std::size_t section, std::size_t index) { return *tab.rowGroups[section][index]; }
    // Runs fn under the shared lock, so fn must only read and must not lock the structure again.
    // The plain auto return type drops references, so the result is a value that outlives the
    // lock.
    template <typename Fn>
    auto atom(entt::entity e, Fn&& fn)
    {
        std::shared_lock hold(structure->lock);
        return fn(AtomEntity(structure.get(), e));
    }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity au = entt::null, uc = entt::null, sibling = entt::null, silicon = entt::null;
    entt::entity siblingCopy = entt::null, stranger = entt::null;
    std::vector<entt::entity> copies;
};

TEST_F(UCAtomTabTest, OxidationStateReachesOnlyTheDrawnCopiesOfTheSameSite)
{
    UCAtomEntityTab tab(context);
    EXPECT_EQ(tab.listTitle, "List of Atoms (Unit Cell)");
    drawTab(tab, *structure, uc, true, {uc, sibling, silicon});
    PropertyRow& ox = row(tab, 1, 0);
    toggleAtomOptional(&ox, *structure, uc, AtomOptional::OxidationState, true, true);
    enterAtomOptional(&ox, *structure, uc, AtomOptional::OxidationState, 3, true, &context);
    for (entt::entity e : copies)
        EXPECT_FALSE(value(e, AtomOptional::OxidationState).present);   // not before the commit
    // No explicit commit is needed here: drawing through drawTab also passes the entry on, as the
    // next loop shows.
    drawTab(tab, *structure, uc, false, {uc, sibling, silicon});
    for (entt::entity e : copies) {
        EXPECT_TRUE(value(e, AtomOptional::OxidationState).present);
        EXPECT_EQ(value(e, AtomOptional::OxidationState).value, 3.0);
    }
    // Each of these matches uc in part: stranger in atom id, siblingCopy and sibling in site, au
    // in site. The printed entity number tells which one was wrongly reached.
    for (entt::entity e : {stranger, siblingCopy, sibling, au})
        EXPECT_FALSE(value(e, AtomOptional::OxidationState).present) << static_cast<std::uint32_t>(e);

    // Switching the property off has to travel like a value does, this time with a bare commit and
    // no draw.
    toggleAtomOptional(&ox, *structure, uc, AtomOptional::OxidationState, false, true);
    tab.commit(*structure, uc);
    for (entt::entity e : copies)
        EXPECT_FALSE(value(e, AtomOptional::OxidationState).present);
}

TEST_F(UCAtomTabTest, EntryLimitsAndUndoReachTheCopies)
{
    UCAtomEntityTab tab(context);
    drawTab(tab, *structure, uc, true);
    PropertyRow& ox = row(tab, 1, 0);
    PropertyRow& hydrogens = row(tab, 1, 4);
    toggleAtomOptional(&ox, *structure, uc, AtomOptional::OxidationState, true, true);
    enterAtomOptional(&ox, *structure, uc, AtomOptional::OxidationState, 300, true, &context);
    toggleAtomOptional(&hydrogens, *structure, uc, AtomOptional::Hydrogens, true, true);
    enterAtomOptional(&hydrogens, *structure, uc, AtomOptional::Hydrogens, 20, true, &context);
    tab.commit(*structure, uc);
    // The entries 300 and 20 are above the limits, so the copies receive 127 and 8.
    EXPECT_EQ(value(copies[0], AtomOptional::OxidationState).value, 127.0);
    EXPECT_EQ(value(copies[1], AtomOptional::Hydrogens).value, 8.0);

    // Undo writes the snapshot (no state) back and marks the row, so the copies follow.
    static_cast<OxidationStateRow&>(ox).undo(*structure, uc);
    EXPECT_TRUE(ox.edited);
    tab.commit(*structure, uc);
    EXPECT_FALSE(value(copies[0], AtomOptional::OxidationState).present);

    // Radius: −2 is stored as 0 on the atom and its copies.
    writeAtomRadius(*structure, uc, -2.0f);
    // writeAtomRadius bypasses the row, so the row is marked edited by hand for the commit to pick
    // up. The label check comes first to make sure that position 2 really is the radius.
    PropertyRow& radius = row(tab, 2, 2);
    ASSERT_EQ(radius.label, "Radius");
    radius.edited = true;
    tab.commit(*structure, uc);
    EXPECT_EQ(atom(copies[1], [](const AtomEntity& a) { return a.getRadius(); }), 0.0f);
    // A radius other than 0 here shows that the copies got their 0 from the commit and not as a
    // default.
    EXPECT_NE(atom(stranger, [](const AtomEntity& a) { return a.getRadius(); }), 0.0f);
}

TEST_F(UCAtomTabTest, StyleOnTheClipboardOnlyForUnitCellAtoms)
{
    UCAtomEntityTab tab(context);
    // static_cast checks nothing at run time, so the row at this position has to be the style row.
    auto& style = static_cast<StyleRow&>(row(tab, 2, 3));
    writeAtomColor(*structure, uc, ColorRgba{0.25f, 0.5f, 1.0f, 1.0f});
    style.copy(&style, *structure, uc);
    // With exceptions switched off, text that is not JSON gives a discarded value. That value
    // contains no key, so the test fails at the next line instead of throwing.
    const nlohmann::json copied = nlohmann::json::parse(clipboardText(), nullptr, false);
    ASSERT_TRUE(copied.contains("atomStyle"));
    EXPECT_EQ(recorder.notifications.back().text, "Style copied");

    // A scene atom is not this tab's: nothing is copied or pasted.
    setClipboardText("kept");
    style.copy(&style, *structure, copies[0]);
    // The marker text is still there, so the refused copy did not even clear the clipboard.
    EXPECT_EQ(clipboardText(), "kept");

    const float before = atom(uc, [](const AtomEntity& a) { return a.getRadius(); });
    setClipboardText(R"({"atomStyle":{"radius":2}})");   // an integer radius is ignored
    style.paste(&style, *structure, uc);
    EXPECT_EQ(atom(uc, [](const AtomEntity& a) { return a.getRadius(); }), before);
    // The JSON parser keeps 2 as an integer and 2.0 as a floating-point number; only the latter
    // counts as a radius.
    setClipboardText(R"({"atomStyle":{"radius":2.0}})");
    style.paste(&style, *structure, uc);
    EXPECT_EQ(atom(uc, [](const AtomEntity& a) { return a.getRadius(); }), 2.0f);
    EXPECT_TRUE(style.edited);

    // The successful paste above left the flag set. Clearing it and noting the message count makes
    // any effect of the next pastes visible.
    style.edited = false;
    const std::size_t notes = recorder.notifications.size();
    // Valid JSON with another top-level key is passed over silently: no edit and no message.
    setClipboardText(R"({"bondStyle":{}})");
    style.paste(&style, *structure, uc);
    EXPECT_FALSE(style.edited);
    EXPECT_EQ(recorder.notifications.size(), notes);
    setClipboardText(R"({"atomStyle":{"radius":3.0}})");
    // The style itself is valid here; the paste is refused because the target is a scene atom.
    style.paste(&style, *structure, copies[0]);
    EXPECT_FALSE(style.edited);
}

TEST_F(UCAtomTabTest, ApplyTargetsOfTheSameElementAndOneUndoStep)
{
    // The last argument restricts the targets to the element of uc. Atom id and site play no part,
    // so siblingCopy and stranger are included although commits skip them.
    const std::vector<entt::entity> same = atomStyleTargetsAll(*structure, uc, true);
    // Unit-cell atoms first, then the drawn atoms; no asymmetric-unit atom, never the source.
    const std::vector<entt::entity> expected = {sibling, copies[0], copies[1], siblingCopy, stranger};
    EXPECT_EQ(std::set<entt::entity>(same.begin(), same.end()), std::set<entt::entity>(expected.begin(), expected.end()));
    // The sets above ignore order but also hide duplicates; comparing the sizes catches an atom
    // listed twice.
    EXPECT_EQ(same.size(), expected.size());
    EXPECT_EQ(atomStyleTargetsAll(*structure, uc, false).size(), expected.size() + 1);   // and the silicon

    // Style 3 differs from the 0 that silicon and au keep. The steps are counted after this write,
    // so only those of the apply are measured.
    writeAtomStyle(*structure, uc, 3);
    const std::size_t steps = structure->undoHistory->steps.size();
    ASSERT_TRUE(applyAtomStyle(context, *structure, uc, same));
    // Five atoms change, yet a single undo has to take them all back.
    EXPECT_EQ(structure->undoHistory->steps.size(), steps + 1);
    for (entt::entity e : expected)
        EXPECT_EQ(atom(e, [](const AtomEntity& a) { return a.getStyle(); }), 3);
    EXPECT_EQ(atom(silicon, [](const AtomEntity& a) { return a.getStyle(); }), 0);
    EXPECT_EQ(atom(au, [](const AtomEntity& a) { return a.getStyle(); }), 0);
}

} // namespace

namespace {

using namespace Tolmerand::UI;

// Typed into the fields themselves through the GUI's input queue.
TEST_F(UCAtomTabTest, TypedEntriesAreLimited)
{
    UCAtomEntityTab tab(context);
    PropertyRow& ox = row(tab, 1, 0);
    PropertyRow& hydrogens = row(tab, 1, 4);
    toggleAtomOptional(&ox, *structure, uc, AtomOptional::OxidationState, true, true);
    toggleAtomOptional(&hydrogens, *structure, uc, AtomOptional::Hydrogens, true, true);
    drawTab(tab, *structure, uc, true);
    // Every frame draws and then commits, so text accepted by a field reaches the copies without a
    // further call.
    const auto body = [&] {
        tab.draw(*structure, uc);
        tab.commit(*structure, uc);
    };
    struct Case {
        const char* field;
        const char* typed;
        AtomOptional which;
        double stored;
    };
    // In ImGui, ### restarts the ID hash, so these strings find the scopes whatever visible label
    // stands before them.
    const Case cases[] = {{"###oxState", "300", AtomOptional::OxidationState, 127.0},
                          {"###hydrogens", "20", AtomOptional::Hydrogens, 8.0}};
    for (const Case& c : cases) {
        // InputScalar's text field is the item "" inside the scope of its label.
        const ImGuiID id = itemId("PROPERTIES", {c.field}, "");
        ImVec2 at;
        // The search moves down the column x = 330 in steps of 3 pixels. It is fatal on failure
        // because the position is then never set.
        ASSERT_TRUE(locate(id, 330.0f, body, at)) << c.field;
        // True means that the click made the field active, so the typed text replaced its content
        // and did not go elsewhere.
        EXPECT_TRUE(typeInto(id, at, c.typed, body)) << c.field;
        EXPECT_EQ(value(uc, c.which).value, c.stored) << c.field;
        EXPECT_EQ(value(copies[0], c.which).value, c.stored) << c.field;   // the commit passed it on
    }
}

} // namespace
