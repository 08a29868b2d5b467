// Index: element classes · list commands · invert, delete, unit cell · grow and reduce ·
// molecules · mode and filter · region selection.
#include "actions/commands/SelectionCommands.h"

#include "actions/ActionContext.h"                   // ActionContext, the marquee routine
#include "actions/CommandFrame.h"                    // postNotification, postUndoStep, postStructureUpdate
#include "actions/commands/ObjectCreationResults.h"  // requestResetZoom, setSceneDirty
#include "scene/atoms/AtomEntity.h"          // AtomEntity
#include "scene/bonds/BondComponents.h"      // Scene::BondConnectivityComponent
#include "scene/camera/CameraEntity.h"       // CameraEntity
#include "scene/Components.h"                        // Scene::SelectedComponent, kind components
#include "scene/Structure.h"                         // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getSceneContext
#include "settings/RendererSettings.h"               // rendererSettings, RendererFeature
#include "chemistry/BondManager.h"           // BondManager, BondEntity

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// Callers rely on the ascending order and not just on the missing duplicates:
// selectAtomsInUnitCell runs binary_search on the result, and selectMolecules compares two such
// lists for equality.
void sortUnique(std::vector<entt::entity>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Every entity carrying Scene::SelectedComponent, ascending; one shared hold.
std::vector<entt::entity> selectedNow(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    std::vector<entt::entity> out;
    // The storage exists only once a component of this type has been used; until then the result
    // is empty.
    if (const auto* selected = structure.registry.find_storage<Scene::SelectedComponent>())
        out.assign(selected->begin(), selected->end());
    sortUnique(out);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Element classes
// ---------------------------------------------------------------------------------------------

bool isMetalElement(std::uint8_t element)
{
    // The top bit is dropped before the test, so 154 is treated as 26 and counts as a metal. The
    // ranges are atomic numbers with both ends included: 13 is a metal, 14 is not, and 0 lies in
    // none of them.
    const unsigned z = element & 0x7fu;
    return (z >= 3 && z <= 4) || (z >= 11 && z <= 13) || (z >= 19 && z <= 31) || (z >= 37 && z <= 50) ||
           (z >= 55 && z <= 83) || (z >= 87 && z <= 112);
}

// ---------------------------------------------------------------------------------------------
// List commands
// ---------------------------------------------------------------------------------------------

void selectListCommand(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure,
                       const EntityLists::List EntityLists::*list, AtomClass atoms, bool select,
                       std::string_view message)
{
    std::vector<entt::entity> ids = structure.entityLists.copyOf(list);
    // Any passes the list on unchanged. The other classes also drop everything that is not an
    // atom, and they leave an empty list when the structure has no atom storage at all.
    if (atoms != AtomClass::Any) {
        std::vector<entt::entity> kept;
        kept.reserve(ids.size());
        {
            std::shared_lock hold(structure.lock);
            const entt::registry& registry = structure.registry;
            const auto* data = registry.find_storage<Scene::AtomDataComponent>();
            const auto* kind = registry.find_storage<Scene::AtomComponent>();
            if (data != nullptr && kind != nullptr)
                for (const entt::entity e : ids) {
                    if (!registry.valid(e) || !kind->contains(e))
                        continue;
                    const Scene::AtomDataComponent* d = data->try_get(e);
                    // An atom without a data record counts as element 0 and so falls among the
                    // non-metals.
                    const bool metal = isMetalElement(d != nullptr ? d->element : 0);
                    if (metal == (atoms == AtomClass::Metal))
                        kept.push_back(e);
                }
        }
        ids.swap(kept);
    }
    // The result of this call is not looked at: the undo step is posted even when the filtered
    // list is empty.
    structure.selection.setSelectedList(ids, select);
    postUndoStep(dispatcher, weak, SnapshotKind::Selection);
    if (!message.empty())
        postNotification(dispatcher, weak, std::string(message));
}

void selectElementCommand(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure,
                          std::int8_t element, bool select)
{
    // The cast keeps the bit pattern, top bit included: -102 arrives as 154.
    structure.selection.selectAtomsOfElement(static_cast<std::uint8_t>(element), select);
    postUndoStep(dispatcher, weak, SnapshotKind::Selection);
}

// ---------------------------------------------------------------------------------------------
// Invert, delete, unit cell
// ---------------------------------------------------------------------------------------------

void invertSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    SelectionState& selection = structure.selection;
    if (selection.mode == SelectionMode::Off)
        return;
    // The list is copied before the loop, so the set to invert is fixed while the selection
    // changes. Objects that are not on it keep their state.
    const std::vector<entt::entity> visible = structure.entityLists.copyOf(&EntityLists::visibleRenderables);
    bool changed = false;
    for (const entt::entity e : visible) {
        // The mode is read again for each entity, so that switching the selection off in the
        // meantime stops the loop.
        if (selection.mode == SelectionMode::Off)
            break;
        // The operator |= evaluates setSelected for every entity; a short-circuiting || would stop
        // toggling after the first change.
        changed |= selection.setSelected(e, !selection.isSelected(e));
    }
    if (!changed)
        return;
    postUndoStep(dispatcher, weak, SnapshotKind::Selection);
    postNotification(dispatcher, weak, "Invert Selection");
}

void deleteSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    const std::vector<entt::entity> selected = structure.entityLists.copyOf(&EntityLists::selectedRenderables);
    if (selected.empty()) {
        postNotification(dispatcher, weak, "Delete Selection: nothing selected");
        return;
    }
    {
        // The mutex is released before the undo step and the text are posted, so whatever reacts
        // to them does not run under it.
        std::lock_guard hold(structure.deletion.deletionMutex);
        structure.deletion.deleteEntityTree(selected);
    }
    // The objects themselves are gone, so a step of the kind Selection could not bring them back.
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    postNotification(dispatcher, weak, "Delete Selection");
}

