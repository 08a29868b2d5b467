/*
 * Gives access to a surface's grid, placement and style, which are kept as separate components of
 * one entity. Most accessors go through one lookup that yields null when the handle or the
 * component is missing. Grid counts and values are stored apart, so setting the counts does not
 * resize the data, and hasConsistentGrid compares the two. The model matrix and the minimum and
 * maximum are derived records: the setters here do not refresh them, so updateModelMatrix and
 * updateMinMax have to be called after a change of their inputs.
 */
#include "scene/surfaces/SurfaceEntity.h"

#include <algorithm>   // std::minmax_element
#include <mutex>       // std::unique_lock

#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h" // getSceneContext

namespace {

// Looks up a component without locking. The valid test comes first because EnTT requires a valid
// entity for try_get. The pointer belongs to the registry, so use it at once and do not keep it
// across changes to that component's storage.
template<typename Component>
Component* own(const SurfaceEntity& s)
{
    if (s.isNull() || !s.structure->registry.valid(s.entity))
        return nullptr;
    return s.structure->registry.try_get<Component>(s.entity);
}

}  // namespace

std::array<double, 3> SurfaceEntity::getOrigin() const
{
    const auto* o = own<Scene::OriginComponent>(*this);
    return o ? std::array<double, 3>{o->x, o->y, o->z} : std::array<double, 3>{0, 0, 0};
}

void SurfaceEntity::setOriginF(float x, float y, float z)
{
    if (auto* o = own<Scene::OriginComponent>(*this))
        *o = {x, y, z};
}

// Kept apart from the origin; updateModelMatrix and getCenter add the two.
std::array<double, 3> SurfaceEntity::getSpatialShift() const
{
    const auto* s = own<Scene::SpatialShiftComponent>(*this);
    return s ? std::array<double, 3>{s->x, s->y, s->z} : std::array<double, 3>{0, 0, 0};
}

Scene::SurfaceGridVectorsComponent& SurfaceEntity::getGridVectors() const
{
    if (auto* v = own<Scene::SurfaceGridVectorsComponent>(*this))
        return *v;
    // One scratch record per thread, so threads without the component do not share writes. It is
    // reset on each such call, which also clears what an earlier reference from the same thread
    // still points to.
    thread_local Scene::SurfaceGridVectorsComponent scratch;
    scratch = {};
    return scratch;
}

std::array<std::uint32_t, 3> SurfaceEntity::getGridSize() const
{
    const auto* n = own<Scene::SurfaceGridSizeComponent>(*this);
    return n ? std::array<std::uint32_t, 3>{n->n[0], n->n[1], n->n[2]} : std::array<std::uint32_t, 3>{0, 0, 0};
}

void SurfaceEntity::setGridSize(std::uint32_t nx, std::uint32_t ny, std::uint32_t nz)
{
    auto* n = own<Scene::SurfaceGridSizeComponent>(*this);
    if (!n)
        return;
    n->n[0] = nx;
    n->n[1] = ny;
    n->n[2] = nz;
    // 64 bits: a 32-bit product wraps (65536 · 65536 · 2 gives 0) and would disagree with the data.
    const std::uint64_t count = getGridPointCount();
    // Reserving changes only the capacity. After 100 · 100 · 100 there is room for 1,000,000
    // values, but the size stays as it was until a producer fills the vector.
    if (count != 0 && count <= kMaxReservedGridPoints)
        if (auto* data = own<Scene::SurfaceVolumetricDataComponent>(*this))
            data->values.reserve(static_cast<std::size_t>(count));
}

std::uint64_t SurfaceEntity::getGridPointCount() const
{
    const std::array<std::uint32_t, 3> n = getGridSize();
    // At most (2^32 − 1)^2 after two factors; the third can overflow 64 bits, so saturate.
    const std::uint64_t two = std::uint64_t{n[0]} * n[1];
    // Dividing the limit avoids the overflowing product itself, and the zero test keeps the
    // division defined. Counts of 2^32 − 1, 2^32 − 1 and 2 saturate; the result is above both grid
    // limits, so it neither reserves memory nor passes hasConsistentGrid.
    if (n[2] != 0 && two > UINT64_MAX / n[2])
        return UINT64_MAX;
    return two * n[2];
}

