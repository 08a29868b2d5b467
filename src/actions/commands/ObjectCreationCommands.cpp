// Index: vector helpers · polyhedra · bond · boxes · line · centroid and axes · label · vector ·
// listeners.
#include "actions/commands/ObjectCreationCommands.h"

#include "actions/ActionContext.h"                   // ActionContext, the centroid routine
#include "actions/CommandFrame.h"                    // runOnStructure, postNotification, postUndoStep
#include "actions/commands/ObjectCreationResults.h"  // inspectNewEntity, setSceneDirty
#include "actions/commands/VoronoiCell.h"            // addVoronoiCell
#include "actions/events/DisplayEvents.h"            // MarkSceneDirtyEvent
#include "actions/events/ResultEvents.h"             // StructureChangedEvent
#include "base/Logging.h"  // logInfo, logWarning
#include "chemistry/BondRule.h"                      // bondTypeForPair
#include "chemistry/BondNameCommand.h"       // BondNameCommand
#include "scene/PoolResortCommands.h"        // sortPoolsIfRequested
#include "crystal/ReferenceAxesCommand.h"            // ReferenceAxesCommand
#include "scene/contexts/UnitCellContext.h"  // Scene::UnitCellContext
#include "scene/atoms/AtomEntity.h"          // AtomEntity
#include "scene/axes/AxesEntity.h"           // AxesEntity
#include "scene/boxes/BoxEntity.h"           // BoxEntity
#include "scene/Components.h"                        // Scene::CoordinateComponent, OriginComponent
#include "scene/polyhedra/ConvexHull.h"      // buildPolyhedronHull
#include "chemistry/CreatePolyhedraCommand.h" // CreatePolyhedraCommand
#include "scene/labels/LabelEntity.h"        // LabelEntity
#include "scene/lines/LineEntity.h"          // LineEntity
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity
#include "scene/Structure.h"                         // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getBondDeterminationSettings
#include "scene/vectors/VectorEntity.h"      // VectorEntity
#include "chemistry/BondManager.h"           // BondManager, BondEntity

#include <fmt/format.h>

#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace {

// Events carry entities as plain 32-bit ids. This rewraps the number and checks nothing, so
// addPolyhedron, createLabel and addVector test the kind or validity of the result before they
// read through it.
entt::entity toEntity(std::uint32_t id)
{
    return entt::entity{id};
}

// Dirty flag, inspect, whole-structure step, then the text when there is one: the close of most
// creation commands.
void finishCreation(ActionContext& context, const std::weak_ptr<Structure>& weak, Structure& structure,
                    entt::entity created, const char* message)
{
    // setSceneDirty takes the structure lock exclusively, so a caller must have ended its own lock
    // scope before it comes here. The commands below close their lock blocks early for that
    // reason.
    setSceneDirty(structure);
    inspectNewEntity(context.dispatcher, weak, created);
    postUndoStep(context.dispatcher, weak, SnapshotKind::WholeStructure);
    // Null means no text: the box and line commands finish silently.
    if (message != nullptr)
        postNotification(context.dispatcher, weak, message);
}

// Dirty flag, text, then the whole-structure step: the close of the centroid and axes commands.
void finishWithText(ActionContext& context, const std::weak_ptr<Structure>& weak, Structure& structure, const char* text)
{
    // Unlike finishCreation this leaves the inspected object as it is. addCentroid has no entity
    // to hand over, since it only tests the answer of its routine.
    setSceneDirty(structure);
    postNotification(context.dispatcher, weak, text);
    postUndoStep(context.dispatcher, weak, SnapshotKind::WholeStructure);
}