void selectAtomsInUnitCell(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure,
                           bool select)
{
    if (!isValidPeriodicCell(structure))
        return;
    // Works in two passes: first the atoms whose three fractional coordinates lie in the cell,
    // then the bonds with both atoms among them. A bond that leads out of the cell is left alone,
    // even though one of its atoms is taken.
    const std::vector<entt::entity> atoms = structure.entityLists.copyOf(&EntityLists::selectableAtoms);
    std::vector<entt::entity> kept;
    {
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : atoms) {
            if (!structure.registry.valid(e))
                continue;
            // An atom at (0, 0.5, 1) is kept, one at (1.01, 0.5, 0.5) is not.
            const std::array<double, 3> f = AtomEntity(&structure, e).getFractionalCoordinate();
            // Both faces belong to the cell; NaN fails every comparison.
            if (f[0] >= 0.0 && f[0] <= 1.0 && f[1] >= 0.0 && f[1] <= 1.0 && f[2] >= 0.0 && f[2] <= 1.0)
                kept.push_back(e);
        }
    }
    // The binary searches below need this order.
    sortUnique(kept);
    std::vector<entt::entity> bonds;
    {
        // The index answers which bonds an atom has, so that the loop need not walk through all
        // bonds for each atom. It is built before the hold begins.
        const BondsOfAtomIndex index(structure);
        std::shared_lock hold(structure.lock);
        const auto* connectivity = structure.registry.find_storage<Scene::BondConnectivityComponent>();
        if (connectivity != nullptr)
            for (const entt::entity atom : kept)
                for (const entt::entity bond : index.of(atom)) {
                    const Scene::BondConnectivityComponent* c = connectivity->try_get(bond);
                    if (c != nullptr && std::binary_search(kept.begin(), kept.end(), c->atomA) &&
                        std::binary_search(kept.begin(), kept.end(), c->atomB))
                        bonds.push_back(bond);
                }
    }
    // A bond inside the cell is found once from each of its two atoms, so it is in the list twice
    // until here.
    sortUnique(bonds);
    // From here on kept holds the atoms and then the bonds and is no longer sorted as a whole, so
    // no binary search may follow.
    kept.insert(kept.end(), bonds.begin(), bonds.end());
    structure.selection.setSelectedList(kept, select);
    postUndoStep(dispatcher, weak, SnapshotKind::Selection);
}

