/*
 * Computes partial charges for all or the selected atoms, stores them as components and, on
 * request, adds a vector object for the dipole moment. The atom list is copied once, and its order
 * ties everything together: the solver's input and output and the stored components are matched by
 * index. Coordinates are gathered under a shared lock, the solver runs with no lock held, and the
 * charges are written under an exclusive one. Each early stop posts its message before anything
 * has been stored, so the structure is then unchanged.
 */
#include "actions/commands/ChargeCommand.h"

#include "actions/ActionContext.h"    // ActionContext, the centre-of-mass routine
#include "actions/CommandFrame.h"     // postNotification, postUndoStep
#include "chemistry/QEqSolver.h"      // solveQEqCharges
#include "scene/atoms/AtomComponents.h"   // Scene::TotalChargeComponent
#include "scene/atoms/AtomEntity.h"       // AtomEntity
#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "crystal/Inertia.h"              // centerOfMass

#include <fmt/format.h>

#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace {

constexpr double kDebyePerElectronAngstrom = 4.803205467200591;
constexpr std::uint8_t kFirstAtomWithoutParameters = 104;

} // namespace

void calculateCharges(ActionContext& context, Structure& structure, const CalculateChargesEvent& event)
{
    entt::dispatcher& dispatcher = context.dispatcher;
    const std::vector<entt::entity> atoms = structure.entityLists.copyOf(
        event.selectionOnly != 0 ? &EntityLists::selectedAtoms : &EntityLists::allAtoms);
    const std::size_t count = atoms.size();
    if (count == 0) {
        postNotification(dispatcher, event.structure, "Calculate Charges: no atoms found");
        return;
    }
    // Tested before any work on the atoms; exactly kMaxChargeAtoms atoms are still accepted.
    if (count > kMaxChargeAtoms) {
        postNotification(dispatcher, event.structure,
                         fmt::format("Calculate Charges: too many atoms (max. {:d})", kMaxChargeAtoms));
        return;
    }

    QEqSystem system;
    system.totalCharge = static_cast<double>(event.totalCharge);
    system.maxPrincipalQuantumNumber = 3;
    // Just the QEq method switches the hydrogen correction on; any other method value runs the
    // same solver without it.
    system.hydrogenCorrection = event.method == static_cast<std::int32_t>(ChargeMethod::QEq) ? 1u : 0u;
    {
        std::shared_lock hold(structure.lock);
        for (entt::entity entity : atoms) {
            const AtomEntity atom(&structure, entity);
            const std::uint8_t z = atom.getElement() & 0x7f;
            // A skipped atom leaves the system shorter than `count`, so the size test after
            // solving turns the whole run into a failure rather than shifting charges to the wrong
            // atoms.
            if (z >= kFirstAtomWithoutParameters)
                continue;
            system.atoms.push_back(QEqAtom{atom.getCoordinate(), z});
        }
    }
    // The parameter table ends at 103; a singular matrix has no charges either.
    const QEqSolution solution = solveQEqCharges(system);
    // The size test also guards the loop below, which reads one charge for each atom of the list.
    if (solution.status != QEqStatus::Ok || solution.charges.size() != count) {
        postNotification(dispatcher, event.structure, "Calculate Charges: method failed");
        return;
    }

    {
        // Replacing lets the command be run again on atoms that already carry a charge.
        std::unique_lock hold(structure.lock);
        for (std::size_t i = 0; i < count; ++i)
            structure.registry.emplace_or_replace<Scene::TotalChargeComponent>(
                atoms[i], Scene::TotalChargeComponent{static_cast<float>(solution.charges[i])});
    }

    std::string message;
    if (event.dipoleMoment != 0) {
        Vec3d centre;
        double moment[3] = {0.0, 0.0, 0.0};
        {
            std::shared_lock hold(structure.lock);
            // Without an analysis routine the centre keeps its initial value. For charges that sum
            // to zero the moment does not depend on this point; for a charged set it does.
            if (context.analysis.centerOfMass != nullptr)
                centre = context.analysis.centerOfMass(atoms, structure);
            for (entt::entity entity : atoms) {
                const Scene::TotalChargeComponent* charge = structure.registry.try_get<Scene::TotalChargeComponent>(entity);
                const double q = charge != nullptr ? static_cast<double>(charge->charge) : 0.0;
                const std::array<double, 3> r = AtomEntity(&structure, entity).getCoordinate();
                moment[0] += q * (r[0] - centre.x);
                moment[1] += q * (r[1] - centre.y);
                moment[2] += q * (r[2] - centre.z);
            }
        }
        // The sum of q · r points towards the positive charge, and the chemistry convention
        // reverses it. Charges of +0.5 at x = 1 and −0.5 at x = 0 give 0.5 e·Å, about 2.40 Debye
        // along +x, or along −x with the chemistry convention.
        const double sign = event.dipoleConvention == static_cast<std::uint8_t>(DipoleConvention::Chemistry) ? -1.0 : 1.0;
        for (double& c : moment)
            c *= sign * kDebyePerElectronAngstrom;
        const double length = std::sqrt(moment[0] * moment[0] + moment[1] * moment[1] + moment[2] * moment[2]);
        // Keeps the division below away from a zero length; a moment of up to 0.01 Debye is
        // reported as 0 and gets no vector.
        if (length > 0.01) {
            const std::array<double, 3> direction{moment[0] / length, moment[1] / length, moment[2] / length};
            VectorEntity vector = structure.vectorManager.createVector({centre.x, centre.y, centre.z}, direction);
            {
                std::unique_lock hold(structure.lock);
                // The length in Å is the moment's number in Debye.
                vector.setLength(length);
                vector.setType(3);   // "Single-Headed, Centered"
                vector.setColor(ColorRgba{1.0f, 0.0f, 1.0f, 1.0f});
            }
            // The tag and note setters take the structure lock themselves.
            vector.setTag("Dipole moment (calc.)");
            vector.setNote(fmt::format("{:.4f} Debye", length));
            message = fmt::format("Charges and dipole moment\nhave been calculated for {:d} atoms.", count);
        } else {
            message = fmt::format("Charges and dipole moment (= 0)\nhave been calculated for {:d} atoms.", count);
        }
    } else {
        message = fmt::format("Charges have been calculated for {:d} atoms.", count);
    }

    postNotification(dispatcher, event.structure, std::move(message));
    {
        std::unique_lock hold(structure.lock);
        getSceneContext(structure).redrawRequested = 1;
    }
    // Posted after the charges and the vector are in place, so one undo step covers both.
    postUndoStep(dispatcher, event.structure, SnapshotKind::WholeStructure);
}

namespace {

void onCalculateCharges(ActionContext& context, CalculateChargesEvent& event)
{
    runOnStructure(event.structure, [&](Structure& structure) { calculateCharges(context, structure, event); });
}

} // namespace

void connectChargeListeners(ActionContext& context)
{
    // The context is bound by address, so it must outlive the connection.
    context.dispatcher.sink<CalculateChargesEvent>().connect<&onCalculateCharges>(context);
}