// The two selected atoms (first and last entry); false unless exactly two are selected.
bool twoSelectedAtoms(Structure& structure, entt::entity& a, entt::entity& b)
{
    const EntityLists::List selected = structure.entityLists.copyOf(&EntityLists::selectedAtoms);
    // On false, a and b keep the caller's values; both callers start them at entt::null and return
    // at once.
    if (selected.size() != 2)
        return false;
    a = selected.front();
    b = selected.back();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Vector helpers
// ---------------------------------------------------------------------------------------------

Vec3d fractionalToCartesianDouble(const Scene::UnitCellContext& cell, const Vec3d& fractional)
{
    // For a cell with right angles and edges 4, 5 and 6, the fractions (0.5, 0, 1) give (2, 0, 6).
    return multiplyMatrix3(cell.cellMatrices.orthogonalisation, fractional);
}

// ---------------------------------------------------------------------------------------------
// Polyhedra
// ---------------------------------------------------------------------------------------------

void addPolyhedron(ActionContext& context, const AddPolyhedronEvent& event, Structure& structure)
{
    // The atom is needed whichever source the vertices come from: createAtomPolyhedron makes it
    // the parent and takes its tag and colour. Any other id ends the command before something is
    // created.
    const entt::entity atom = toEntity(event.atom);
    if (!structure.atomManager.isAtom(atom))
        return;
    std::vector<std::array<float, 3>> vertices;
    std::array<float, 3> centre{};
    // Two sources of vertices: the selected atoms, with their mean as the centre, or the atoms
    // bonded to the event's atom, with that atom's own position as the centre.
    if (event.fromSelection != 0) {
        const EntityLists::List selected = structure.entityLists.copyOf(&EntityLists::selectedAtoms);
        std::shared_lock hold(structure.lock);
        // The list was copied before the lock was taken, so an entry may have been destroyed
        // since. Such entries are skipped and do not count towards the mean.
        for (const entt::entity e : selected)
            if (structure.registry.valid(e)) {
                vertices.push_back(AtomEntity(&structure, e).getCoordinateF());
                for (int k = 0; k < 3; ++k)
                    centre[k] += vertices.back()[k];
            }
        // Sum divided by count: vertices at x = 1, 2 and 6 give a centre at x = 3. The guard
        // prevents a division by zero for an empty selection, which the size test below then
        // refuses.
        if (!vertices.empty())
            for (float& c : centre)
                c /= static_cast<float>(vertices.size());
    } else {
        {
            // The hold ends with this small block because bondedNeighbourPositions takes the same
            // lock itself.
            std::shared_lock hold(structure.lock);
            centre = AtomEntity(&structure, atom).getCoordinateF();
        }
        vertices = bondedNeighbourPositions(structure, atom);
    }
    // A body with a volume needs at least four corners, so three or fewer are refused before
    // anything is created. The test counts entries, so a partner bonded twice counts twice.
    if (vertices.size() <= 3) {
        postNotification(context.dispatcher, event.structure, "Add Polyhedron: too few vertices");
        return;
    }
    // No lock may be held here: createAtomPolyhedron and then finishCreation each take it
    // exclusively.
    const PolyhedronEntity polyhedron = createAtomPolyhedron(structure, atom, centre, vertices, "Polyhedron");
    finishCreation(context, event.structure, structure, polyhedron.entity, "Polyhedron Created");
}

// Success is measured by the growth of allPolyhedra; the command's own answer only decides about a
// warning. With 3 polyhedra before and 7 after, 4 are logged and a single undo step covers them
// all. Without growth there is a text but no step, so undo never meets an entry that changes
// nothing.
void createPolyhedra(ActionContext& context, const CreatePolyhedraEvent& event, Structure& structure)
{
    const std::size_t before = structure.entityLists.copyOf(&EntityLists::allPolyhedra).size();
    {
        CreatePolyhedraCommand command(event.mode, toEntity(event.atom));
        if (!command.execute(structure))
            logWarning(LogCategory::App, "Polyhedra: none could be created.");
    }
    // The list grows only once the pools are sorted again.
    sortPoolsIfRequested(structure);
    const std::size_t after = structure.entityLists.copyOf(&EntityLists::allPolyhedra).size();
    // The comparison also protects the subtraction: both counts are unsigned, so the difference
    // would wrap to a huge number if the list had become shorter.
    if (after > before) {
        logInfo(LogCategory::App, fmt::format("Polyhedra: {:d} created.", after - before));
        postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
        postNotification(context.dispatcher, event.structure, "Polyhedra Created");
    } else {
        logInfo(LogCategory::App, "Polyhedra: none created.");
        postNotification(context.dispatcher, event.structure, "No Polyhedra Created");
    }
}

// ---------------------------------------------------------------------------------------------
// Bond
// ---------------------------------------------------------------------------------------------

void addBond(ActionContext& context, const AddBondEvent& event, Structure& structure)
{
    entt::entity a = entt::null, b = entt::null;
    // Any other number of selected atoms ends the command without a text.
    if (!twoSelectedAtoms(structure, a, b))
        return;
    Scene::BondDeterminationSettings settings;
    std::uint8_t za = 0, zb = 0;
    float d = 0.0f;
    {
        // Settings, positions and elements are read under one shared hold, so that the distance
        // and the bond type derive from the same state of the structure. The block must end before
        // finishCreation, which locks exclusively.
        std::shared_lock hold(structure.lock);
        settings = getBondDeterminationSettings(structure);
        const AtomEntity atomA(&structure, a), atomB(&structure, b);
        const std::array<double, 3> pa = atomA.getCoordinate(), pb = atomB.getCoordinate();
        // Computed in double and narrowed once at the end: atoms at (0, 0, 0) and (1, 2, 2) give d
        // = 3.
        d = static_cast<float>(std::sqrt((pb[0] - pa[0]) * (pb[0] - pa[0]) + (pb[1] - pa[1]) * (pb[1] - pa[1]) +
                                         (pb[2] - pa[2]) * (pb[2] - pa[2])));
        za = atomA.getElement();
        zb = atomB.getElement();
    }
    // Type 1 is the fallback, so that a bond is tried for the selected pair at any distance. With
    // limits 0.5 and 2.5, a distance of 3.0 skips the rule and stays at 1. At 2.0 the rule is
    // asked, and its kNoBond is turned back into 1, so that value never reaches createBond.
    int type = 1;
    if (settings.minDist <= d && d <= settings.maxDist) {
        type = bondTypeForPair(za, zb, settings, d);
        if (type == kNoBond)
            type = 1;
    }
    const BondEntity bond = structure.bondManager->createBond(a, b, static_cast<std::uint8_t>(type),
                                                              BondCreationMode::UnlessBonded);
    // An invalid handle means that no bond was made, so nothing is named, inspected or recorded.
    if (!bond.isValid())
        return;
    BondNameCommand naming(bond.entity, true);
    // A failed naming is only logged: the bond exists by now, so it must still be inspected and
    // get its undo step.
    if (!naming.execute(structure))
        logWarning(LogCategory::App, "Bond Added: the bond could not be named.");
    finishCreation(context, event.structure, structure, bond.entity, "Bond Added");
}

// ---------------------------------------------------------------------------------------------
// Boxes
// ---------------------------------------------------------------------------------------------

void createBox(ActionContext& context, const CreateBoxEvent& event, Structure& structure)
{
    BoxEntity box = structure.boxManager.createBox();
    {
        // The manager has made the entity already; this exclusive hold covers filling it, and ends
        // before finishCreation locks again.
        std::unique_lock hold(structure.lock);
        // Values above 2 are clamped, not refused: 7 becomes 2. Clamping while still unsigned also
        // keeps a huge value from turning negative in the cast.
        box.setCoordinateSystem(static_cast<std::int32_t>(std::min<std::uint32_t>(event.coordinates, 2)));
        // An existing origin is overwritten in place. The other branch adds one, since emplace may
        // only be used while the entity lacks the component.
        if (auto* origin = structure.registry.try_get<Scene::OriginComponent>(box.entity))
            *origin = {event.origin[0], event.origin[1], event.origin[2]};
        else
            structure.registry.emplace<Scene::OriginComponent>(box.entity, event.origin[0], event.origin[1],
                                                               event.origin[2]);
        box.setLength(event.lengths[0], event.lengths[1], event.lengths[2]);
    }
    finishCreation(context, event.structure, structure, box.entity, nullptr);
}

// Takes nothing but the structure from the event: the box has fixed values, origin (0, 0, 0) and
// lengths 1, 1, 1. Without a valid periodic cell the command ends with no box and no text.
void createUnitCellBox(ActionContext& context, const CreateUnitCellBoxEvent& event, Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return;
    BoxEntity box = structure.boxManager.createBox("Unit Cell");
    {
        std::unique_lock hold(structure.lock);
        // emplace_or_replace works whether or not createBox has already given the box these
        // components; a plain emplace would need them to be absent.
        structure.registry.emplace_or_replace<Scene::UnionStyleComponent>(box.entity, 0);
        structure.registry.emplace_or_replace<Scene::OriginComponent>(box.entity, 0.0, 0.0, 0.0);
        box.setLength(1.0, 1.0, 1.0);
    }
    finishCreation(context, event.structure, structure, box.entity, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Line
// ---------------------------------------------------------------------------------------------

void addLine(ActionContext& context, const AddLineEvent& event, Structure& structure)
{
    entt::entity a = entt::null, b = entt::null;
    if (!twoSelectedAtoms(structure, a, b))
        return;
    std::array<double, 3> from{}, to{};
    {
        // Both positions are copied out under a shared hold, which ends before the line is made
        // and later locked exclusively.
        std::shared_lock hold(structure.lock);
        from = AtomEntity(&structure, a).getCoordinate();
        to = AtomEntity(&structure, b).getCoordinate();
    }
    LineEntity line = structure.lineManager.createLine(from, to, ColorRgba{0.0f, 0.0f, 0.0f, 1.0f}, 0.02f);
    {
        std::unique_lock hold(structure.lock);
        // A fixed value, set after creation: the length does not depend on the distance between
        // the two atoms.
        line.setLength(5.0);
    }
    // The tags are written into the note as text, in selection order, so renaming an atom later
    // does not change it. Tags C1 and O2 give "Line through C1–O2".
    line.setNote(fmt::format("Line through {:s}\u2013{:s}", EntityHandle(&structure, a).getTag(),
                             EntityHandle(&structure, b).getTag()));
    finishCreation(context, event.structure, structure, line.entity, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Centroid and axes
// ---------------------------------------------------------------------------------------------

void addCentroid(ActionContext& context, const AddCentroidEvent& event, Structure& structure)
{
    // The routine is a function pointer that may be unset, hence the null test before the call.
    // When it is unset or answers false, nothing is marked dirty, reported or recorded.
    if (context.analysis.addCentroid != nullptr &&
        context.analysis.addCentroid(structure, static_cast<std::int32_t>(event.periodic)))
        finishWithText(context, event.structure, structure, "Centroid Created");
}

void addReferenceAxes(ActionContext& context, const AddReferenceAxesEvent& event, Structure& structure)
{
    // Works in two stages: the manager makes the axes object, then ReferenceAxesCommand sets it
    // up. The redraw, the text and the undo step depend on the second stage alone.
    const AxesEntity axes = structure.axesManager.createReferenceAxes();
    const bool periodic = isValidPeriodicCell(structure);
    sortPoolsIfRequested(structure);
    ReferenceAxesCommand command;
    command.axes = axes.entity;
    // The type follows from the structure, not from the event: 1 with a valid periodic cell, 0
    // without one.
    command.axesType = periodic ? 1 : 0;
    command.allAxes = 0;
    // A refusal (only for an entity that is no axes object) keeps the new axes, silently.
    if (command.execute(structure))
        finishWithText(context, event.structure, structure, "Reference Axes Added");
}

// ---------------------------------------------------------------------------------------------
// Label
// ---------------------------------------------------------------------------------------------

bool createLabel(ActionContext& context, const CreateLabelEvent& event, Structure& structure)
{
    // Three cases follow. An axes object gets a label of type 0 at its screen position. A source
    // that is itself a label is copied with its type, coordinate and text. Anything else gets a
    // label of type 2 showing the bond length or the tag. In each case the label becomes a child
    // of the source and is inspected.
    const entt::entity source = toEntity(event.entity);
    if (!structure.isValidEntity(source))
        return false;
    LabelEntity label;
    if (structure.axesManager.isAxes(source)) {
        label = structure.labelManager.createLabel(0);
        const std::string tag = EntityHandle(&structure, source).getTag();
        std::unique_lock hold(structure.lock);
        const auto [x, y] = AxesEntity(&structure, source).getScreenPosition();
        label.setPosition(x, y, 0.0f);
        label.setText(tag);
    } else {
        std::string text;
        // A bond shows its length with three decimals: 1.54 gives "1.540 Å". For other sources the
        // text stays empty here and falls back to the tag.
        if (structure.bondManager->isBond(source)) {
            std::shared_lock hold(structure.lock);
            text = fmt::format("{:.3f} \u00c5", BondEntity(&structure, source).getLength());
        }
        if (text.empty())
            text = EntityHandle(&structure, source).getTag();
        label = structure.labelManager.createLabel(2);
        {
            std::unique_lock hold(structure.lock);
            if (!text.empty())
                label.setText(text);
            // Only a source that has a coordinate passes it on; otherwise the label keeps what
            // createLabel gave it.
            if (const auto* c = structure.registry.try_get<Scene::CoordinateComponent>(source))
                structure.registry.emplace_or_replace<Scene::CoordinateComponent>(label.entity, *c);
        }
        // A source that is a label has so far been treated like any other object. This block
        // replaces the tag text by "Copy of" and the source's own text, and takes over its type.
        if (structure.labelManager.isLabel(source)) {
            std::int32_t type = 0;
            {
                // This shared hold must end before setType below, which would otherwise wait for a
                // lock that its own thread holds.
                std::shared_lock hold(structure.lock);
                type = LabelEntity(&structure, source).getType();
            }
            label.setType(type);   // takes the structure lock itself
            std::unique_lock hold(structure.lock);
            if (const auto* c = structure.registry.try_get<Scene::CoordinateComponent>(source))
                structure.registry.emplace_or_replace<Scene::CoordinateComponent>(label.entity, *c);
            label.setText(fmt::format("Copy of {:s}", LabelEntity(&structure, source).getText()));
        }
    }
    // An entity must not become its own child, which would put a loop into the tree.
    if (label.entity != source)
        EntityHandle(&structure, source).addChild(label.entity);
    // No undo step and no redraw are requested here; listenAndRecord does both when the answer is
    // true. Code that calls this command directly must do so itself.
    inspectNewEntity(context.dispatcher, event.structure, label.entity);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Vector
// ---------------------------------------------------------------------------------------------

bool addVector(ActionContext& context, const AddVectorEvent& event, Structure& structure)
{
    // The entity supplies only the origin. If it is not an atom, the origin stays at (0, 0, 0) and
    // the vector is made all the same.
    const entt::entity source = toEntity(event.entity);
    std::array<double, 3> origin{};
    Vec3d direction{event.direction[0], event.direction[1], event.direction[2]};
    const bool fromAtom = structure.atomManager.isAtom(source);
    {
        std::shared_lock hold(structure.lock);
        if (fromAtom)
            origin = AtomEntity(&structure, source).getCoordinate();
        // Type 1 converts from fractions of the cell and type 2 through the reciprocal basis;
        // other types are left as they are. Without a cell record the direction is used as given,
        // whatever its type says.
        if (const Scene::UnitCellContext* cell = getUnitCellContext(structure)) {
            if (event.coordType == 1)
                direction = fractionalToCartesianDouble(*cell, direction);
            else if (event.coordType == 2)
                direction = multiplyMatrix3(cell->cellMatrices.reciprocalBasis, direction);
        }
    }
    // Must come after the conversion, because the matrices change lengths: with an edge of 4 along
    // x, (1, 0, 0) becomes (4, 0, 0) and only here (1, 0, 0) again. The length is then set from
    // the event alone.
    vec3dNormalize(direction);
    VectorEntity vector = structure.vectorManager.createVector(origin, {direction.x, direction.y, direction.z});
    {
        std::unique_lock hold(structure.lock);
        // The sign is dropped and does not turn the vector round: -3 gives a length of 3.
        vector.setLengthF(static_cast<float>(std::abs(event.length)));
        // Colour, type and width are optional: where a flag is 0, the value from createVector
        // stays.
        if (event.hasColor != 0)
            vector.setColor(ColorRgba{event.color[0], event.color[1], event.color[2], event.color[3]});
        if (event.hasType != 0)
            vector.setType(static_cast<std::int32_t>(event.vectorType));
        if (event.hasRadius != 0)
            vector.setWidth(event.radius);
    }
    postNotification(context.dispatcher, event.structure, "Vector Added");
    inspectNewEntity(context.dispatcher, event.structure, vector.entity);
    context.enqueue<StructureChangedEvent>(StructureChangedEvent{event.structure});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------

namespace {

// A label or vector: the whole-structure step and the redraw follow only when the object was made
// (a refused label would leave an undo step that changes nothing).
template<typename Event, bool (*Command)(ActionContext&, const Event&, Structure&)>
void listenAndRecord(ActionContext& context, Event& event)
{
    // Stays false when the command refuses, and also when the structure is gone, since
    // runOnStructure then never calls the lambda.
    bool created = false;
    runOnStructure(event.structure, [&](Structure& s) { created = Command(context, event, s); });
    if (!created)
        return;
    postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
    // createLabel and addVector do not set the redraw byte themselves, unlike the commands that
    // end in finishCreation, so the redraw is requested here.
    context.dispatcher.trigger(MarkSceneDirtyEvent{event.structure});
}

// Has a listener of its own because addVoronoiCell takes the dispatcher instead of the context and
// so does not fit the Command parameter of listenOnStructure.
void listenVoronoi(ActionContext& context, AddVoronoiCellEvent& event)
{
    runOnStructure(event.structure, [&](Structure& s) { addVoronoiCell(context.dispatcher, event, s); });
}

} // namespace

// Each command body is a template argument, so every connection is a function of its own with the
// context bound as first argument. The sinks refer to the context and do not copy it, so it must
// stay alive until it is disconnected.
void connectObjectCreationListeners(ActionContext& context)
{
    entt::dispatcher& d = context.dispatcher;
    d.sink<AddPolyhedronEvent>().connect<&listenOnStructure<AddPolyhedronEvent, &addPolyhedron>>(context);
    d.sink<CreatePolyhedraEvent>().connect<&listenOnStructure<CreatePolyhedraEvent, &createPolyhedra>>(context);
    d.sink<AddVoronoiCellEvent>().connect<&listenVoronoi>(context);
    d.sink<AddBondEvent>().connect<&listenOnStructure<AddBondEvent, &addBond>>(context);
    d.sink<CreateBoxEvent>().connect<&listenOnStructure<CreateBoxEvent, &createBox>>(context);
    d.sink<CreateUnitCellBoxEvent>().connect<&listenOnStructure<CreateUnitCellBoxEvent, &createUnitCellBox>>(context);
    d.sink<AddLineEvent>().connect<&listenOnStructure<AddLineEvent, &addLine>>(context);
    d.sink<AddCentroidEvent>().connect<&listenOnStructure<AddCentroidEvent, &addCentroid>>(context);
    d.sink<AddReferenceAxesEvent>().connect<&listenOnStructure<AddReferenceAxesEvent, &addReferenceAxes>>(context);
    // The two commands that return bool do not fit listenOnStructure, whose Command returns void;
    // listenAndRecord uses their answer.
    d.sink<CreateLabelEvent>().connect<&listenAndRecord<CreateLabelEvent, &createLabel>>(context);
    d.sink<AddVectorEvent>().connect<&listenAndRecord<AddVectorEvent, &addVector>>(context);
}