// ---------------------------------------------------------------------------------------------
// Grow and reduce
// ---------------------------------------------------------------------------------------------

void growSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    // Grows by one step per call: a selected bond brings in its two atoms, a selected atom its
    // bonds. In a chain A–B–C with only A selected, the first call adds the bond A–B, the second
    // the atom B and the third the bond B–C. Nothing is deselected.
    const std::vector<entt::entity> selected = structure.entityLists.copyOf(&EntityLists::selectedRenderables);
    std::vector<entt::entity> ids;
    {
        const BondsOfAtomIndex index(structure);
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        const auto* bondKind = registry.find_storage<Scene::BondComponent>();
        const auto* atomKind = registry.find_storage<Scene::AtomComponent>();
        for (const entt::entity e : selected) {
            if (!registry.valid(e))
                continue;
            if (bondKind != nullptr && bondKind->contains(e)) {
                if (const auto* c = registry.try_get<Scene::BondConnectivityComponent>(e)) {
                    ids.push_back(c->atomA);
                    ids.push_back(c->atomB);
                }
            } else if (atomKind != nullptr && atomKind->contains(e)) {
                const std::vector<entt::entity>& bonds = index.of(e);
                ids.insert(ids.end(), bonds.begin(), bonds.end());
            }
        }
    }
    // Also reached when something is selected that leads nowhere, such as a single atom without
    // bonds.
    if (ids.empty()) {
        postNotification(dispatcher, weak, "Grow Selection: nothing selected");
        return;
    }
    sortUnique(ids);
    // The answer tells whether the selection changed. If all candidates were selected already, no
    // undo step is posted.
    if (structure.selection.setSelectedList(ids, true)) {
        postUndoStep(dispatcher, weak, SnapshotKind::Selection);
        postNotification(dispatcher, weak, "Grow Selection");
    } else {
        postNotification(dispatcher, weak, "Grow Selection: all fragments completed");
    }
}

void reduceSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    // Peels off the outermost layer. An atom counts its selected bonds and a bond its selected
    // atoms; whatever stays below 2 is the boundary. In a fully selected chain A–B–C, A and C have
    // 1 while B and both bonds have 2, so A and C go. On the next call both bonds have only one
    // selected end and go too, which leaves B.
    const std::vector<entt::entity> atoms = structure.entityLists.copyOf(&EntityLists::selectedAtoms);
    const std::vector<entt::entity> bonds = structure.entityLists.copyOf(&EntityLists::selectedBonds);
    if (atoms.empty() && bonds.empty()) {
        postNotification(dispatcher, weak, "Reduce Selection: nothing selected");
        return;
    }
    // Counters by entity, kept in first-seen order so that the boundary list is reproducible.
    std::unordered_map<std::uint32_t, std::uint64_t> counts;
    // Room for one counter per atom and three per bond, namely the bond and its two ends: 4 atoms
    // and 3 bonds reserve 13. That is the most the loops below can create.
    counts.reserve(atoms.size() + 3 * bonds.size());
    std::vector<entt::entity> order;
    const auto entry = [&](entt::entity e) -> std::uint64_t& {
        const auto [it, inserted] = counts.try_emplace(entt::to_integral(e), 0);
        if (inserted)
            order.push_back(e);
        return it->second;
    };
    // Gives each selected atom a counter even if none of its bonds is selected. It then stays at 0
    // and belongs to the boundary.
    for (const entt::entity a : atoms)
        entry(a);
    {
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        const auto* selected = registry.find_storage<Scene::SelectedComponent>();
        const auto isSelected = [&](entt::entity e) {
            return selected != nullptr && registry.valid(e) && selected->contains(e);
        };
        for (const entt::entity b : bonds) {
            const auto* c = registry.valid(b) ? registry.try_get<Scene::BondConnectivityComponent>(b) : nullptr;
            if (c == nullptr)
                continue;
            // An end gets a counter even when it is not selected itself. It may then land in the
            // boundary, where deselecting it makes no difference.
            ++entry(c->atomA);
            ++entry(c->atomB);
            // Assigned and not added up: the value of a bond is 0, 1 or 2, the number of its ends
            // that are selected.
            entry(b) = static_cast<std::uint64_t>(isSelected(c->atomA)) + static_cast<std::uint64_t>(isSelected(c->atomB));
        }
    }
    std::vector<entt::entity> boundary;
    for (const entt::entity e : order)
        if (counts[entt::to_integral(e)] < 2)
            boundary.push_back(e);
    // A closed shape has no entry below 2. In a fully selected ring of six, every atom and bond
    // has exactly 2, so the limit rises to 3 and all six atoms go. Higher limits, up to 5, are
    // tried only while nothing is found, and only atoms are taken here, never bonds.
    for (std::uint64_t below = 3; boundary.empty() && below <= 5; ++below) {
        std::shared_lock hold(structure.lock);
        const auto* atomKind = structure.registry.find_storage<Scene::AtomComponent>();
        for (const entt::entity e : order)
            if (atomKind != nullptr && structure.registry.valid(e) && atomKind->contains(e) &&
                counts[entt::to_integral(e)] < below)
                boundary.push_back(e);
    }
    if (boundary.empty()) {
        postNotification(dispatcher, weak, "Reduce Selection: failed");
        return;
    }
    structure.selection.setSelectedList(boundary, false);
    setSceneDirty(structure);
    if (rendererSettings().hasFeature(RendererFeature::AdjustCameraOnGrow))
        requestResetZoom(dispatcher, weak, 1, false);
    std::weak_ptr<Structure> copy = weak;
    postStructureUpdate(dispatcher, copy);
    postUndoStep(dispatcher, weak, SnapshotKind::Selection);
    postNotification(dispatcher, weak, "Reduce Selection");
}

// ---------------------------------------------------------------------------------------------
// Molecules
// ---------------------------------------------------------------------------------------------

