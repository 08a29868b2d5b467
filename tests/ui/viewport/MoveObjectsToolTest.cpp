// The Move Objects tool with synthetic mouse events: what moves, by how much, when a drag starts
// or is refused, the undo step of a drag, and the symmetry-constrained moves of crystal sites.
#include "ui/viewport/MoveObjectsTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ObjectToolFixture.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "kernel/crystal/SymmetryOperation.h"
#include "scene/axes/AxesEntity.h"
#include "scene/boxes/BoxEntity.h"
#include "io/import/FormatReader.h"
#include "scene/KindComponents.h"

using namespace viewporttest;
namespace UI = Tolmerand::UI;

namespace {

// A drag of n pixels to the right is 2 · kHalfWidth · n / 1000 Å, so 10 pixels are about 0.0356 Å.
// Vertically the half height is 1, and 10 pixels are 0.02 Å.
constexpr double kHalfWidth = 16.0 / 9.0;   // the default camera record's, viewport 1000 × 1000

// Calls the tool's dragBegin, drag and dragEnd directly instead of going through a drag action, so
// each test controls exactly which positions the tool sees.
class MoveObjectsToolTest : public ::testing::Test {
protected:
    MoveObjectsToolTest()
    {
        host.tools.installTool(std::make_unique<UI::MoveObjectsTool>(&host.tools));
        UI::setMouseTool(host.tools, static_cast<std::uint32_t>(UI::MouseToolId::MoveObjects));
    }
    // The cast is unchecked: it holds only while Move Objects is the binding's current tool, which
    // the constructor arranges.
    UI::MoveObjectsTool& tool() { return static_cast<UI::MoveObjectsTool&>(*host.tools.current()); }
    void press(int x, int y)
    {
        QMouseEvent e = mouse(QEvent::MouseButtonPress, x, y);
        EXPECT_FALSE(tool().dragBegin(&e));
    }
    void moveTo(int x, int y)
    {
        QMouseEvent e = mouse(QEvent::MouseMove, x, y);
        EXPECT_FALSE(tool().drag(&e));
    }
    // The result tells whether a drag was under way, not whether something moved: it is true for a
    // drag that started and stayed put, and false for one that was refused.
    bool release(int x, int y)
    {
        QMouseEvent e = mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
        return tool().dragEnd(&e);
    }
    // Press, cross the threshold at (x0 + 10, y0), then move by (dx, dy) and release.
    bool dragBy(int dx, int dy)
    {
        // The 10 pixels that start the drag are not applied, so the objects move by exactly (dx,
        // dy). The release repeats the last position and adds no motion.
        press(100, 100);
        moveTo(110, 100);
        moveTo(110 + dx, 100 + dy);
        return release(110 + dx, 100 + dy);
    }
    void select(entt::entity e)
    {
        host.structure->selection.setSelected(e, true);
        // Changing the selection can leave a pool sort pending; it is carried out here, before the
        // drag begins.
        sortPoolsIfRequested(*host.structure);
    }

