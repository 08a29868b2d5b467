// Calculate Charges: which atoms, the limits, the stored charges, the dipole vector and the texts.
#include "actions/ActionsFixture.h"

#include "actions/commands/ChargeCommand.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/vectors/VectorEntity.h"
#include "history/UndoHistory.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Fixture that owns one structure and drives the charge command through the dispatcher. The
// helpers build atoms, trigger the event, then read back the message, the stored charges or the
// dipole vectors, and they work on whatever structure `s` points to at that moment.
class ChargeCommandTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        // trigger() calls the connected listeners at once, so the charge handlers must be
        // connected before the first run().
        connectChargeListeners(app->actionContext);
        s = addStructure();
    }

    entt::entity atom(std::uint8_t z, double x, double y = 0.0, double zc = 0.0)
    {
        // The pools are sorted after the atom is made, so that the entity lists include it when
        // the next command runs.
        const entt::entity e = s->atomManager.createAtom(z, {x, y, zc}, "X", AtomKind::SceneAtom).entity;
        s->entityLists.sortPools();
        return e;
    }

    // method 0 (QEq) unless given.
    void run(float totalCharge, std::uint8_t selectionOnly = 0, std::uint8_t dipole = 0, std::uint8_t convention = 0)
    {
        app->dispatcher.trigger(CalculateChargesEvent{s, 0, totalCharge, selectionOnly, dipole, convention});
    }

    std::string message() { return services.viewOf(s).message; }

    // Gives NAN when the atom has no charge component, which keeps "nothing stored" apart from a
    // stored charge of 0. NAN equals no number, so a missing charge also fails the value checks.
    float charge(entt::entity e)
    {
        std::shared_lock hold(s->lock);
        const auto* c = s->registry.try_get<Scene::TotalChargeComponent>(e);
        return c != nullptr ? c->charge : NAN;
    }

    std::vector<entt::entity> vectors()
    {
        s->entityLists.sortPools();
        return s->entityLists.copyOf(&EntityLists::allVectors);
    }

    std::shared_ptr<Structure> s;
};

} // namespace

TEST_F(ChargeCommandTest, SingleAtomsAndIdenticalPairsShareTheTotalCharge)
{
    const entt::entity o = atom(8, 0.0);
    // With a single atom the total charge alone fixes the result: all of -2 must sit on the
    // oxygen.
    run(-2.0f);
    EXPECT_FLOAT_EQ(charge(o), -2.0f);
    EXPECT_EQ(message(), "Charges have been calculated for 1 atoms.");
    ASSERT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(s->undoHistory->steps[0].kind, SnapshotKind::WholeStructure);

    const entt::entity n = atom(7, 1.1);
    s->selection.setSelected(o, true);
    s->entityLists.sortPools();
    // Only the selection: the oxygen alone again.
    run(0.0f, 1);
    // The second run overwrites the -2 stored by the first one, while the nitrogen has been in no
    // run and so has no component.
    EXPECT_FLOAT_EQ(charge(o), 0.0f);
    EXPECT_TRUE(std::isnan(charge(n)));
    EXPECT_EQ(message(), "Charges have been calculated for 1 atoms.");
}

TEST_F(ChargeCommandTest, CentrosymmetricPairHasNoDipoleVector)
{
    const entt::entity a = atom(7, 0.0);
    const entt::entity b = atom(7, 1.1);
    // By symmetry each atom gets 1.0 / 2 = 0.5. The pair carries a net charge, so its moment
    // depends on the reference point: about the midpoint the parts at -0.55 and +0.55 cancel,
    // about the first atom they would not.
    run(1.0f, 0, 1);
    EXPECT_FLOAT_EQ(charge(a), 0.5f);
    EXPECT_FLOAT_EQ(charge(b), 0.5f);
    EXPECT_EQ(message(), "Charges and dipole moment (= 0)\nhave been calculated for 2 atoms.");
    EXPECT_TRUE(vectors().empty());
    EXPECT_EQ(s->undoHistory->steps.size(), 1u);
}