void selectMolecules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    // The search starts from the selected atoms and bonds or, if there are none, from the scene's
    // current entity. It then spreads along the bonds to everything connected, and the selection
    // mode decides what happens to the result.
    const bool nothingSelected = structure.entityLists.copyOf(&EntityLists::selectedAtoms).empty() &&
                                 structure.entityLists.copyOf(&EntityLists::selectedBonds).empty();
    const std::vector<entt::entity> bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    std::unordered_set<std::uint32_t> members;
    std::vector<entt::entity> order;   // members in joining order
    if (nothingSelected) {
        entt::entity current = entt::null;
        {
            std::shared_lock hold(structure.lock);
            current = getSceneContext(structure).currentEntity;
        }
        if (!structure.atomManager.isAtom(current) && !structure.bondManager->isBond(current)) {
            postNotification(dispatcher, weak, "Select Molecule(s): No atoms/bonds selected.");
            return;
        }
        members.insert(entt::to_integral(current));
        order.push_back(current);
    }
    members.reserve(bonds.size() * 2 + 1);
    // Kept for the comparison at the end. It is taken before the hold below because selectedNow
    // locks for itself.
    const std::vector<entt::entity> before = selectedNow(structure);
    {
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        const auto* selected = registry.find_storage<Scene::SelectedComponent>();
        const auto* connectivity = registry.find_storage<Scene::BondConnectivityComponent>();
        // Selected entities count as reached without being members, so they start the search
        // although order is still empty. They become members when a bond at them is visited.
        const auto marked = [&](entt::entity e) {
            return members.count(entt::to_integral(e)) != 0 || (selected != nullptr && selected->contains(e));
        };
        const auto add = [&](entt::entity e) {
            if (members.insert(entt::to_integral(e)).second)
                order.push_back(e);
        };
        // Passes repeat until one adds nothing, because a bond may be visited before its
        // neighbours are reached. For a chain A–B–C–D that starts from A with its bonds listed
        // from the D end, pass 1 reaches B, pass 2 C, pass 3 D, and pass 4 finds no change. A
        // better list order needs fewer passes; 1000 is the upper limit.
        for (int pass = 0; pass < 1000 && connectivity != nullptr; ++pass) {
            const std::size_t size = members.size();
            for (const entt::entity b : bonds) {
                if (!registry.valid(b))
                    continue;
                const Scene::BondConnectivityComponent* c = connectivity->try_get(b);
                if (c == nullptr)
                    continue;
                if (marked(b) || marked(c->atomA) || marked(c->atomB)) {
                    add(b);
                    add(c->atomA);
                    add(c->atomB);
                }
            }
            if (members.size() == size)
                break;
        }
    }
    SelectionState& selection = structure.selection;
    switch (selection.mode) {
    case SelectionMode::Off: break;
    case SelectionMode::Replace:
        // May only happen now: the old selection was the starting point of the search above.
        selection.clearSelection();
        selection.setSelectedList(order, true);
        break;
    case SelectionMode::Add: selection.setSelectedList(order, true); break;
    case SelectionMode::Subtract: selection.setSelectedList(order, false); break;
    }
    // Compared as sets: Replace clears and selects again, which alone is no change.
    if (selectedNow(structure) == before) {
        postNotification(dispatcher, weak, "Select Molecule(s): No more atoms to select.");
        return;
    }
    postUndoStep(dispatcher, weak, SnapshotKind::Selection);
    postNotification(dispatcher, weak, "Select Molecule(s)");
    std::weak_ptr<Structure> copy = weak;
    postStructureUpdate(dispatcher, copy);
}

// ---------------------------------------------------------------------------------------------
// Mode and filter
// ---------------------------------------------------------------------------------------------

void setSelectionMode(Structure& structure, SelectionMode mode)
{
    // The cast picks the int overload, which holds the range check and the locking. Without it
    // this function would call itself without end.
    setSelectionMode(structure, static_cast<int>(mode));
}

void setSelectionFilter(Structure& structure, SelectionFilter filter)
{
    setSelectionFilter(structure, static_cast<int>(filter));
}

void setSelectionMode(Structure& structure, int mode)
{
    SelectionState& selection = structure.selection;
    std::lock_guard hold(selection.selectionMutex);
    int next = mode;
    // The mask wraps the four modes round: 3 + 1 = 4 becomes 0. A value outside 0 … 3 is never
    // stored.
    if (mode == kCycleSelection)
        next = (static_cast<int>(selection.mode) + 1) & 3;
    else if (mode < 0 || mode > 3)
        return;   // not a mode: the selection stays as it is
    selection.mode = static_cast<SelectionMode>(next);
    // Off leaves no selected objects behind; for the other modes the filter is applied again.
    if (selection.mode == SelectionMode::Off)
        selection.clearSelection();
    else
        selection.applyFilter();
}

void setSelectionFilter(Structure& structure, int filter)
{
    SelectionState& selection = structure.selection;
    std::lock_guard hold(selection.selectionMutex);
    int next = filter;
    // The cycle runs through 0, 1 and 2 only, while 3 can be set directly. From 2 it goes to 0,
    // and from 3 to 1, as 4 % 3 = 1.
    if (filter == kCycleSelection)
        next = (static_cast<int>(selection.filter) + 1) % 3;
    else if (filter < 0 || filter > 3)
        return;
    selection.filter = static_cast<SelectionFilter>(next);
    if (selection.mode == SelectionMode::Off)
        selection.clearSelection();
    else
        selection.applyFilter();
}

