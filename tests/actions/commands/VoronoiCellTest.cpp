// Voronoi cells of an atom among its bonded neighbours: volumes of known cells, the open and
// degenerate environments that must be refused before the cell library sees them, and the
// polyhedron the command adds.
#include "actions/ActionsFixture.h"

#include "actions/commands/VoronoiCell.h"
#include "actions/events/ObjectCreationEvents.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "chemistry/BondManager.h"
#include "history/UndoHistory.h"

#include <cmath>

namespace {

using Points = std::vector<std::array<float, 3>>;

// Puts four points at distance d on alternate corners of a cube: each coordinate is ±d/√3, and
// √(3·d²/3) = d. For d = 2 the bisecting planes lie 1 from the centre and enclose a regular
// tetrahedron of inradius 1, with volume 8√3 ≈ 13.856 and corners 3 away from the centre.
Points tetrahedron(float d)
{
    const float k = d / std::sqrt(3.0f);
    return {{k, k, k}, {-k, -k, k}, {-k, k, -k}, {k, -k, -k}};
}

// For d = 2 the six bisecting planes lie at ±1 on the axes and bound a cube of side 2: volume 8,
// with eight corners √3 ≈ 1.73 from the centre.
Points octahedron(float d)
{
    return {{d, 0, 0}, {-d, 0, 0}, {0, d, 0}, {0, -d, 0}, {0, 0, d}, {0, 0, -d}};
}

} // namespace

TEST(VoronoiCellTest, KnownCellsAndRefusedEnvironments)
{
    struct Case {
        const char* name;
        Points neighbours;
        VoronoiCellStatus status;
        float volume;   // checked when computed
        std::size_t vertices;
    };
    // A repeated partner adds the same bisecting plane again, which cuts nothing further off, so
    // the expected cell equals that of the plain octahedron.
    Points repeated = octahedron(2.0f);
    repeated.push_back(repeated.front());   // a partner bonded twice
    Points onCentre = octahedron(2.0f);
    onCentre.push_back({0, 0, 0});
    Points notFinite = octahedron(2.0f);
    // Spoils one coordinate, the y of {0, d, 0}; the other 17 stay finite, so a single NaN has to
    // be enough for refusal.
    notFinite[2][1] = std::nanf("");
    // The two unbounded cases have four neighbours, so their count is enough and the geometry
    // decides: with every point at z = 2 the cell is open towards −z, and with every point at z =
    // 0 it is open both ways along z. Three planes cannot close a volume wherever they lie.
    const std::vector<Case> cases{
        {"tetrahedron", tetrahedron(2.0f), VoronoiCellStatus::Computed, 13.856f, 4},
        {"octahedron", octahedron(2.0f), VoronoiCellStatus::Computed, 8.0f, 8},
        {"bonded twice", repeated, VoronoiCellStatus::Computed, 8.0f, 8},
        {"one side", {{1, 0, 2}, {-1, 0, 2}, {0, 1, 2}, {0, -1, 2}}, VoronoiCellStatus::Unbounded, 0, 0},
        {"square planar", {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}}, VoronoiCellStatus::Unbounded, 0, 0},
        {"three", {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}}, VoronoiCellStatus::TooFewNeighbours, 0, 0},
        {"all nearer than 1 Å", octahedron(0.9f), VoronoiCellStatus::InvalidInput, 0, 0},
        {"one on the centre", onCentre, VoronoiCellStatus::InvalidInput, 0, 0},
        {"not finite", notFinite, VoronoiCellStatus::InvalidInput, 0, 0},
    };
    // A centre away from the origin shows that distances are taken from the atom. Shifting the
    // neighbours by the same amount keeps the geometry, so the expected volumes do not change.
    const std::array<float, 3> centre{10.0f, -5.0f, 3.0f};
    for (const Case& c : cases) {
        Points shifted = c.neighbours;
        for (auto& p : shifted)
            for (int k = 0; k < 3; ++k)
                p[k] += centre[k];
        const VoronoiCell cell = computeVoronoiCell(centre, shifted);
        EXPECT_EQ(cell.status, c.status) << c.name;
        // For a refused environment the zeros in the volume and vertices columns are fillers, not
        // expectations.
        if (c.status != VoronoiCellStatus::Computed)
            continue;
        EXPECT_NEAR(cell.volume, c.volume, 2e-3f) << c.name;
        EXPECT_EQ(cell.vertices.size(), c.vertices) << c.name;
        // The farthest expected corner is 3 from the centre, inside the limit of 4. The centre
        // itself is about 11.6 from the origin, so vertices left relative to the atom would be
        // more than 8 away and fail.
        for (const auto& v : cell.vertices)
            EXPECT_LT(std::hypot(v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]), 4.0f)
                << c.name << ": vertices come back around the centre";
    }
}

