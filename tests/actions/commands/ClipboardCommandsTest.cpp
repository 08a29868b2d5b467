// The clipboard commands: copy, cut and paste of selections, whole structures and bond styles.
#include "actions/ActionsFixture.h"

#include "scene/contexts/StructureContexts.h"

#include "actions/commands/ClipboardCommands.h"
#include "chemistry/BondManager.h"
#include "history/UndoHistory.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Fixture with two carbons joined by a single bond. The commands exchange their data through the
// application's one clipboard, which each test fills or reads through the helpers here.
class ClipboardCommandsTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        s = addStructure();
        c1 = s->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
        c2 = s->atomManager.createAtom(6, {1.54, 0, 0}, "C2", AtomKind::SceneAtom).entity;
        bond = s->bondManager->createBond(c1, c2, 1, BondCreationMode::Create).entity;
        s->entityLists.sortPools();
        // A known text on the clipboard lets a test tell "nothing was written" from "something was
        // written", whatever an earlier test left there.
        setClipboard("unchanged");
    }

    void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    std::string message() { return services.viewOf(s).message; }
    // Adds to the selection without clearing it, so several calls build up a larger one. The sort
    // brings the selected lists up to date before a command reads them.
    void select(entt::entity e)
    {
        s->selection.setSelected(e, true);
        s->entityLists.sortPools();
    }
    std::size_t atoms()
    {
        s->entityLists.sortPools();
        return s->entityLists.copyOf(&EntityLists::allAtoms).size();
    }

    std::shared_ptr<Structure> s;
    entt::entity c1 = entt::null, c2 = entt::null, bond = entt::null;
};

} // namespace

TEST_F(ClipboardCommandsTest, CopySelectionWritesCompactJsonOnlyForASelection)
{
    // With nothing selected the command must leave the clipboard as it was and stay silent.
    app->dispatcher.trigger(CopySelectionEvent{s});
    EXPECT_EQ(clipboard(), "unchanged");
    EXPECT_TRUE(message().empty());

    select(c1);
    app->dispatcher.trigger(CopySelectionEvent{s});
    const std::string text = clipboard();
    EXPECT_EQ(message(), "Copy Selection");
    // Stops the test on a short text, because front() on an empty string is undefined.
    ASSERT_GE(text.size(), 8u);
    EXPECT_EQ(text.front(), '{');
    // Compact output has no blank after a colon or comma and no line break. Copying changes
    // nothing in the structure, so no undo step may appear either.
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(text.find(", "), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(s->undoHistory->steps.empty());
}

TEST_F(ClipboardCommandsTest, CutDeletesTheSelectionWithItsBondsAndRecordsOneStep)
{
    // A cut without a selection removes nothing and records nothing, even after a whole frame has
    // run.
    app->dispatcher.trigger(CutSelectionEvent{s});
    frame();
    EXPECT_EQ(atoms(), 2u);
    EXPECT_TRUE(s->undoHistory->steps.empty());

    select(c1);
    app->dispatcher.trigger(CutSelectionEvent{s});
    // The frame has to run before counting, since deleted entities are only purged at its end.
    frame();
    EXPECT_EQ(message(), "Cut Selection");
    EXPECT_EQ(atoms(), 1u);
    // The bond was never selected; it goes because one of its two atoms is gone.
    EXPECT_TRUE(s->entityLists.copyOf(&EntityLists::allBonds).empty());
    ASSERT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(s->undoHistory->steps[0].kind, SnapshotKind::WholeStructure);
}

TEST_F(ClipboardCommandsTest, PasteRefusesTextsThatAreNoSelection)
{
    struct Case {
        QString text;
        const char* message;
    };
    // The cases fail at different depths: no text, an object with no content, text that is not
    // JSON, JSON that is an array, and an object that passes the format check but whose "atoms"
    // has the wrong type.
    const Case cases[] = {
        {"", "Paste Selection: Clipboard is Empty"},
        {"{}", "Paste Selection: Invalid Format"},
        {"{not json at all}", "Paste Selection: Invalid Format"},
        {"[1, 2, 3, 4, 5]", "Paste Selection: Invalid Format"},
        {"{\"atoms\": \"none\", \"x\": 1}", "Paste Selection: Unknown Error"},
    };
    for (const Case& c : cases) {
        // Selected anew in each round because the paste clears the selection even when it fails;
        // the check after the loop depends on this.
        select(c2);
        setClipboard(c.text);
        app->dispatcher.trigger(PasteEvent{s});
        EXPECT_EQ(message(), c.message) << c.text.toStdString();
    }
    EXPECT_EQ(atoms(), 2u);
    EXPECT_TRUE(s->undoHistory->steps.empty());
    // The failed paste still cleared the selection.
    s->entityLists.sortPools();
    EXPECT_TRUE(s->entityLists.copyOf(&EntityLists::selectedAtoms).empty());
}

TEST_F(ClipboardCommandsTest, PasteAndPasteSpecialAddTheCopiedObjects)
{
    select(c1);
    select(c2);
    // The bond is selected as well, so that the copied text can bring a bond along with the two
    // atoms.
    select(bond);
    app->dispatcher.trigger(CopySelectionEvent{s});
    app->dispatcher.trigger(PasteEvent{s});
    frame();
    EXPECT_EQ(message(), "Paste Selection");
    EXPECT_EQ(atoms(), 4u);
    EXPECT_EQ(s->undoHistory->steps.size(), 1u);

    // From the dialog: only the atoms, no shift.
    PasteOptions options;
    options.fixedShift = 1;
    options.bonds = 0;
    options.special = 1;
    // The clipboard still holds the text of the first copy. Two more atoms make 4 + 2 = 6, while
    // the bonds stay at two: the original and the one from the plain paste.
    app->dispatcher.trigger(PasteSpecialApplyEvent{s, options});
    frame();
    EXPECT_EQ(message(), "Paste (Special) Selection");
    EXPECT_EQ(atoms(), 6u);
    s->entityLists.sortPools();
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allBonds).size(), 2u);

    // The same refusal as in the plain paste, but reported under the special paste's own prefix.
    setClipboard("{}");
    app->dispatcher.trigger(PasteSpecialApplyEvent{s, options});
    EXPECT_EQ(message(), "Paste (Special) Selection: Invalid Format");
}