TEST_F(ChargeCommandTest, DipoleVectorFollowsTheConvention)
{
    // Water: oxygen negative, so the physics moment points from O toward the hydrogens (+y).
    atom(8, 0.0, 0.0);
    // The hydrogens mirror each other in x, so the x parts cancel and the moment can only lie
    // along y.
    atom(1, 0.7572, 0.5865);
    atom(1, -0.7572, 0.5865);
    // The two runs differ only in the convention argument, 0 and then 1, so the vectors must have
    // equal length and opposite direction.
    run(0.0f, 0, 1, 0);
    run(0.0f, 0, 1, 1);
    EXPECT_EQ(message(), "Charges and dipole moment\nhave been calculated for 3 atoms.");
    const std::vector<entt::entity> made = vectors();
    ASSERT_EQ(made.size(), 2u);   // every run adds its own vector
    // Relies on the list giving the vectors in the order of the runs: made[0] from convention 0,
    // made[1] from convention 1.
    const VectorEntity physics(s.get(), made[0]);
    const VectorEntity chemistry(s.get(), made[1]);
    EXPECT_EQ(physics.getTag(), "Dipole moment (calc.)");
    const std::string note(physics.getNoteView());
    std::shared_lock hold(s->lock);
    // Rules out a vanishing vector first, for which the direction checks below would mean nothing.
    EXPECT_GT(physics.getLength(), 0.01f);
    EXPECT_FLOAT_EQ(physics.getLength(), chemistry.getLength());
    EXPECT_GT(physics.getDirection()[1], 0.99);
    EXPECT_LT(chemistry.getDirection()[1], -0.99);
    EXPECT_EQ(physics.getType(), 3);
    // The vector's length is the moment itself in Debye, written with four decimals: a length of
    // 1.85 would read "1.8500 Debye".
    EXPECT_EQ(note, fmt::format("{:.4f} Debye", physics.getLength()));
    const ColorRgba color = physics.getColor();
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 1.0f);
}

TEST_F(ChargeCommandTest, RefusedListsStoreNothing)
{
    struct Case {
        const char* name;
        std::size_t atoms;
        std::uint8_t element;
        std::uint8_t selectionOnly;
        const char* message;
    };
    const Case cases[] = {
        {"nothing selected", 2, 6, 1, "Calculate Charges: no atoms found"},
        {"501 atoms", 501, 6, 0, "Calculate Charges: too many atoms (max. 500)"},
        {"no parameters above 103", 2, 104, 0, "Calculate Charges: method failed"},
        {"no hardness (dummy atoms)", 2, 0, 0, "Calculate Charges: method failed"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh structure, so that no message, undo step or charge from the case
        // before can satisfy the checks.
        s = addStructure();
        std::vector<entt::entity> made;
        // Spreads the atoms over a grid with 1.5 spacing so that no two coincide: i = 234 lands at
        // (6.0, 4.5, 3.0).
        for (std::size_t i = 0; i < c.atoms; ++i)
            made.push_back(s->atomManager.createAtom(c.element, {1.5 * (i % 10), 1.5 * double(i / 10 % 10), 1.5 * double(i / 100)},
                                                     "X", AtomKind::SceneAtom).entity);
        s->entityLists.sortPools();
        run(0.0f, c.selectionOnly);
        EXPECT_EQ(message(), c.message) << c.name;
        EXPECT_TRUE(s->undoHistory->steps.empty()) << c.name;
        EXPECT_TRUE(std::isnan(charge(made.front()))) << c.name;
    }
}

TEST_F(ChargeCommandTest, FiveHundredAtomsAreAccepted)
{
    // Exactly the largest accepted count, on a grid of 8 by 8 per layer: i = 100 lands at (12.4,
    // 12.4, 3.1). Every third atom is an oxygen, so the charges are not trivially equal.
    for (int i = 0; i < 500; ++i)
        s->atomManager.createAtom(i % 3 == 0 ? 8 : 1, {3.1 * (i % 8), 3.1 * double(i / 8 % 8), 3.1 * double(i / 64)}, "X",
                                  AtomKind::SceneAtom);
    s->entityLists.sortPools();
    run(0.0f);
    EXPECT_EQ(message(), "Charges have been calculated for 500 atoms.");
    double sum = 0.0;
    for (entt::entity e : s->entityLists.copyOf(&EntityLists::allAtoms))
        sum += charge(e);
    // The charges are stored as floats, hence the tolerance for 500 rounded terms. One atom
    // without a charge would add NAN and fail this check too.
    EXPECT_NEAR(sum, 0.0, 1e-3);
}