bool SurfaceEntity::hasConsistentGrid() const
{
    const std::uint64_t count = getGridPointCount();
    const auto* data = own<Scene::SurfaceVolumetricDataComponent>(*this);
    // The zero test matters: without it an empty grid with no values would count as consistent.
    return data && count != 0 && count <= kMaxSurfaceGridPoints && count == data->values.size();
}

std::vector<double>& SurfaceEntity::getData() const
{
    if (auto* d = own<Scene::SurfaceVolumetricDataComponent>(*this))
        return d->values;
    thread_local std::vector<double> scratch;
    scratch.clear();
    return scratch;
}

void SurfaceEntity::updateMinMax()
{
    if (isNull())
        return;
    // The lookups below take no lock, so they can run under this one. The caller must not already
    // hold it.
    std::unique_lock hold(structure->lock);
    const auto* data = own<Scene::SurfaceVolumetricDataComponent>(*this);
    auto* minMax = own<Scene::SurfaceMinMaxValueComponent>(*this);
    if (!data || !minMax)
        return;
    // For an empty range std::minmax_element returns end iterators, which must not be
    // dereferenced.
    if (data->values.empty()) {
        *minMax = {0.0, 0.0};
        return;
    }
    const auto [lo, hi] = std::minmax_element(data->values.begin(), data->values.end());
    *minMax = {*lo, *hi};
}

void SurfaceEntity::updateModelMatrix()
{
    auto* model = own<Scene::ModelMatrixComponent>(*this);
    if (!model)
        return;
    const Scene::SurfaceGridVectorsComponent& v = getGridVectors();
    const std::array<double, 3> o = getOrigin();
    const std::array<double, 3> s = getSpatialShift();
    // The matrix is stored by columns, four floats each, while the step vectors are packed three
    // to a vector. The y part of step vector 1 therefore goes from v.m[4] to m[5]. The fourth
    // entry is 0 for these directions.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            model->m[4 * column + row] = static_cast<float>(v.m[3 * column + row]);
        model->m[4 * column + 3] = 0.0f;
    }
    // Origin and shift are added as doubles and only the sum is narrowed to float.
    for (int row = 0; row < 3; ++row)
        model->m[12 + row] = static_cast<float>(o[row] + s[row]);
    model->m[15] = 1.0f;
}

std::array<double, 3> SurfaceEntity::getCenter() const
{
    const std::array<double, 3> o = getOrigin();
    const std::array<double, 3> s = getSpatialShift();
    const std::array<std::uint32_t, 3> n = getGridSize();
    const std::array<std::int8_t, 8> repeat = getRepeat();
    const Scene::SurfaceGridVectorsComponent& v = getGridVectors();
    std::array<double, 3> centre{o[0] + s[0], o[1] + s[1], o[2] + s[2]};
    for (int axis = 0; axis < 3; ++axis) {
        // The middle of the repeat range, counted in grid lengths, times the number of points
        // gives the steps to walk. With 20 points, the range 0 to 1 gives 10 steps, 0 to 3 gives
        // 30, and −1 to 2 gives 10 again.
        const double from = repeat[2 * axis], to = repeat[2 * axis + 1];
        // Each step vector spans its own axis n_a times, whatever its direction.
        const double reach = (from + 0.5 * (to - from)) * n[axis];
        for (int k = 0; k < 3; ++k)
            centre[k] += reach * v.m[3 * axis + k];
    }
    return centre;
}

std::int32_t SurfaceEntity::getMode() const
{
    // The mode has no default in the scene context: a surface without the component reads 0, and
    // setMode does not add one.
    const auto* s = own<Scene::UnionStyleComponent>(*this);
    return s ? s->style : 0;
}

void SurfaceEntity::setMode(std::int32_t mode)
{
    if (auto* s = own<Scene::UnionStyleComponent>(*this))
        s->style = mode;
}

