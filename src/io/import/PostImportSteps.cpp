// The post-import steps of the import driver, in their fixed order.
//
// FIXME-IMPORT: the steps whose commands belong to other subsystems and have not landed yet are
// marked below and skipped for now: the fractional-coordinate update, deriving the asymmetric
// unit, the large-displacement check (the CIF reader runs its own), the cell filling inside
// PostImportCommand, reference axes, unit-cell objects and the view reset. The expansion runs in a
// least form.
#include "io/import/PostImportSteps.h"

#include <cmath>    // std::abs
#include <mutex>    // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "chemistry/BondDetermination.h"  // determineBondsOfStructure
#include "crystal/BondNameCommand.h"     // BondNamesCommand
#include "crystal/PoolResortCommands.h"  // sortPoolsIfRequested
#include "crystal/UnitCellContext.h"     // isDisplacementIsotropic
#include "io/import/UniqueLabelsCommand.h"  // UniqueLabelsCommand
#include "scene/Components.h"            // Scene::CameraComponent
#include "scene/Structure.h"             // Structure
#include "scene/StructureContexts.h"     // contexts, isValidPeriodicCell

namespace {

bool flag(const ImportFlags& flags, std::size_t byte)
{
    return flags[byte] != 0;
}

double squaredDistance(const Vec3d& a, const Vec3d& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

std::vector<SiteImage> unitCellImages(const std::vector<SymmetryOperation>& operations, const Vec3d& site)
{
    std::vector<SiteImage> images;
    images.push_back({0, site});
    std::vector<Vec3d> transformed(operations.size(), site);
    for (std::size_t k = 1; k < operations.size(); ++k) {
        Vec3d p = wrapToUnitCell(transformPoint(operations[k], site));
        for (double* c : {&p.x, &p.y, &p.z})
            if (std::abs(*c) < 1e-4)
                *c = 0.0;
        transformed[k] = p;
    }
    for (std::size_t k = 1; k < operations.size(); ++k) {
        const Vec3d& p = transformed[k];
        bool dropped = squaredDistance(p, site) < 1e-6;
        for (std::size_t later = k + 1; later < operations.size() && !dropped; ++later)
            dropped = squaredDistance(p, transformed[later]) < 1e-6;
        for (const double c : {p.x, p.y, p.z})
            dropped = dropped || std::abs(c - 1.0) < 1e-4;
        if (!dropped)
            images.push_back({static_cast<uint8_t>(k), p});
    }
    return images;
}

bool expandAsymmetricUnitLeast(Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return false;
    sortPoolsIfRequested(structure);
    if (!structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms).empty())
        return false;  // FIXME-IMPORT: RemoveUnitCellAtomsCommand first, once it lands
    const EntityLists::List sites = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    if (sites.empty())
        return true;
    const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
    const std::vector<SymmetryOperation> operations = cell.spaceGroupData.operations;
    const Mat3d orthogonalisation = cell.cellMatrices.orthogonalisation;

    const auto copySite = [&](entt::entity site, const SiteImage& image) {
        AtomEntity source(&structure, site);
        AtomEntity atom = structure.atomManager.cloneAtom(site, AtomKind::UnitCellAtom);
        if (atom.isNull())
            return;
        std::unique_lock hold(structure.lock);
        atom.setSiteId(source.getSiteId());
        atom.setSymmetryOperationIndex(image.operation);
        if (image.operation != 0) {
            atom.setFractionalCoordinate({image.position.x, image.position.y, image.position.z});
            const Vec3d cart = multiplyMatrix3(orthogonalisation, image.position);
            atom.setCoordinate({cart.x, cart.y, cart.z});
            const Scene::AtomDisplacementComponent u = atom.getDisplacement();
            if (structure.registry.all_of<Scene::AtomDisplacementComponent>(atom.entity) && !isDisplacementIsotropic(u)) {
                const SymmetryOperation& op = operations[image.operation];
                const double r[3][3] = {{op.r00, op.r01, op.r02}, {op.r10, op.r11, op.r12}, {op.r20, op.r21, op.r22}};
                const double* v = u.uij;
                const double m[3][3] = {{v[0], v[3], v[4]}, {v[3], v[1], v[5]}, {v[4], v[5], v[2]}};
                double out[3][3] = {};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k)
                            for (int l = 0; l < 3; ++l)
                                out[i][j] += r[i][k] * m[k][l] * r[j][l];
                atom.setAnisotropicDisplacement(out[0][0], out[1][1], out[2][2], out[0][1], out[0][2], out[1][2]);
            }
            atom.updateModelMatrix();
        }
    };

