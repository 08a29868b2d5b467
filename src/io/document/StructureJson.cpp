// The four drivers of the structure JSON: section order, the shared created-atoms vector and
// the paste shift.
#include "io/document/StructureJson.h"

#include <cmath>         // std::sqrt
#include <shared_mutex>  // std::shared_lock

#include "crystal/UnitCellExpansion.h"           // DeriveAsymmetricUnitCommand, ExpandAsymmetricUnitCommand
#include "io/document/sections/AtomJsonSections.h"        // atoms
#include "io/document/sections/AxesJsonSections.h"        // reference axes
#include "io/document/sections/BondJsonSections.h"        // bonds, bond settings
#include "io/document/sections/BoxesJsonSections.h"       // boxes
#include "io/document/DocumentSectionStream.h"   // StreamedSections
#include "io/document/sections/LabelsJsonSections.h"      // labels
#include "io/document/sections/LightsJsonSections.h"      // lights
#include "io/document/sections/LinesJsonSections.h"       // lines
#include "io/document/sections/MetadataJsonSections.h"    // metadata
#include "io/document/sections/PolyhedraJsonSections.h"   // polyhedra
#include "io/document/sections/StyleJsonSections.h"       // style
#include "io/document/sections/SurfacesJsonSections.h"    // surfaces
#include "io/document/sections/UnitCellJsonSections.h"    // cell, symmetry texts
#include "io/document/sections/VectorsJsonSections.h"     // vectors
#include "io/document/sections/ViewsJsonSections.h"       // views
#include "scene/camera/CameraEntity.h"           // getActiveCamera
#include "chemistry/ExpandAsymmetricUnitCommand.h" // ExpandAsymmetricUnitCommand
#include "scene/Structure.h"                     // Structure
#include "scene/contexts/StructureContexts.h"    // isValidPeriodicCell

using nlohmann::json;

namespace {

// A section writer answers whether it wrote its key; a structure without that part simply has no
// key, so the drivers go on either way.
void writeSection(JsonSectionWriter&& writer, Structure& structure)
{
    [[maybe_unused]] const bool wrote = writer.execute(structure);
}

}  // namespace

bool StructureJsonWriter::execute(Structure& structure)
{
    if (target->is_null())
        *target = json::object();
    std::shared_lock hold(structure.lock);
    writeSection(StyleJsonWriter(target), structure);
    writeSection(MetadataJsonWriter(target), structure);
    if (isValidPeriodicCell(structure))
        writeSection(UnitCellJsonWriter(target), structure);
    writeSection(SymOpsJsonWriter(target), structure);
    writeSection(AuAtomsJsonWriter(target), structure);
    writeSection(AtomsJsonWriter(target), structure);
    writeSection(AxesJsonWriter(target), structure);
    writeSection(BondsJsonWriter(target), structure);
    writeSection(BondSettingsJsonWriter(target), structure);
    writeSection(ViewsJsonWriter(target), structure);
    writeSection(LightsJsonWriter(target), structure);
    writeSection(LabelsJsonWriter(target), structure);
    writeSection(LinesJsonWriter(target), structure);
    writeSection(PolyhedraJsonWriter(target), structure);
    writeSection(SurfacesJsonWriter(target), structure);
    writeSection(BoxesJsonWriter(target), structure);
    writeSection(VectorsJsonWriter(target), structure);
    return true;
}

bool SelectionJsonWriter::execute(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    writeSection(SelectedAtomsJsonWriter(target), structure);
    writeSection(SelectedAxesJsonWriter(target), structure);
    writeSection(SelectedBondsJsonWriter(target), structure);
    writeSection(SelectedLabelsJsonWriter(target), structure);
    writeSection(SelectedLinesJsonWriter(target), structure);
    writeSection(SelectedPolyhedraJsonWriter(target), structure);
    writeSection(SelectedSurfacesJsonWriter(target), structure);
    writeSection(SelectedBoxesJsonWriter(target), structure);
    writeSection(SelectedVectorsJsonWriter(target), structure);
    return !(target->is_null() || ((target->is_object() || target->is_array()) && target->empty()));
}

bool LoadDocumentCommand::execute(Structure& structure)
{
    if (!StyleJsonReader(source).execute(structure)) {
        failedPart = "style";
        return false;
    }
    return structureFromJson(structure);
}