// ---------------------------------------------------------------------------------------------
// Region selection
// ---------------------------------------------------------------------------------------------

void SelectionDrag::press(std::int32_t x, std::int32_t y)
{
    // Sets the point that drag measures from, and clears started_ so that an earlier gesture
    // cannot carry over into this one.
    pressX_ = x;
    pressY_ = y;
    pressed_ = true;
    started_ = false;
}

bool SelectionDrag::drag(std::int32_t x, std::int32_t y)
{
    if (!pressed_)
        return false;
    // Once started, the drag stays started until the next press or release, even if the pointer
    // comes back to where it began.
    if (!started_) {
        // Widened to 64 bits because the difference of two 32-bit coordinates may not fit into 32.
        const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x) - pressX_);
        const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y) - pressY_);
        // The larger of the two distances decides: a move by (4, 4) is not yet a drag, a move by
        // (5, 0) is.
        started_ = std::max(dx, dy) > 4;
    }
    return started_;
}

bool SelectionDrag::release()
{
    // Read before the flags are cleared. The answer tells a drag from a mere click, and a second
    // release in a row answers false.
    const bool started = started_;
    pressed_ = false;
    started_ = false;
    return started;
}

bool selectInRectangle(ActionContext& context, const std::weak_ptr<Structure>& weak, Structure& structure,
                       const RectangleSelection& r, bool& surfaceRefresh)
{
    if (context.analysis.marqueeSelect == nullptr)
        return false;
    // Refuses a rectangle without area, and a view of size 0, which would cause a division by zero
    // below.
    if (r.minX == r.maxX || r.minY == r.maxY || r.width == 0 || r.height == 0)
        return false;
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    // Pixels become fractions of the view, the form the routine is given: 200 in a width of 800 is
    // 0.25.
    const float fx0 = static_cast<float>(r.minX) / w, fx1 = static_cast<float>(r.maxX) / w;
    const float fy0 = static_cast<float>(r.minY) / h, fy1 = static_cast<float>(r.maxY) / h;
    // A rectangle that reaches beyond the width or height is refused as a whole and not clipped.
    if (fx0 > 1.0f || fx1 > 1.0f || fy0 > 1.0f || fy1 > 1.0f)
        return false;
    if (!structure.cameraManager.isCamera(r.camera))
        return false;
    // A copy of the record, taken under its mutex, so that the query never races a camera move.
    Scene::CameraData camera;
    if (!CameraEntity(&structure, r.camera).withLockedData([&](const Scene::CameraData& data) { camera = data; }))
        return false;
    SelectionState& selection = structure.selection;
    SelectionMode remembered = selection.mode;
    // Shift makes this one selection add, whatever the mode is. The mutex is held only for the two
    // switches and not during the query. Nothing restores the mode by itself, so a return placed
    // between here and the second block would leave it at Add.
    if (r.shift) {
        std::lock_guard hold(selection.selectionMutex);
        remembered = selection.mode;
        selection.mode = SelectionMode::Add;
    }
    const std::vector<entt::entity> ids = context.analysis.marqueeSelect(structure, camera, fx0, fy0, fx1, fy1);
    // Reads the mode, so it must run before the remembered one is put back.
    selection.selectListByMode(ids, true);
    if (r.shift) {
        std::lock_guard hold(selection.selectionMutex);
        selection.mode = remembered;
    }
    // Written only on the way to success; the early returns leave the caller's value untouched.
    surfaceRefresh = !structure.entityLists.copyOf(&EntityLists::allSurfaces).empty();
    postUndoStep(context.dispatcher, weak, SnapshotKind::Selection);
    // True means that the query ran and a step was posted, not that the rectangle caught anything.
    return true;
}
