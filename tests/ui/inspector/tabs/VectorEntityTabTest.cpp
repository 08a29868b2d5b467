// The vector tab: direction and length edits and their Undo, the optional style values, the style
// through Qt's clipboard with its limits, and the Apply popup's targets with one undo step.
#include "ui/inspector/tabs/VectorEntityTab.h"

#include <cmath>

#include "TabHost.h"
#include "scene/Components.h"
#include "scene/contexts/SceneContext.h"
#include "scene/vectors/VectorEntity.h"
#include "ui/properties/StyleRow.h"

namespace {

using namespace Tolmerand::UI;
using properties_test::addAtom;

// Checks the vector tab and the free functions behind its rows on one structure holding four
// vectors. SetUp hangs two of them under different oxygen atoms and one under a carbon atom, and
// leaves the last without a parent, which is what the Apply targets are told apart by. Tests
// either call the edit functions directly or draw the tab through drawTab so that its rows take
// snapshots and commit. Results are read back from the entities through read, so the stored data
// is compared and not what the tab shows.
class VectorTabTest : public tabs_test::TabHost {
protected:
    void SetUp() override
    {
        TabHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        Structure& s = *structure;
        const entt::entity oxygen = addAtom(s, 8, AtomKind::SceneAtom, 0);
        const entt::entity oxygen2 = addAtom(s, 8, AtomKind::SceneAtom, 0);
        const entt::entity carbon = addAtom(s, 6, AtomKind::SceneAtom, 0);
        // The second triple, (0, 0, 1), is the direction the Undo test comes back to, with length
        // 1.
        vector = s.vectorManager.createVector({0, 0, 0}, {0, 0, 1}).entity;
        onOxygen = s.vectorManager.createVector({1, 0, 0}, {1, 0, 0}).entity;
        onCarbon = s.vectorManager.createVector({0, 1, 0}, {0, 1, 0}).entity;
        loose = s.vectorManager.createVector({0, 0, 1}, {0, 0, 2}).entity;
        // The element that SameElement compares belongs to the parent atom, so the two oxygen
        // vectors sit under separate atoms. loose gets no parent on purpose.
        EntityHandle(&s, oxygen).addChild(vector);
        EntityHandle(&s, oxygen2).addChild(onOxygen);
        EntityHandle(&s, carbon).addChild(onCarbon);
        requestPoolResort(s);
    }
    template <typename Fn>
    auto read(entt::entity e, Fn&& fn)
    {
        std::shared_lock hold(structure->lock);
        return fn(VectorEntity(structure.get(), e));
    }
    float length(entt::entity e) { return read(e, [](const VectorEntity& v) { return v.getLength(); }); }
    std::array<double, 3> direction(entt::entity e) { return read(e, [](const VectorEntity& v) { return v.getDirection(); }); }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity vector = entt::null, onOxygen = entt::null, onCarbon = entt::null, loose = entt::null;
};

TEST_F(VectorTabTest, DirectionAndLengthEdits)
{
    VectorEntityTab tab(context);
    EXPECT_EQ(tab.listTitle, "List of Vectors");
    // This draw comes before the edits because it is where the Direction row takes its snapshot of
    // (0, 0, 1), the value its Undo writes back below.
    drawTab(tab, *structure, vector, true, {vector, onOxygen, onCarbon, loose});

    // A direction of magnitude 2 gives the length 2 (|d|, not |d|²).
    setVectorDirection(*structure, vector, {0, 0, 2});
    EXPECT_FLOAT_EQ(length(vector), 2.0f);
    // sqrt(0 + 9 + 16) = 5; a squared length would give 25.
    setVectorDirection(*structure, vector, {0, 3, 4});
    EXPECT_FLOAT_EQ(length(vector), 5.0f);
    // Undo of the Direction row: the snapshot (0, 0, 1) again, so the length 1.
    auto& directionRow = static_cast<DVec3Row&>(*tab.rowGroups[1][1]);
    ASSERT_EQ(directionRow.label, "Direction");
    directionRow.undo(*structure, vector);
    // Two edits were made since the draw, yet one undo goes back past both to the snapshot, not to
    // (0, 0, 2).
    EXPECT_EQ(direction(vector), (std::array<double, 3>{0, 0, 1}));
    EXPECT_FLOAT_EQ(length(vector), 1.0f);
    // An Undo counts as an edit of its own, so the flag is left set.
    EXPECT_TRUE(directionRow.edited);

    // −3 in the Length field: length 3 along the unit direction.
    setVectorDirection(*structure, vector, {0, 0, 2});
    setVectorLength(*structure, vector, -3.0);
    EXPECT_FLOAT_EQ(length(vector), 3.0f);
    EXPECT_EQ(direction(vector), (std::array<double, 3>{0, 0, 1}));

    // A zero direction is stored as it is, with the length 0.
    setVectorDirection(*structure, vector, {0, 0, 0});
    EXPECT_FLOAT_EQ(length(vector), 0.0f);
    // There is nothing to normalise in a zero direction. The length is stored by itself and the
    // direction stays exactly zero; a division by the magnitude 0 would give NaN and fail the
    // comparison.
    setVectorLength(*structure, vector, 2.0);
    EXPECT_EQ(direction(vector), (std::array<double, 3>{0, 0, 0}));
    EXPECT_FLOAT_EQ(length(vector), 2.0f);
}

TEST_F(VectorTabTest, OptionalValuesStartAtTheDefault)
{
    {
        // The block releases the exclusive lock before the calls below, which are made without it.
        std::unique_lock hold(structure->lock);
        // 0.125 is exact in binary, so the EXPECT_EQ comparisons need no tolerance.
        getSceneContext(*structure).vectorRadius = 0.125f;
    }
    EXPECT_FALSE(readVectorOptional(*structure, vector, VectorOptional::Radius).present);
    // Switching the option on gives the vector its own value, seeded from the scene's 0.125, so
    // the visible radius does not jump.
    enableVectorOptional(*structure, vector, VectorOptional::Radius, true);
    EXPECT_EQ(readVectorOptional(*structure, vector, VectorOptional::Radius).value, 0.125f);
    EXPECT_TRUE(readVectorOptional(*structure, vector, VectorOptional::Radius).present);
    writeVectorOptional(*structure, vector, VectorOptional::Radius, 5.0f);   // typed beyond the slider: as typed
    EXPECT_EQ(readVectorOptional(*structure, vector, VectorOptional::Radius).value, 5.0f);
    // Switching it off drops the 5.0 from the reading, which falls back to the scene's 0.125.
    enableVectorOptional(*structure, vector, VectorOptional::Radius, false);
    EXPECT_EQ(readVectorOptional(*structure, vector, VectorOptional::Radius).value, 0.125f);

    // A type chosen while the box is off becomes the vector's own.
    restoreVectorType(*structure, vector, {0, true});
    EXPECT_EQ(readVectorType(*structure, vector).value, 0);
    EXPECT_TRUE(readVectorType(*structure, vector).present);
}

TEST_F(VectorTabTest, StyleThroughTheClipboard)
{
    // No enable call is needed first: writing a value makes it the vector's own, as its place in
    // the copied text shows.
    writeVectorOptional(*structure, vector, VectorOptional::HeadWidth, 3.0f);
    restoreVectorColor(*structure, vector, {ColorRgba{1, 0, 0, 1}, true});
    ASSERT_TRUE(copyVectorStyle(context, *structure, vector));
    // Only values the vector has itself are written, so no width or style appears. Colour channels
    // go from 0..1 to 0..255, so 1 becomes 255. The comparison is on the exact text, key order
    // included.
    EXPECT_EQ(clipboardText(), R"({"vectorStyle":{"color":[255,0,0,255],"headWidth":3.0}})");

    // Gives the target a value that the pasted text lacks, to show that a paste replaces the whole
    // style: HeadLength is no longer present afterwards.
    writeVectorOptional(*structure, onOxygen, VectorOptional::HeadLength, 2.0f);
    setClipboardText(R"({"vectorStyle":{"width":5,"style":9}})");
    ASSERT_TRUE(pasteVectorStyle(context, *structure, onOxygen));
    // The "width" key lands in Radius and is limited on the way in, 5 becoming 2, whereas
    // writeVectorOptional keeps a 5 as it is.
    EXPECT_EQ(readVectorOptional(*structure, onOxygen, VectorOptional::Radius).value, 2.0f);
    EXPECT_FALSE(readVectorOptional(*structure, onOxygen, VectorOptional::HeadLength).present);
    EXPECT_EQ(readVectorType(*structure, onOxygen).value, 5);   // the last named type

    // Refused in turn: no text, JSON that is not an object, an object with another key, and the
    // right key holding a number instead of an object.
    for (const char* text : {"", "[1]", R"({"atomStyle":{}})", R"({"vectorStyle":3})"}) {
        setClipboardText(text);
        EXPECT_FALSE(pasteVectorStyle(context, *structure, onOxygen)) << text;
    }
    setClipboardText(R"({"vectorStyle":{}})");
    EXPECT_FALSE(pasteVectorStyle(context, *structure, entt::null));
    // Without a clipboard the copy reports false instead of using the null pointer.
    context.clipboard = nullptr;
    EXPECT_FALSE(copyVectorStyle(context, *structure, vector));
}

TEST_F(VectorTabTest, ApplyTargetsAndOneUndoStep)
{
    // The source is not among its own targets; only the vector under the other oxygen atom is
    // left.
    EXPECT_EQ(vectorStyleTargets(*structure, vector, VectorTargets::SameElement), std::vector<entt::entity>{onOxygen});
    EXPECT_TRUE(vectorStyleTargets(*structure, loose, VectorTargets::SameElement).empty());   // no parent
    // Four vectors less the source. The parentless one counts here.
    EXPECT_EQ(vectorStyleTargets(*structure, vector, VectorTargets::All).size(), 3u);
    EXPECT_TRUE(vectorStyleTargets(*structure, vector, VectorTargets::Selected).empty());

    VectorEntityTab tab(context);
    drawTab(tab, *structure, vector, true);
    auto& style = static_cast<StyleRow&>(*tab.rowGroups[2].back());
    // The source gets a type of its own but no radius, while onCarbon gets a radius. After the
    // apply the type must have arrived and that radius must be gone.
    restoreVectorType(*structure, vector, {2, true});
    writeVectorOptional(*structure, onCarbon, VectorOptional::Radius, 1.0f);
    // Counted after the preparing writes, so the difference below belongs to the apply alone.
    const std::size_t steps = structure->undoHistory->steps.size();
    ASSERT_TRUE(applyVectorStyle(*structure, vector, vectorStyleTargets(*structure, vector, VectorTargets::All)));
    // Set by hand because applyVectorStyle is called directly here. The next draw commits the row,
    // giving one undo step although three vectors changed.
    style.edited = true;
    drawTab(tab, *structure, vector, false);
    EXPECT_EQ(structure->undoHistory->steps.size(), steps + 1);
    for (entt::entity e : {onOxygen, onCarbon, loose}) {
        EXPECT_EQ(readVectorType(*structure, e).value, 2);
        EXPECT_FALSE(readVectorOptional(*structure, e, VectorOptional::Radius).present);   // only the source's own
    }
    // An empty target list is reported as nothing applied.
    EXPECT_FALSE(applyVectorStyle(*structure, vector, {}));

    // A refused paste marks nothing and records nothing.
    setClipboardText("not json");
    // paste is a callable kept in the row and is handed that row, so it could mark it as edited.
    // The check also needs the flag set above to be down again by now.
    style.paste(&style, *structure, vector);
    EXPECT_FALSE(style.edited);
    drawTab(tab, *structure, vector, false);
    EXPECT_EQ(structure->undoHistory->steps.size(), steps + 1);
}

TEST_F(VectorTabTest, FramesWithoutALiveVectorChangeNothing)
{
    VectorEntityTab tab(context);
    // The null constant has a type of its own, so it is converted to let the braced list deduce a
    // single element type. The order goes from a vector to none and on to another vector.
    for (entt::entity target : {vector, entt::entity{entt::null}, loose}) {
        drawTab(tab, *structure, target, true, {vector, loose});
        drawTab(tab, *structure, target, false, {vector, loose});
    }
    setVectorDirection(*structure, entt::null, {1, 2, 3});
    setVectorLength(*structure, entt::null, 4.0);
    // A null source is refused even though the target is a real vector.
    EXPECT_FALSE(applyVectorStyle(*structure, entt::null, {vector}));
    EXPECT_FLOAT_EQ(length(vector), 1.0f);
    // Drawing without an edit records no undo step, and neither do the calls on the null entity.
    EXPECT_TRUE(structure->undoHistory->steps.empty());
}

} // namespace