    ToolHost host;
};

TEST_F(MoveObjectsToolTest, EmptySelectionMovesOnlyTheHoveredAtomAndItsBonds)
{
    const entt::entity a = host.atom(6, {0, 0, 0});
    const entt::entity b = host.atom(6, {1.5, 0, 0});
    const entt::entity far = host.atom(6, {9, 0, 0});
    const entt::entity bond = host.bond(a, b);
    // Nothing is selected, so the hovered atom alone decides what moves; a shares the bond with b
    // but has to stay.
    host.hover(b);
    press(100, 100);
    moveTo(104, 104);   // 4 px: not yet a drag
    EXPECT_EQ(host.position(b)[0], 1.5);
    moveTo(110, 100);   // the drag starts here; the motion so far is not applied
    EXPECT_EQ(host.position(b)[0], 1.5);
    // Measured from (110, 100), the last position seen. Screen y grows downwards, so going from
    // 100 to 90 raises the atom's y.
    moveTo(120, 90);    // 10 px right, 10 px up
    EXPECT_TRUE(release(120, 90));
    const std::array<double, 3> p = host.position(b);
    EXPECT_NEAR(p[0], 1.5 + 2 * kHalfWidth * 10 / 1000, 1e-6);
    EXPECT_NEAR(p[1], 2.0 * 10 / 1000, 1e-6);
    EXPECT_EQ(host.position(a)[0], 0.0);
    EXPECT_EQ(host.position(far)[0], 9.0);
    {
        // The bond has to follow its moved end: a is still at the origin, so the new length is the
        // distance of b from it, about 1.5357 Å. The braces release the lock before the remaining
        // checks.
        std::shared_lock hold(host.structure->lock);
        EXPECT_NEAR(BondEntity(host.structure.get(), bond).getLength(), std::hypot(p[0], p[1]), 1e-5);
    }
    EXPECT_EQ(host.undoSteps(SnapshotKind::WholeStructure), 1u);
    EXPECT_EQ(host.cursors.front(), static_cast<std::uint32_t>(UI::ToolCursor::Arrow));   // the reset
    EXPECT_NE(std::find(host.cursors.begin(), host.cursors.end(), static_cast<std::uint32_t>(UI::ToolCursor::OpenHand)),
              host.cursors.end());
    EXPECT_NE(std::find(host.cursors.begin(), host.cursors.end(), static_cast<std::uint32_t>(UI::ToolCursor::ClosedHand)),
              host.cursors.end());
}

TEST_F(MoveObjectsToolTest, DragsThatChangeNothingRecordNoUndoStep)
{
    host.hover(entt::null);
    EXPECT_FALSE(dragBy(20, 0));   // over nothing: no drag
    const entt::entity a = host.atom(6, {0, 0, 0});
    host.hover(a);
    press(100, 100);
    moveTo(110, 100);
    // The undo step depends on an actual change, not on the drag having started, so this release
    // returns true and still records none.
    EXPECT_TRUE(release(110, 100));   // started, but no step moved anything
    EXPECT_EQ(host.undoSteps(SnapshotKind::WholeStructure), 0u);
    EXPECT_EQ(host.position(a)[0], 0.0);
}

TEST_F(MoveObjectsToolTest, WithASelectionTheDragMustStartOnASelectedObject)
{
    const entt::entity a = host.atom(6, {0, 0, 0});
    const entt::entity b = host.atom(6, {2, 0, 0});
    const entt::entity c = host.atom(6, {4, 0, 0});
    select(a);
    select(b);
    host.hover(c);
    // The hovered atom c is outside the selection, so the drag is refused as a whole: neither the
    // selected atoms nor c move.
    EXPECT_FALSE(dragBy(10, 0));
    EXPECT_EQ(host.position(a)[0], 0.0);
    EXPECT_EQ(host.position(c)[0], 4.0);
    host.hover(b);
    EXPECT_TRUE(dragBy(10, 0));
    const double step = 2 * kHalfWidth * 10 / 1000;
    EXPECT_NEAR(host.position(a)[0], step, 1e-6);
    EXPECT_NEAR(host.position(b)[0], 2 + step, 1e-6);
    EXPECT_EQ(host.position(c)[0], 4.0);
    // Two atoms moved and two drags were tried, yet there is one step: it belongs to the drag that
    // took effect, not to an atom or an attempt.
    EXPECT_EQ(host.undoSteps(SnapshotKind::WholeStructure), 1u);
}

TEST_F(MoveObjectsToolTest, AxesClampAndLatticeBoxesKeepFractionalOrigins)
{
    Structure& s = *host.structure;
    const entt::entity axes = s.createEntity();
    const entt::entity box = s.boxManager.createBox().entity;
    {
        // The exclusive lock covers the set-up only. It has to be released before dragBy, because
        // a drag step takes the same lock itself.
        std::unique_lock hold(s.lock);
        s.registry.emplace_or_replace<Scene::AxesComponent>(axes);
        s.registry.emplace_or_replace<Scene::SelectableComponent>(axes);
        s.registry.emplace_or_replace<Scene::RenderableComponent>(axes);
        s.registry.emplace_or_replace<Scene::VisibleComponent>(axes);
        s.registry.emplace_or_replace<Scene::AxesStyleComponent>(axes);
        // Close enough to the edge to force the clamp: a drag of a tenth of the view would give
        // 0.99 + 0.1 = 1.09, and the position has to stop at 1.
        AxesEntity(&s, axes).setScreenPosition(0.99f, 0.5f);
        s.registry.emplace_or_replace<Scene::OriginComponent>(box, 0.5, 0.5, 0.5);
        // Coordinate system 0 means the origin is a fraction of the cell, so the drag in Å has to
        // be divided by the cell lengths before it is added.
        BoxEntity(&s, box).setCoordinateSystem(0);
        Scene::UnitCellContext& cell = *getUnitCellContext(s);
        setUnitCellFromParameters(cell, 2.0, 4.0, 5.0, 90.0, 90.0, 90.0);
    }
    select(axes);
    select(box);
    host.hover(axes);
    EXPECT_TRUE(dragBy(100, 0));   // a tenth of the view to the right
    std::shared_lock hold(s.lock);
    EXPECT_EQ(AxesEntity(&s, axes).getScreenPosition().first, 1.0f);
    const Scene::OriginComponent& o = s.registry.get<Scene::OriginComponent>(box);
    // 100 pixels are about 0.3556 Å, which is 0.1778 of a = 2 Å, so x ends near 0.6778. The cell
    // is right-angled, so a horizontal drag leaves y alone.
    EXPECT_NEAR(o.x, 0.5 + 2 * kHalfWidth * 100 / 1000 / 2.0, 1e-6);   // Å over a = 2 Å
    EXPECT_NEAR(o.y, 0.5, 1e-9);
}

TEST(MoveObjectsScreenDelta, FollowsTheCameraRotationAndViewSize)
{
    Scene::CameraData camera;
    camera.halfWidth = -2.0f;   // the magnitude counts
    camera.halfHeight = 1.0f;
    camera.viewportWidth = 0;   // counts as 1
    camera.viewportHeight = 100;
    // The horizontal delta comes in with its sign reversed: -1 is one pixel to the right and gives
    // 2 · 2 / 1 = +4. The vertical 10 is upwards and gives 2 · 1 · 10 / 100 = 0.2.
    Vec3f w = UI::screenDeltaToStructure(camera, -1, 10);
    EXPECT_FLOAT_EQ(w.x, 4.0f);
    EXPECT_FLOAT_EQ(w.y, 0.2f);
    // A quarter turn about z: screen right is structure +y.
    camera.viewRotation[0] = 0, camera.viewRotation[1] = 1, camera.viewRotation[4] = -1, camera.viewRotation[5] = 0;
    // The same pixel that gave x = 4 without rotation now gives y = 4.
    w = UI::screenDeltaToStructure(camera, -1, 0);
    EXPECT_NEAR(w.x, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(w.y, 4.0f);
    // Same sign convention, as a fraction of the view: 20 / 200 with the sign turned is -0.1, and
    // a height of 0 counts as 1, so -3 stays -3.
    const Vec3f f = UI::screenFractionDelta(200, 0, 20, -3);
    EXPECT_FLOAT_EQ(f.x, -0.1f);
    EXPECT_FLOAT_EQ(f.y, -3.0f);
}

// ---------------------------------------------------------------------------------------------
// Symmetry-constrained moves: P6₃/mmc (a = 3, c = 5 Å) with one site on 6h (x, 2x, 1/4) and a
// general-position site; every image in the cell as a unit-cell atom, two of them as scene atoms.
// ---------------------------------------------------------------------------------------------

class SymmetryMoveTest : public MoveObjectsToolTest {
protected:
    // The atoms of one crystal site. They share a site id, and each carries the index of the
    // operation that produced it, which is what links an image to its asymmetric atom.
    struct Site {
        entt::entity asymmetric = entt::null;
        std::vector<entt::entity> cell;     // by operation index
        std::vector<entt::entity> scene;    // images drawn, operation 0 and the last operation
    };

    SymmetryMoveTest()
    {
        Structure& s = *host.structure;
        std::unique_lock hold(s.lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(s);
        setSpaceGroup(cell.spaceGroupData, 19400);
        // With gamma at 120° fractional and Cartesian directions differ, so the tests below state
        // their steps as fractions and convert them with cartesianOf.
        setUnitCellFromParameters(cell, 3.0, 3.0, 5.0, 90.0, 90.0, 120.0);
    }

    const SpaceGroupData& group() { return getUnitCellContext(*host.structure)->spaceGroupData; }

    // Writes the fractional and the Cartesian coordinate together so that the two agree. A letter
    // of 0 leaves the Wyckoff position unset, which makes the atom a general-position one. It
    // takes the exclusive lock itself, so callers must not hold it.
    void place(entt::entity e, std::uint32_t site, std::uint8_t op, const Vec3d& f, char letter)
    {
        Structure& s = *host.structure;
        std::unique_lock hold(s.lock);
        AtomEntity atom(&s, e);
        atom.setSiteId(site);
        atom.setSymmetryOperationIndex(op);
        atom.setFractionalCoordinate({f.x, f.y, f.z});
        const Vec3d c = multiplyMatrix3(getUnitCellContext(s)->cellMatrices.orthogonalisation, f);
        atom.setCoordinate({c.x, c.y, c.z});
        if (letter != 0)
            atom.setWyckoffPosition(6, letter, "mm2");
    }

    Site makeSite(std::uint32_t site, const Vec3d& f, char letter)
    {
        Structure& s = *host.structure;
        Site out;
        out.asymmetric = s.atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::AsymmetricUnitAtom).entity;
        place(out.asymmetric, site, 0, f, letter);
        const std::size_t n = group().operations.size();
        // One atom per operation, even where images coincide: a special position gets several
        // atoms on the same point, and cell[j] still belongs to operation j.
        for (std::size_t j = 0; j < n; ++j) {
            const entt::entity e = s.atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::UnitCellAtom).entity;
            place(e, site, static_cast<std::uint8_t>(j), wrapToUnitCell(transformPoint(group().operations[j], f)), letter);
            out.cell.push_back(e);
        }
        // Operation 0 leaves the site where it is and the last one generally does not, so the
        // tests can drag both the site itself and a transformed image.
        for (const std::size_t j : {std::size_t{0}, n - 1}) {
            const entt::entity e = host.atom(6, {0, 0, 0});
            Vec3d x = wrapToUnitCell(transformPoint(group().operations[j], f));
            x.x += 1.0;   // one cell over: scene atoms are not wrapped
            place(e, site, static_cast<std::uint8_t>(j), x, letter);
            out.scene.push_back(e);
        }
        sortPoolsIfRequested(s);
        return out;
    }

    // Takes the shared lock for each call, so it must not be called while the exclusive lock is
    // held.
    Vec3d fractional(entt::entity e)
    {
        std::shared_lock hold(host.structure->lock);
        const std::array<double, 3> f = AtomEntity(host.structure.get(), e).getFractionalCoordinate();
        return {f[0], f[1], f[2]};
    }

    // Runs the move directly under the exclusive lock, as a drag step does.
    bool moveBy(entt::entity atom, const Vec3d& cartesian)
    {
        std::unique_lock hold(host.structure->lock);
        return UI::moveAtomsWithSymmetry(tool(), *host.structure, atom,
                                         {static_cast<float>(cartesian.x), static_cast<float>(cartesian.y),
                                          static_cast<float>(cartesian.z)},
                                         true);
    }
    Vec3d cartesianOf(const Vec3d& fractionalStep)
    {
        // Only the 3 × 3 matrix is applied, with no offset, so it is valid for displacements as
        // well as for positions.
        return multiplyMatrix3(getUnitCellContext(*host.structure)->cellMatrices.orthogonalisation, fractionalStep);
    }
};

TEST_F(SymmetryMoveTest, GeneralPositionImagesFollowByTheirRotatedDisplacement)
{
    const Vec3d f{0.1, 0.2, 0.3};
    const Site site = makeSite(7, f, 0);
    // Taken before the move, because the expected positions are built from the old ones plus a
    // rotated displacement.
    const std::vector<Vec3d> before = [&] {
        std::vector<Vec3d> v;
        for (const entt::entity e : site.cell)
            v.push_back(fractional(e));
        return v;
    }();
    const Vec3d d{0.02, 0.0, 0.01};
    ASSERT_TRUE(moveBy(site.scene[0], cartesianOf(d)));
    const Vec3d moved = fractional(site.asymmetric);
    EXPECT_NEAR(moved.x, 0.12, 1e-6);
    EXPECT_NEAR(moved.z, 0.31, 1e-6);
    for (std::size_t j = 0; j < site.cell.size(); ++j) {
        const SymmetryOperation& op = group().operations[j];
        // Only the rotation part of the operation acts on a displacement; its translation is
        // already contained in before[j]. Wrapping follows because a step can carry an image over
        // a cell face.
        const Vec3d expected = wrapToUnitCell({before[j].x + op.r00 * d.x + op.r01 * d.y + op.r02 * d.z,
                                               before[j].y + op.r10 * d.x + op.r11 * d.y + op.r12 * d.z,
                                               before[j].z + op.r20 * d.x + op.r21 * d.y + op.r22 * d.z});
        const Vec3d got = fractional(site.cell[j]);
        EXPECT_NEAR(got.x, expected.x, 1e-6) << j;
        EXPECT_NEAR(got.y, expected.y, 1e-6) << j;
        EXPECT_NEAR(got.z, expected.z, 1e-6) << j;
        EXPECT_TRUE(got.x >= 0 && got.x < 1 && got.y >= 0 && got.y < 1 && got.z >= 0 && got.z < 1) << j;
    }
    // Scene atoms keep their cell offset.
    EXPECT_NEAR(fractional(site.scene[0]).x, 1.12, 1e-6);
    // The direct call skips dragEnd, so the flag is checked here in place of an undo step.
    EXPECT_TRUE(tool().changed);
}

TEST_F(SymmetryMoveTest, DraggingAnImageMovesItByTheDragWithinTheProjection)
{
    const Site site = makeSite(7, {0.1, 0.2, 0.3}, 0);
    const Vec3d d{0.0, 0.03, 0.0};
    const Vec3d before = fractional(site.scene[1]);
    // The drag has to be turned back into the asymmetric atom's frame and then out again through
    // the same operation, so the grabbed atom itself moves by d, whatever the rotation is.
    ASSERT_TRUE(moveBy(site.scene[1], cartesianOf(d)));   // the last operation's image
    const Vec3d after = fractional(site.scene[1]);
    EXPECT_NEAR(after.x - before.x, 0.0, 1e-6);
    EXPECT_NEAR(after.y - before.y, 0.03, 1e-6);
}

TEST_F(SymmetryMoveTest, SpecialPositionMovesOnlyAlongItsFreeDirection)
{
    // On (x, 2x, 1/4) the single free direction is (1, 2, 0). The first step, (0.01, 0.02, 0),
    // lies along it and passes through the projection unchanged.
    const Site site = makeSite(3, {0.2, 0.4, 0.25}, 'h');
    // Along (1, 2, 0): follows.
    ASSERT_TRUE(moveBy(site.scene[0], cartesianOf({0.01, 0.02, 0.0})));
    Vec3d f = fractional(site.asymmetric);
    EXPECT_NEAR(f.x, 0.21, 1e-6);
    EXPECT_NEAR(f.y, 0.42, 1e-6);
    EXPECT_NEAR(f.z, 0.25, 1e-9);
    // Along z only: projected away, refused with the message.
    tool().pendingMessage.clear();
    // (0, 0, 0.05) has no component along (1, 2, 0), so nothing is left after the projection. The
    // atom keeps the position from the first move.
    EXPECT_FALSE(moveBy(site.scene[0], cartesianOf({0.0, 0.0, 0.05})));
    EXPECT_EQ(tool().pendingMessage, "Move Objects: atom movement is restricted due to symmetry");
    f = fractional(site.asymmetric);
    EXPECT_NEAR(f.x, 0.21, 1e-6);
    EXPECT_NEAR(f.z, 0.25, 1e-9);
}

TEST_F(SymmetryMoveTest, SlowDragsAddUpInsteadOfBeingRefused)
{
    const Site site = makeSite(3, {0.1, 0.2, 0.3}, 0);
    tool().pendingMessage.clear();
    int moved = 0;
    for (int i = 0; i < 10; ++i)
        moved += moveBy(site.scene[0], cartesianOf({0.0004, 0.0, 0.0})) ? 1 : 0;   // each below the 0.001 step
    // A step that is merely too small also returns false, but it must not be reported as a
    // symmetry restriction.
    EXPECT_TRUE(tool().pendingMessage.empty());
    // Every third step reaches the step; the last 0.0004 is still held.
    EXPECT_EQ(moved, 3);
    // The held motion grows 0.0004, 0.0008, 0.0012 and is applied in full on the third call. Nine
    // calls make three moves of 0.0012, so x is 0.1 + 0.0036.
    EXPECT_NEAR(fractional(site.asymmetric).x, 0.1036, 1e-6);
    // The held motion is looked up by site id, the 3 given to makeSite, and the tenth call is what
    // remains.
    EXPECT_NEAR(tool().heldSiteMotion[3].x, 0.0004, 1e-7);
}

TEST_F(SymmetryMoveTest, FixedSiteAlwaysRefuses)
{
    // 2a of P6₃/mmc is (0, 0, 0): no free column.
    const Site site = makeSite(5, {0.0, 0.0, 0.0}, 'a');
    // One step in the plane and one along the axis, both far above 0.001, so the refusal comes
    // from the symmetry and not from the holding of small steps. The message is cleared each time
    // so that each refusal has to set its own.
    for (const Vec3d& d : {Vec3d{0.05, 0, 0}, Vec3d{0, 0, 0.1}}) {
        tool().pendingMessage.clear();
        EXPECT_FALSE(moveBy(site.scene[0], cartesianOf(d)));
        EXPECT_EQ(tool().pendingMessage, "Move Objects: atom movement is restricted due to symmetry");
    }
    EXPECT_EQ(fractional(site.asymmetric).x, 0.0);
}

TEST_F(SymmetryMoveTest, TwoImagesOfOneSiteAreNotMovedIndependently)
{
    const Site site = makeSite(3, {0.1, 0.2, 0.3}, 0);
    select(site.scene[0]);
    select(site.scene[1]);
    host.hover(site.scene[0]);
    const Vec3d before = fractional(site.asymmetric);
    // The hovered atom is selected, so the drag does start and the release returns true; the
    // refusal shows in the notification and in the unchanged site.
    EXPECT_TRUE(dragBy(20, 0));
    ASSERT_FALSE(host.notifications.empty());
    EXPECT_EQ(host.notifications.back(), "Move Objects: symmetry-equivalent atoms are not independently movable.");
    EXPECT_EQ(fractional(site.asymmetric).x, before.x);
    EXPECT_EQ(host.undoSteps(SnapshotKind::WholeStructure), 0u);
}

TEST(WyckoffProjection, GramSolveEqualsTheOrthogonalProjection)
{
    // Two free columns (1, 0, 0) and (1, 1, 0), not orthogonal: their span is the xy plane.
    WyckoffPositionEntry skew;
    // Stored column by column: three direction columns, then the constant part, whose 0.5 must not
    // enter a displacement. The columns overlap, so projecting on each separately would give
    // (0.35, 0.05, 0). Solving with the Gram matrix (1 1; 1 2) and the products (0.3, 0.1) gives
    // the weights 0.5 and -0.2, hence (0.3, -0.2, 0).
    const double skewMap[12] = {1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0.5};
    std::copy(std::begin(skewMap), std::end(skewMap), skew.map);
    // The same plane through orthogonal columns.
    WyckoffPositionEntry straight;
    const double straightMap[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.5};
    std::copy(std::begin(straightMap), std::end(straightMap), straight.map);
    const Vec3d d{0.3, -0.2, 0.7};
    const Vec3d a = UI::projectOntoWyckoffPosition(&skew, d);
    const Vec3d b = UI::projectOntoWyckoffPosition(&straight, d);
    EXPECT_NEAR(a.x, 0.3, 1e-12);
    EXPECT_NEAR(a.y, -0.2, 1e-12);
    EXPECT_NEAR(a.z, 0.0, 1e-12);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    // Without an entry there is no constraint, and the displacement comes back unchanged.
    EXPECT_EQ(UI::projectOntoWyckoffPosition(nullptr, d).z, 0.7);
    // An entry without free columns has a singular Gram matrix; the result has to be zero motion,
    // not a failed division.
    WyckoffPositionEntry fixed;
    EXPECT_EQ(UI::projectOntoWyckoffPosition(&fixed, d).x, 0.0);
}

}  // namespace
