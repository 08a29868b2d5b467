// The cube reader: parses the text into a CubeData record, then builds the structure.
#include "io/import/volumetric/CubeReader.h"

#include <mutex>      // std::unique_lock on the structure lock

#include "io/import/volumetric/CubeFile.h"       // parseCubeText
#include "io/import/volumetric/GridSurface.h"    // createGridSurface
#include "scene/Structure.h"          // Structure, createStructure
#include "scene/StructureList.h"      // StructureList::creationRecord

namespace {

// Turns the text of a cube file into one structure. The parse method has parseCubeText fill a
// CubeData record, copies its flags and warning to the reader, then creates the structure and its
// atoms, and createCubeSurface passes the grid on last. That step moves the note and the values
// out of the record, so code that needs them must run earlier.
void createCubeSurface(Structure& structure, CubeData& cube)
{
    GridSurfaceData data;
    data.note = std::move(cube.note);
    data.origin = cube.origin;
    for (std::size_t i = 0; i < 3; ++i)
        data.counts[i] = static_cast<uint32_t>(cube.counts[i]);
    data.steps = cube.steps;
    data.values = std::move(cube.values);
    createGridSurface(structure, data);
}

}  // namespace

ImportResult CubeReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string text = readWholeStream(in);
    CubeData data;
    const CubeParseOutcome outcome = parseCubeText(text, data);
    // Flags are copied before the status is tested, so a refused file still reports those already
    // set. The index is the flag number itself.
    for (std::size_t i = 0; i < data.flags.size(); ++i)
        if (data.flags[i] != 0)
            setFlag(i);
    if (outcome.status != CubeParseStatus::Ok)
        return appendReaderError(*this, outcome.error);
    if (!outcome.warning.empty())
        addWarning(outcome.warning);

    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    StructurePtr structure(raw);
    for (const CubeAtom& atom : data.atoms) {
        AtomEntity entity = structure->atomManager.createAtom(atom.element, atom.position, "", AtomKind::SceneAtom);
        if (atom.charge != 0.0 && !entity.isNull()) {
            // The lock covers just this write and is released before the next createAtom call.
            std::unique_lock hold(structure->lock);
            entity.setTotalCharge(static_cast<float>(atom.charge));
        }
    }
    // No structure lock may be held here, because createGridSurface takes structure.lock itself.
    createCubeSurface(*structure, data);
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}