TEST_F(ClipboardCommandsTest, CopiedStructureCarriesTheProgramHeader)
{
    app->dispatcher.trigger(CopyStructureEvent{s});
    // The last argument turns exceptions off, so bad text gives a discarded value that the next
    // line can check.
    const nlohmann::json value = nlohmann::json::parse(clipboard(), nullptr, false);
    ASSERT_FALSE(value.is_discarded());
    // Must hold before the lookup below, because operator[] on a const object requires the key to
    // exist.
    ASSERT_TRUE(value.contains("Quorvin"));
    EXPECT_TRUE(value["Quorvin"].contains("program"));
    // More than one key means that the text holds structure data beside the header.
    EXPECT_GT(value.size(), 1u);

    // Without a scene style nothing is read, but the views are to be drawn again.
    getSceneContext(*s).redrawRequested = 0;
    // Valid JSON that offers nothing to read: the atom count stays at 2, yet the redraw flag,
    // cleared just above, must be set again.
    setClipboard("{\"atoms\":[]}");
    app->dispatcher.trigger(PasteStructureEvent{s});
    EXPECT_EQ(atoms(), 2u);
    EXPECT_EQ(getSceneContext(*s).redrawRequested, 1);
}

TEST_F(ClipboardCommandsTest, BondStyleRoundTripAndSilentRefusals)
{
    // The bond style events carry the entity as a plain integer, not as an entt handle.
    const std::uint32_t id = entt::to_integral(bond);
    app->dispatcher.trigger(CopyBondStyleEvent{s, id});
    EXPECT_EQ(message(), "Bond style copied to the clipboard.");
    EXPECT_NE(clipboard().find("\"bondStyle\""), std::string::npos);

    setClipboard("{\"bondStyle\":{\"radius\":0.25}}");
    app->dispatcher.trigger(PasteBondStyleEvent{s, id});
    EXPECT_EQ(message(), "Bond style pasted from the clipboard.");
    {
        // The block releases the lock before the next events are triggered.
        std::shared_lock hold(s->lock);
        EXPECT_FLOAT_EQ(BondEntity(s.get(), bond).getRadius(), 0.25f);
    }

    // Empties the message, so that an empty one after each paste proves that the command said
    // nothing.
    services.setViewportMessage(s, "", 0.0);
    // The JSON has 28 characters and 997 blanks fill it up to 1025. Trailing blanks are valid
    // JSON, so only the length can be the reason for refusing it.
    const QString padded = QString("{\"bondStyle\":{\"radius\":0.5}}") + QString(1025 - 28, ' ');
    ASSERT_EQ(padded.size(), 1025);
    for (const QString& text : {padded, QString("{\"style\":1}"), QString("nope")}) {
        setClipboard(text);
        app->dispatcher.trigger(PasteBondStyleEvent{s, id});
        EXPECT_TRUE(message().empty()) << text.toStdString();
    }
    // Not a bond.
    app->dispatcher.trigger(CopyBondStyleEvent{s, entt::to_integral(c1)});
    EXPECT_TRUE(message().empty());
    std::shared_lock hold(s->lock);
    // Still the radius from the accepted paste; had the padded text been applied, it would be 0.5.
    EXPECT_FLOAT_EQ(BondEntity(s.get(), bond).getRadius(), 0.25f);
}
