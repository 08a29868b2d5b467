// The objects under the mouse:
//  - BM_AtomHoverText: the hover lines of a crystal atom with 12 bonds (target: under 50 µs).
//  - BM_MoveAtomStep/100 and /100000: one Move Objects drag step of one bonded atom of a grid of
//    that many atoms; the two should stay within 2× of each other (only the atom's bonds change).
// Run with build/bench/bench_ui --benchmark_filter='Hover|MoveAtom'.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QMouseEvent>

#include <cmath>
#include <memory>
#include <mutex>

#include "../render/BondedGrid.h"
#include "chemistry/BondManager.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "io/import/FormatReader.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/RendererSettings.h"
#include "ui/core/HoverInfo.h"
#include "ui/viewport/MouseButtonBinding.h"
#include "ui/viewport/MoveObjectsTool.h"

namespace UI = Tolmerand::UI;

namespace {

// The application is a function static built on the first call, so it outlives the benchmark that
// asked for it. Benchmark functions can be entered several times, and later entries find
// instance() set and return at once.
void ensureQtApplication()
{
    if (QGuiApplication::instance() != nullptr)
        return;
    // A platform chosen in the environment wins. The default has to be in place before the
    // constructor below, which is where Qt picks its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static as well.
    static int argc = 1;
    static char name[] = "bench-ui";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The least a drag tool needs of the input routing.
class BenchHost final : public UI::MouseInputHost {
public:
    // A 1000 × 1000 extent at ratio 1.0 keeps the benchmark's mouse positions, x from 100 to 111
    // at y 100, well inside the viewport.
    std::int32_t extentWidth() const override { return 1000; }
    std::int32_t extentHeight() const override { return 1000; }
    double devicePixelRatio() const override { return 1.0; }
    bool interactionEnabled(UI::Interaction) const override { return true; }
    bool sceneMouseChannelOpen() const override { return true; }
    void setButtonIndexPressed(UI::MouseButtonIndex, bool) override {}
    void addDragEndedButton(UI::MouseButtonIndex) override {}
    void guiMousePosition(std::int32_t, std::int32_t) override {}
    void guiMouseButtonReleased(UI::MouseButtonIndex) override {}
    bool guiCursorIsResize() const override { return false; }
    bool hasStructures() const override { return true; }
    std::weak_ptr<Structure> hoveredViewportStructure() const override { return structure; }
    std::weak_ptr<Structure> activeStructure() const override { return structure; }
    void forEachStructure(const std::function<void(const std::weak_ptr<Structure>&)>& visit) const override { visit(structure); }
    const RendererFeatureSet& rendererFeatures() const override { return features; }
    entt::dispatcher& dispatcher() override { return d; }
    std::recursive_mutex& dispatcherMutex() override { return mutex; }

    // Must be set before the host is used: hasStructures() answers true regardless, and while this
    // is null the weak pointers handed out are expired.
    std::shared_ptr<Structure> structure;
    RendererFeatureSet features;
    entt::dispatcher d;
    std::recursive_mutex mutex;
};

void BM_AtomHoverText(benchmark::State& state)
{
    StructureList list;
    const std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    {
        // The lock covers only the cell setup and is released before the atoms and bonds are
        // created.
        std::unique_lock hold(s->lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(*s);
        setSpaceGroup(cell.spaceGroupData, 22500);
        setUnitCellFromParameters(cell, 4.2, 4.2, 4.2, 90, 90, 90);
    }
    const entt::entity centre = s->atomManager.createAtom(12, {0, 0, 0}, "Mg1", AtomKind::SceneAtom).entity;
    for (int i = 0; i < 12; ++i) {
        // The step is π/6, so twelve atoms go once round a circle of radius 2.1 while z cycles
        // through 0, 0.3 and 0.6. For i = 3 the angle is π/2 and the atom lies at about (0, 2.1,
        // 0).
        const double angle = i * 0.5235987755982988;
        const entt::entity o =
            s->atomManager.createAtom(8, {2.1 * std::cos(angle), 2.1 * std::sin(angle), 0.3 * (i % 3)}, "O", AtomKind::SceneAtom).entity;
        s->bondManager->createBond(centre, o, 1, BondCreationMode::Create);
    }
    {
        std::unique_lock hold(s->lock);
        AtomEntity atom(s.get(), centre);
        atom.setSiteId(1);
        atom.setSymmetryOperationIndex(5);
        atom.setFractionalCoordinate({0.0, 0.5, 1.5});
        atom.setWyckoffPosition(4, 'a', "m-3m");
        atom.setAnisotropicDisplacement(0.01, 0.012, 0.014, 0.001, 0.0, 0.002);
        atom.setOccupancy(1.0f);
        atom.setOxidationState(2);
    }
    AtomEntity(s.get(), centre).setNote("octahedral");   // takes the lock itself
    // Only building the lines is timed; DoNotOptimize keeps the unused result from being optimised
    // away.
    for (auto _ : state)
        benchmark::DoNotOptimize(UI::atomInfoLines(*s, centre));
}
BENCHMARK(BM_AtomHoverText)->Unit(benchmark::kMicrosecond);

void BM_MoveAtomStep(benchmark::State& state)
{
    ensureQtApplication();
    StructureList list;
    BenchHost host;
    host.structure = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    fillBondedGrid(*host.structure, state.range(0));
    // An atom inside a row: two bonds.
    const std::vector<entt::entity> atoms = host.structure->entityLists.copyOf(&EntityLists::allAtoms);
    // For 100 atoms this is index 51. The list needs at least three atoms, since with two the
    // index would already be past the end.
    const entt::entity dragged = atoms[atoms.size() / 2 + 1];
    {
        std::unique_lock hold(host.structure->lock);
        getSceneContext(*host.structure).hoveredEntity = dragged;
    }
    // The binding holds a pointer to the host and the tool one to the binding, so the order of
    // declaration matters: locals are destroyed in reverse, the tool first.
    UI::MouseButtonBinding binding;
    UI::initMouseButtonBinding(binding, &host, Qt::LeftButton);
    UI::MoveObjectsTool tool(&binding);
    const auto event = [](QEvent::Type type, int x) {
        const QPointF at(x, 100);
        return QMouseEvent(type, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    };
    QMouseEvent press = event(QEvent::MouseButtonPress, 100);
    tool.dragBegin(&press);
    // The first move, 10 pixels from the press, is made before the loop so that the timing covers
    // only steps of a drag already under way.
    QMouseEvent start = event(QEvent::MouseMove, 110);
    tool.drag(&start);
    int x = 110;
    for (auto _ : state) {
        // x runs 111, 110, 111 and so on, so each event differs from the last by one pixel, yet
        // the drag stays in place however many iterations are run.
        x = x == 110 ? 111 : 110;
        QMouseEvent move = event(QEvent::MouseMove, x);
        tool.drag(&move);
    }
    state.counters["changed"] = tool.changed ? 1 : 0;
}
BENCHMARK(BM_MoveAtomStep)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
