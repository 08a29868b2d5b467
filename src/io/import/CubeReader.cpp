// The cube reader: parses the text into a CubeData record, then builds the structure.
#include "io/import/CubeReader.h"

#include <fmt/format.h>  // the surface's default name

#include <algorithm>  // std::minmax_element
#include <mutex>      // std::unique_lock on the structure lock

#include "io/import/CubeFile.h"       // parseCubeText
#include "scene/Components.h"         // Scene::SurfaceComponent, TagComponent, NoteComponent, OriginComponent
#include "scene/KindComponents.h"     // the surface grid components
#include "scene/Structure.h"          // Structure, createStructure
#include "scene/StructureList.h"      // StructureList::creationRecord

namespace {

// Least form of the surface manager's creation until the model offers it: the entity, its kind
// flag, a numbered name and the grid components.
void createGridSurface(Structure& structure, CubeData& data)
{
    const entt::entity entity = structure.createEntity();
    std::unique_lock hold(structure.lock);
    entt::registry& r = structure.registry;
    r.emplace<Scene::SurfaceComponent>(entity);
    r.emplace<Scene::TagComponent>(entity, fmt::format("Surface {:d}", ++structure.surfaceManager.counter));
    if (!data.note.empty())
        r.emplace<Scene::NoteComponent>(entity, data.note);
    r.emplace<Scene::OriginComponent>(entity, data.origin[0], data.origin[1], data.origin[2]);
    Scene::SurfaceGridSizeComponent size;
    for (int i = 0; i < 3; ++i)
        size.n[i] = static_cast<uint32_t>(data.counts[static_cast<std::size_t>(i)]);
    r.emplace<Scene::SurfaceGridSizeComponent>(entity, size);
    // The file gives one step vector per row; the component keeps them as columns.
    Scene::SurfaceGridVectorsComponent vectors;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            vectors.m[3 * column + row] = data.steps[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    r.emplace<Scene::SurfaceGridVectorsComponent>(entity, vectors);
    Scene::SurfaceMinMaxValueComponent minMax;
    if (!data.values.empty()) {
        const auto [lo, hi] = std::minmax_element(data.values.begin(), data.values.end());
        minMax.min = *lo;
        minMax.max = *hi;
    }
    r.emplace<Scene::SurfaceMinMaxValueComponent>(entity, minMax);
    r.emplace<Scene::SurfaceVolumetricDataComponent>(entity).values = std::move(data.values);
}

}  // namespace

ImportResult CubeReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string text = readWholeStream(in);
    CubeData data;
    const CubeParseOutcome outcome = parseCubeText(text, data);
    for (std::size_t i = 0; i < data.flags.size(); ++i)
        if (data.flags[i] != 0)
            setFlag(i);
    if (outcome.status != CubeParseStatus::Ok)
        return appendReaderError(*this, outcome.error);
    if (!outcome.warning.empty())
        addWarning(outcome.warning);

    Structure* raw = createStructure(target.creationRecord, "", 0);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    StructurePtr structure(raw);
    for (const CubeAtom& atom : data.atoms) {
        AtomEntity entity = structure->atomManager.createAtom(atom.element, atom.position, "", AtomKind::SceneAtom);
        if (atom.charge != 0.0 && !entity.isNull()) {
            std::unique_lock hold(structure->lock);
            entity.setTotalCharge(static_cast<float>(atom.charge));
        }
    }
    createGridSurface(*structure, data);
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}