TEST(VoronoiCellTest, TooManyNeighboursAreRefusedBeforeCutting)
{
    // The points are finite, 2 from the centre and identical, so they give a single plane and an
    // open cell. InvalidInput instead of Unbounded therefore shows that the count decided.
    Points many(65536, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(computeVoronoiCell({0, 0, 0}, many).status, VoronoiCellStatus::InvalidInput);
}

using VoronoiCellCommandTest = ActionsFixture;

TEST_F(VoronoiCellCommandTest, CellBecomesAPolyhedronOfTheAtomWithItsVolume)
{
    NotificationRecorder recorder;
    // The dispatcher holds a pointer to this local recorder, which is why the test disconnects it
    // before the recorder goes out of scope.
    app->dispatcher.sink<NotificationEvent>().connect<&NotificationRecorder::onNotification>(recorder);
    const std::shared_ptr<Structure> s = addStructure();
    const entt::entity centre = s->atomManager.createAtom(26, {0, 0, 0}, "Fe1", AtomKind::SceneAtom).entity;
    std::vector<entt::entity> around;
    // Six partners at distance 2 give the cube of side 2, which is where the 8.000 in the expected
    // note comes from.
    for (const auto& p : octahedron(2.0f)) {
        around.push_back(
            s->atomManager.createAtom(8, {p[0], p[1], p[2]}, "O", AtomKind::SceneAtom).entity);
        s->bondManager->createBond(centre, around.back(), 1, BondCreationMode::Create);
    }
    s->entityLists.sortPools();
    // Counted after the atoms and bonds exist, so the difference checked below belongs to the
    // command alone.
    const std::size_t steps = s->undoHistory->steps.size();
    app->enqueue<AddVoronoiCellEvent>(AddVoronoiCellEvent{s, entt::to_integral(centre)});
    app->deliverQueuedEvents();
    // Sorted again before the polyhedra list is copied, because the command has added an entity
    // since the last sort.
    s->entityLists.sortPools();
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"Voronoi Cell Created"});
    EXPECT_EQ(s->undoHistory->steps.size(), steps + 1);
    const EntityLists::List polyhedra = s->entityLists.copyOf(&EntityLists::allPolyhedra);
    ASSERT_EQ(polyhedra.size(), 1u);
    const PolyhedronEntity cell(s.get(), polyhedra[0]);
    EXPECT_EQ(cell.getTag(), "Voronoi Cell Fe1");
    EXPECT_EQ(std::string(cell.getNoteView()), "Volume: 8.000 \u00c5\u00b3");
    EXPECT_EQ(cell.getParent(), centre);
    {
        // A shared lock is enough, as the colour and the hull are only read; the scope releases it
        // before the deletions below.
        std::shared_lock hold(s->lock);
        EXPECT_EQ(cell.getColor().a, 0.5f);
        EXPECT_TRUE(Structure::hasValidHull(s->registry, cell.entity));
    }

    // Three bonds left: refused with a text, nothing created, no step.
    recorder.texts.clear();
    // Removes the partners at +x, −x and +y. Those at −y, +z and −z remain, one fewer than the
    // four planes a closed cell needs.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s->deletion.deleteEntitiesLocked({around[i]}));
    s->deletion.purgeDeletedEntities();
    s->entityLists.sortPools();
    app->enqueue<AddVoronoiCellEvent>(AddVoronoiCellEvent{s, entt::to_integral(centre)});
    app->deliverQueuedEvents();
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"Add Voronoi Cell: too few vertices"});
    // Still one above the starting count: that step came from the first command, and the refused
    // one added none.
    EXPECT_EQ(s->undoHistory->steps.size(), steps + 1);
    app->dispatcher.disconnect(&recorder);
}