bool LoadDocumentCommand::structureFromJson(Structure& structure)
{
    // Each section in turn; the first that fails names what the user is told is damaged.
    const auto run = [&](StructureCommand& reader, const char* part) {
        if (reader.execute(structure))
            return true;
        failedPart = part;
        return false;
    };
    const auto read = [&](StructureCommand&& reader, const char* part) { return run(reader, part); };
    if (!read(MetadataJsonReader(source), "metadata"))
        return false;
    UnitCellJsonReader unitCell(source);
    if (!unitCell.execute(structure)) {
        failedPart = unitCell.damagedPart;
        return false;
    }
    if (!read(AxesJsonReader(source), "axes") || !read(BoxesJsonReader(source), "boxes"))
        return false;
    ViewsJsonReader views(source);
    if (!run(views, "views"))
        return false;
    if (views.broughtIntoRange)
        partsBroughtIntoRange.push_back("views");
    if (!read(LightsJsonReader(source), "lights") || !read(LabelsJsonReader(source), "labels")
        || !read(LinesJsonReader(source), "lines") || !read(SurfacesJsonReader(source), "surfaces"))
        return false;
    AuAtomsJsonReader auAtoms(source);
    if (!auAtoms.execute(structure)) {
        // Their positions are fractions of the cell: a cell that is no periodic one is the damage.
        const char* cellPart = unusableCellPart(structure);
        failedPart = cellPart == nullptr          ? "atoms of the asymmetric unit"
                     : !unitCell.sectionFound    ? "unit cell"
                                                 : cellPart;
        return false;
    }
    AtomsJsonReader atoms(source);
    if (streamed != nullptr && streamed->atomsStreamed)
        atoms.records = &streamed->atoms;
    if (!atoms.execute(structure)) {
        failedPart = "atoms";
        return false;
    }
    if (auAtoms.broughtIntoRange)
        partsBroughtIntoRange.push_back("atoms of the asymmetric unit");
    if (atoms.broughtIntoRange)
        partsBroughtIntoRange.push_back("atoms");
    if (auAtoms.createdAtoms.empty() && !atoms.createdAtoms.empty())
        // Without a cell the command derives nothing; the document is read either way.
        [[maybe_unused]] const bool derived = DeriveAsymmetricUnitCommand().execute(structure);
    BondsJsonReader bonds(source, &atoms.createdAtoms);
    if (streamed != nullptr && streamed->bondsStreamed)
        bonds.records = &streamed->bonds;
    if (!bonds.execute(structure)) {
        failedPart = "bonds";
        return false;
    }
    if (!read(BondSettingsJsonReader(source), "bond settings")
        || !read(PolyhedraJsonReader(source, &atoms.createdAtoms), "polyhedra")
        || !read(VectorsJsonReader(source, &atoms.createdAtoms), "vectors"))
        return false;
    // False without a cell. A unit cell too large for memory leaves the document's sites, said so.
    ExpandAsymmetricUnitCommand expand;
    [[maybe_unused]] const bool expanded = expand.execute(structure);
    if (expand.outOfMemory)
        warnUnitCellLeftOut();
    return true;
}

namespace {

bool structureHasObjects(Structure& structure)
{
    const EntityLists& lists = structure.entityLists;
    std::lock_guard guard(lists.structureMutex);
    return !lists.allAtoms.empty() || !lists.allBonds.empty() || !lists.allBoxes.empty() || !lists.allLabels.empty()
           || !lists.allLines.empty() || !lists.allPolyhedra.empty() || !lists.allSurfaces.empty()
           || !lists.allVectors.empty();
}

}  // namespace

bool PasteJsonCommand::execute(Structure& structure)
{
    const bool hasObjects = structureHasObjects(structure);
    std::array<double, 3> a{0.0, 0.0, 0.0};
    CameraEntity camera(&structure, getActiveCamera(structure));
    if (explicitShift != 0) {
        a = shift;
    } else if (hasObjects) {
        a = {1.0, -1.0, 0.0};
        camera.withLockedData([&](Scene::CameraData& data) {
            // R·(1, −1, 0): the stored view rotation holds Rᵀ (column-major), so its first two
            // rows are R's first two columns.
            const float* m = data.viewRotation;
            a = {static_cast<double>(m[0] - m[1]), static_cast<double>(m[4] - m[5]),
                static_cast<double>(m[8] - m[9])};
        });
        const double length2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        if (length2 >= 1e-8) {
            const double length = std::sqrt(length2);
            for (double& v : a)
                v /= length;
        }
    }
    // B: the shift in cell units for lattice boxes (A itself without a periodic cell).
    std::array<double, 3> b = a;
    if (isValidPeriodicCell(structure))
        if (const Scene::UnitCellContext* cell = getUnitCellContext(structure)) {
            const Mat3d& f = cell->cellMatrices.fractionalisation;
            b = {f.at(0, 0) * a[0] + f.at(0, 1) * a[1] + f.at(0, 2) * a[2], f.at(1, 1) * a[1] + f.at(1, 2) * a[2],
                f.at(2, 2) * a[2]};
        }
    // c: 32 pixels right and down on the view, whatever the requested shift.
    std::array<float, 2> c{0.05f, -0.05f};
    if (hasObjects)
        camera.withLockedData([&](Scene::CameraData& data) {
            if (data.viewportWidth != 0 && data.viewportHeight != 0)
                c = {32.0f / static_cast<float>(data.viewportWidth), -32.0f / static_cast<float>(data.viewportHeight)};
        });
    if (axes != 0 && !PastedAxesJsonReader(source, c).execute(structure))
        return false;
    if (boxes != 0 && !PastedBoxesJsonReader(source, a, b).execute(structure))
        return false;
    if (labels != 0 && !PastedLabelsJsonReader(source, a, c).execute(structure))
        return false;
    if (lines != 0 && !PastedLinesJsonReader(source, a).execute(structure))
        return false;
    if (surfaces != 0 && !PastedSurfacesJsonReader(source, a).execute(structure))
        return false;
    // The created-atoms vector lives to the end: bonds, polyhedra and vectors name pasted atoms.
    PastedAtomsJsonReader pastedAtoms(source, a);
    if (atoms != 0) {
        if (!pastedAtoms.execute(structure))
            return false;
        if (bonds != 0 && !BondsJsonReader(source, &pastedAtoms.createdAtoms).execute(structure))
            return false;
    }
    if (polyhedra != 0 && !PastedPolyhedraJsonReader(source, &pastedAtoms.createdAtoms, a).execute(structure))
        return false;
    if (vectors != 0 && !PastedVectorsJsonReader(source, &pastedAtoms.createdAtoms, a).execute(structure))
        return false;
    return true;
}