    for (const entt::entity site : sites)
        copySite(site, SiteImage{});
    for (const entt::entity site : sites) {
        Vec3d p;
        {
            std::shared_lock hold(structure.lock);
            const std::array<double, 3> f = AtomEntity(&structure, site).getFractionalCoordinate();
            p = {f[0], f[1], f[2]};
        }
        const std::vector<SiteImage> images = unitCellImages(operations, p);
        for (std::size_t i = 1; i < images.size(); ++i)
            copySite(site, images[i]);
    }
    sortPoolsIfRequested(structure);
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    std::unique_lock hold(structure.lock);
    for (std::size_t i = 0; i < cellAtoms.size(); ++i)
        AtomEntity(&structure, cellAtoms[i]).setAtomId(static_cast<uint32_t>(i + 1));
    return true;
}

void runPostImportSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults,
    const std::filesystem::path& path)
{
    // 1. A view to look through, framed on the next draw.
    bool hasCamera = false;
    {
        std::shared_lock hold(structure.lock);
        hasCamera = !structure.registry.view<Scene::CameraComponent>().empty();
    }
    if (!hasCamera) {
        CameraEntity camera;
        ensureActiveView(camera, structure.viewManager);
        getSceneContext(structure).resetZoomPending = 1;
    }
    sortPoolsIfRequested(structure);

    // 2. The structure is named after the file unless the file named it.
    if (!flag(flags, 29))
        getSceneContext(structure).name = path.stem().string();

    // 3. Unique labels on the atoms as the reader made them.
    if (!flag(flags, 1))
        (void)UniqueLabelsCommand().execute(structure);
    // 4. FIXME-IMPORT: UpdateFractionalCoordinatesCommand (byte 5 without byte 6).

    // 5. Periodic steps.
    if (flag(flags, 7) && flag(flags, 9)) {
        // a. FIXME-IMPORT: DeriveAsymmetricUnitCommand and LargeDisplacementCommand.
        // b. The unit cell from the asymmetric unit.
        if (!flag(flags, 8))
            expandAsymmetricUnitLeast(structure);
        // c. FIXME-IMPORT: PostImportCommand(defaults.initialStructure) unless byte 28, once
        // FillCellRangeCommand lands: until then the command would clear the display and fill
        // nothing.
        (void)defaults;
        // d. FIXME-IMPORT: ReferenceAxesCommand (unless byte 24, with reference axes only).
    }
    // e. FIXME-IMPORT: UnitCellAxesCommand with the view defaults (unless byte 4).

    // 6. FIXME-IMPORT: ResetViewCommand on the active camera (unless byte 22).
    if (!flag(flags, 22) && getActiveCamera(structure) != entt::null)
        getSceneContext(structure).resetZoomPending = 1;

    // 7. Default lights when there are none.
    LightManager::createDefaultLights(structure);
    sortPoolsIfRequested(structure);

    // 8. Labels again: the periodic steps may have added atoms.
    if (!flag(flags, 1))
        (void)UniqueLabelsCommand().execute(structure);
    // 9. Bonds, replacing any, without rebuilding the connectivity table.
    if (!flag(flags, 2))
        determineBondsOfStructure(structure, getBondDeterminationSettings(structure), 1, 0);
    // 10. Bond names, keeping names the file gave.
    if (!flag(flags, 3))
        (void)BondNamesCommand(false).execute(structure);

    // 11. What was imported is not an unsaved change.
    setStructureModified(structure, false);
}