float SurfaceEntity::getIsoValue() const
{
    // The lookup copes with a null handle by itself; this test protects the fallback below, which
    // dereferences the structure. The other style getters start with it for the same reason.
    if (isNull())
        return 0.0f;
    if (const auto* v = own<Scene::IsoValueComponent>(*this))
        return v->value;
    return getSceneContext(*structure).surfaceIsoValue;
}

void SurfaceEntity::setIsoValue(entt::registry& registry, entt::entity entity, float value)
{
    // Adds the component if it is missing, and from then on the surface no longer follows the
    // structure's iso value.
    if (registry.valid(entity))
        registry.emplace_or_replace<Scene::IsoValueComponent>(entity, value);
}

float SurfaceEntity::getOpacity() const
{
    if (isNull())
        return 1.0f;
    if (const auto* v = own<Scene::OpacityComponent>(*this))
        return v->opacity;
    return getSceneContext(*structure).surfaceOpacity;
}

void SurfaceEntity::setOpacity(entt::registry& registry, entt::entity entity, float opacity)
{
    if (registry.valid(entity))
        registry.emplace_or_replace<Scene::OpacityComponent>(entity, opacity);
}

ColorRgb SurfaceEntity::getPositiveColor() const
{
    if (isNull())
        return {1.0f, 0.0f, 0.0f};
    if (const auto* c = own<Scene::SurfaceColorComponent>(*this))
        return c->positive;
    return getSceneContext(*structure).surfacePositiveColor;
}

ColorRgb SurfaceEntity::getNegativeColor() const
{
    if (isNull())
        return {0.0f, 0.0f, 1.0f};
    if (const auto* c = own<Scene::SurfaceColorComponent>(*this))
        return c->negative;
    return getSceneContext(*structure).surfaceNegativeColor;
}

void SurfaceEntity::setColors(const ColorRgb& positive, const ColorRgb& negative)
{
    // Both colours live in one component, so they are always written together.
    if (!isNull() && structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::SurfaceColorComponent>(entity, positive, negative);
}

void SurfaceEntity::setPositiveColor(const ColorRgb& color)
{
    // The negative colour in effect is read first and stored with the new one. If it came from the
    // structure's default, it is now the surface's own and ignores later changes of that default.
    setColors(color, getNegativeColor());
}

void SurfaceEntity::setNegativeColor(const ColorRgb& color)
{
    setColors(getPositiveColor(), color);
}

float SurfaceEntity::getLineWidth() const
{
    if (isNull())
        return 0.0f;
    if (const auto* w = own<Scene::LineWidthComponent>(*this))
        return w->width;
    return getSceneContext(*structure).surfaceLineWidth;
}

ColorRgba SurfaceEntity::getLineColor() const
{
    if (isNull())
        return {};
    if (const auto* c = own<Scene::LineColorComponent>(*this))
        return c->color;
    return getSceneContext(*structure).surfaceLineColor;
}

void SurfaceEntity::setLineColor(const ColorRgba& color)
{
    if (!isNull() && structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::LineColorComponent>(entity, color);
}

std::array<std::int8_t, 8> SurfaceEntity::getRepeat() const
{
    const Scene::RepeatComponent r = [&] {
        const auto* own_ = own<Scene::RepeatComponent>(*this);
        return own_ ? *own_ : Scene::RepeatComponent{};
    }();
    // Flattened so that axis a has its from at 2a and its to at 2a + 1, the order getCenter
    // indexes; setRepeat unpacks the same layout.
    return {r.range[0][0], r.range[0][1], r.range[1][0], r.range[1][1],
            r.range[2][0], r.range[2][1], r.spare[0], r.spare[1]};
}

void SurfaceEntity::setRepeat(const std::array<std::int8_t, 8>& repeat)
{
    if (isNull() || !structure->registry.valid(entity))
        return;
    Scene::RepeatComponent r;
    for (int axis = 0; axis < 3; ++axis) {
        r.range[axis][0] = repeat[2 * axis];
        r.range[axis][1] = repeat[2 * axis + 1];
    }
    r.spare[0] = repeat[6];
    r.spare[1] = repeat[7];
    // Stored as given: a range whose end lies before its start is not rejected or reordered here.
    structure->registry.emplace_or_replace<Scene::RepeatComponent>(entity, r);
}
