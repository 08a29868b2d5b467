// Atom and displacement-ellipsoid gathering.
#include "render/gather/AtomGathering.h"

#include <algorithm>     // std::clamp, std::min
#include <cmath>         // std::erf, std::exp, std::log, std::sqrt, std::fabs
#include <cstring>       // std::memcmp, std::memcpy
#include <shared_mutex>  // std::shared_lock
#include <unordered_set> // the looks drawn so far

#include "render/FrameDataHelpers.h"    // entityRenderFlagsNoLock
#include "render/gather/GatherBody.h"          // runGatherBody
#include "render/gather/ParallelGather.h"      // runInParallel
#include "scene/atoms/AtomEntity.h"     // AtomEntity (no-lock getters)
#include "scene/atoms/AtomVisibility.h" // isAtomShown, hasDrawnRadius
#include "scene/Components.h"           // Scene::ModelMatrixComponent, LineWidthComponent, LineColorComponent
#include "scene/EntityLists.h"          // EntityLists::visibleAtoms
#include "scene/Structure.h"            // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/RendererSettings.h"  // rendererSettings, RendererFeature

namespace Tolmerand::Vulkan {

namespace {

// Shared input selection of the two atom kinds; `keepStyle` is the kind's style filter.
template<typename KeepStyle>
std::vector<std::uint32_t> selectAtomInput(const std::weak_ptr<Structure>& weak, bool opaque,
                                           std::vector<std::uint32_t> storage, KeepStyle keepStyle)
{
    // The lambda decides per atom: shown at all, then the kind's style, then the pass. With the
    // transparency store off it accepts any shown atom of the style, whatever its alpha.
    return runInputSelection(weak, opaque, &EntityLists::visibleAtoms, std::move(storage),
                             [&](Structure& structure, entt::entity entity, bool store, bool hydrogenHidden) {
                                 const AtomEntity atom(&structure, entity);
                                 // The visibility and style tests come first, so the colour is
                                 // read only for atoms that pass both.
                                 if (!isAtomShown(atom, hydrogenHidden) || !keepStyle(atom.getStyle()))
                                     return false;
                                 // With the store on, each atom belongs to exactly one of the two
                                 // passes: alpha 1.0 goes to the opaque node, alpha 0.99 to the
                                 // transparent one.
                                 return !store || (atom.getColor().a >= 1.0f) == opaque;
                             });
}

// What an opaque atom instance shows: two atoms alike in all of it cover the same pixels with the
// same colour, so the later one changes nothing in the image.
struct DrawnLook {
    float matrix[16];
    std::uint32_t colour;
    std::uint32_t flags;
    // Compares bits, not numbers: 0.0 and -0.0 in a matrix count as different, which only means
    // that a copy is drawn. Equality has to read the same bytes as the hash, or equal looks could
    // land in different buckets.
    bool operator==(const DrawnLook& other) const { return std::memcmp(this, &other, sizeof(DrawnLook)) == 0; }
};
// 16 floats of 4 bytes plus two 4-byte words make 72. A new field must keep the struct free of
// gaps, as padding bytes have no defined value and would make equal looks compare unequal.
static_assert(sizeof(DrawnLook) == 72, "compared and hashed byte by byte: no padding");

struct DrawnLookHash {
    std::size_t operator()(const DrawnLook& look) const
    {
        // Mixes in one byte at a time by xor and then multiply, with the unsigned product
        // wrapping. The hash only picks the bucket; operator== has the last word, so a collision
        // costs time but does not drop an atom.
        std::uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&look);
        for (std::size_t i = 0; i < sizeof(DrawnLook); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// Leaves out the opaque atoms that an earlier atom of their chunk draws over exactly. Each is a
// whole sphere to rasterise for nothing: 20,000 atoms at one point, framed to fill the view,
// made a single frame take minutes on a software GPU and held the window (and its close) for as
// long. Per chunk, so that it stays one hash lookup per atom on the pool's threads; a copy in
// another chunk is still drawn, at most once per chunk.
std::vector<std::uint32_t> dropHiddenCopies(const std::weak_ptr<Structure>& weak, std::vector<std::uint32_t> kept)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    // With fewer than two atoms there can be no copy, and without a structure there is nothing to
    // compare, so the list goes back unchanged.
    if (!structure || kept.size() < 2)
        return kept;
    // One shared hold on the calling thread covers the whole parallel run; the chunk bodies read
    // the registry without taking the lock themselves.
    std::shared_lock hold(structure->lock);
    std::vector<std::uint32_t> out;
    runInParallel<std::uint32_t>(kept.size(), out, [&](std::size_t, std::size_t begin, std::size_t end, std::vector<std::uint32_t>& part) {
        // Starts from an empty part whatever it held before, and reserves for the case that no
        // atom is dropped, so the push_back below does not reallocate.
        part.clear();
        part.reserve(end - begin);
        // Local to the chunk, so the threads share no set and need no lock for it. With three
        // equal atoms at 0, 1 and 2 and chunks [0, 2) and [2, 3), atom 1 is dropped while 0 and 2
        // stay.
        std::unordered_set<DrawnLook, DrawnLookHash> seen;
        seen.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const auto entity = static_cast<entt::entity>(kept[i]);
            const auto* model = structure->registry.try_get<Scene::ModelMatrixComponent>(entity);
            // An atom without a model matrix has no look to compare and is kept.
            if (model != nullptr) {
                const AtomEntity atom(structure.get(), entity);
                DrawnLook look{};
                std::memcpy(look.matrix, model->m, sizeof(look.matrix));
                // Uses the same packed colour and flags that gatherAtomsInto writes to the record,
                // so colours that differ by less than a packed step count as equal, just as they
                // do in the image.
                look.colour = packRgba8(atom.getColor());
                look.flags = entityRenderFlagsNoLock(atom);
                // insert reports false when an equal look is already in the set. The first atom in
                // input order therefore stays, and its record and entity id stand for the later
                // copies.
                if (!seen.insert(look).second)
                    continue;
            }
            part.push_back(kept[i]);
        }
        return true;
    });
    return out;
}

} // namespace

std::vector<std::uint32_t> selectAtoms(const std::weak_ptr<Structure>& structure, bool opaque, std::vector<std::uint32_t> storage)
{
    std::vector<std::uint32_t> kept = selectAtomInput(structure, opaque, std::move(storage), [](int) { return true; });
    // Only opaque copies can be dropped. Transparent ones blend, so each layer changes the pixel:
    // two layers of alpha 0.5 cover 0.75 of the background, not 0.5.
    return opaque ? dropHiddenCopies(structure, std::move(kept)) : kept;
}

// The pass test looks at the atom colour's alpha, not at the line colour the proxy is drawn with.
// selectAtoms takes every style, so the atoms chosen here are in its selection too.
std::vector<std::uint32_t> selectDisplacementEllipsoids(const std::weak_ptr<Structure>& structure, bool opaque, std::vector<std::uint32_t> storage)
{
    return selectAtomInput(structure, opaque, std::move(storage),
                           [](int style) { return style == static_cast<int>(AtomStyle::EllipsoidWithLines); });
}

namespace {

// One body for both output types, the plain vector and the chunk sink, so that a split run and a
// whole run build the same records.
template<typename Output>
bool gatherAtomsInto(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input, Output& output,
                     std::size_t begin, std::size_t end)
{
    return runGatherBody(weak, input, output, begin, end, 1, [&output](Structure& structure, entt::entity entity, std::uint32_t id) {
        // Skipped atoms leave no placeholder, so the output can be shorter than the input range
        // and a record's index does not tell its input index.
        if (!hasDrawnRadius(structure, entity))
            return;
        const AtomEntity atom(&structure, entity);
        const auto* model = structure.registry.try_get<Scene::ModelMatrixComponent>(entity);
        appendMatrix(output, id, packRgba8(atom.getColor()), model ? model->m : nullptr, entityRenderFlagsNoLock(atom));
    });
}

} // namespace

bool gatherAtoms(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output, std::size_t begin, std::size_t end)
{
    return gatherAtomsInto(structure, input, output, begin, end);
}

bool gatherAtoms(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 RecordSink& output, std::size_t begin, std::size_t end)
{
    return gatherAtomsInto(structure, input, output, begin, end);
}

// Newton's method on the cumulative distribution F(x) of the chi-square law with three degrees of
// freedom: solve F(x) = p, then take the root, since x is a squared distance. For p = 0.5 x runs
// 1.386, 2.275, 2.365 and the result is about 1.538.
float ellipsoidScale(float probability)
{
    // The upper bound keeps 1 - p at 0.001 or more, so the logarithm below stays finite.
    const float p = std::clamp(probability, 0.01f, 0.999f);
    // -2 ln(1 - p) is the exact quantile for two degrees of freedom and serves as the first guess.
    // The floor of 0.1 matters for small p: at 0.01 the formula gives only about 0.02.
    float x = std::max(0.1f, -2.0f * std::log(1.0f - p));
    for (int round = 0; round < 20; ++round) {
        // The derivative of F at x, the divisor of the Newton step; the loop stops before dividing
        // when it is practically zero.
        const float density = std::sqrt(x / 6.2831855f) * std::exp(-x / 2.0f);
        if (density <= 1e-15f)
            break;
        const float h = std::sqrt(x / 2.0f);
        // F(x) - p, where F(x) = erf(h) - (2/√π) h exp(-h²) with h = √(x/2); 1.1283791 is 2/√π.
        const float f = std::erf(h) - std::exp(-x / 2.0f) * h * 1.1283791f - p;
        if (std::fabs(f) < 1e-4f)
            break;
        float step = f / density;
        float next = x - step;
        // Halves a step that would leave the positive range, where the square roots need x to
        // stay. From x = 1 a step of 3 becomes 1.5 and then 0.75, which gives 0.25.
        while (next <= 0.0f) {
            step *= 0.5f;
            next = x - step;
        }
        x = next;
    }
    return std::sqrt(x);
}

namespace {

template<typename Output>
bool gatherEllipsoidsInto(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                          Output& output, std::size_t begin, std::size_t end)
{
    return runGatherBody(weak, input, output, begin, end, 1, [&output](Structure& structure, entt::entity entity, std::uint32_t id) {
        const entt::registry& registry = structure.registry;
        const Scene::SceneContext& context = getSceneContext(structure);
        const auto* displacement = registry.try_get<Scene::AtomDisplacementComponent>(entity);
        if (!displacement)
            return;
        const auto* ownWidth = registry.try_get<Scene::LineWidthComponent>(entity);
        const float width = ownWidth ? ownWidth->width : context.ellipsoidLineWidth;
        // A width of exactly zero turns the lines off: on the atom for that atom alone, in the
        // context for the atoms without a width of their own.
        if (width == 0.0f)
            return;
        const AtomEntity atom(&structure, entity);
        const std::array<float, 3> position = atom.getCoordinateF();
        ColorRgba line;
        if (const auto* ownColor = registry.try_get<Scene::LineColorComponent>(entity)) {
            line = ownColor->color;
        } else {
            const ColorRgba c = atom.getColor();
            // Weighted brightness of the atom colour, alpha left out: pure green gives 0.587 and
            // takes ellipsoidColorA, pure red gives 0.299 and takes ellipsoidColorB.
            const float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
            // Dark lines on bright atoms, light lines on dark ones.
            line = luminance >= 0.5f ? context.ellipsoidColorA : context.ellipsoidColorB;
        }
        const float s = ellipsoidScale(atom.getProbability());
        // Appended only after the last early return, so a skipped atom leaves no half-filled
        // record behind.
        InstanceRecord& record = output.emplace_back();
        record.entity = id;
        record.color = packRgba8(line);
        for (int axis = 0; axis < 3; ++axis) {
            for (int row = 0; row < 3; ++row)
                record.transform[4 * axis + row] = static_cast<float>(displacement->principalAxes[3 * row + axis]);
            // Elements 3, 7 and 11 carry the scaled principal lengths and element 15 the line
            // width, so this transform is not a plain affine matrix. An amplitude of 0.2 at
            // probability 0.5 gives about 0.308.
            record.transform[4 * axis + 3] = s * static_cast<float>(displacement->rmsAmplitudes[axis]);
        }
        record.transform[12] = position[0];
        record.transform[13] = position[1];
        record.transform[14] = position[2];
        record.transform[15] = width;
        storeFlagWord(record, entityRenderFlagsNoLock(atom));
    });
}

} // namespace

bool gatherDisplacementEllipsoids(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                                  std::vector<InstanceRecord>& output, std::size_t begin, std::size_t end)
{
    return gatherEllipsoidsInto(structure, input, output, begin, end);
}

bool gatherDisplacementEllipsoids(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                                  RecordSink& output, std::size_t begin, std::size_t end)
{
    return gatherEllipsoidsInto(structure, input, output, begin, end);
}

} // namespace Tolmerand::Vulkan
