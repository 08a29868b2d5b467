// Index
//   clip points ............ FramingContext (perspective excess, orthographic rectangle)
//   contributions .......... atoms, bonds to hidden atoms, labels, boxes, lines, surfaces, polyhedra
//   move ................... fitCamera, FitCameraCommand::execute
#include "crystal/FitCameraCommand.h"

#include <algorithm>      // std::max
#include <array>          // points
#include <cmath>          // std::abs, std::sqrt
#include <shared_mutex>   // std::shared_lock

#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
#include "scene/atoms/AtomComponents.h"  // Scene::AtomRadiusComponent, Scene::PolyhedronHullComponent
#include "scene/bonds/BondComponents.h"  // Scene::BondConnectivityComponent
#include "scene/Components.h"            // coordinates, flags, surface components
#include "scene/KindComponents.h"        // boxes, lines, surfaces
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext, getSceneRotation, getUnitCellContext
#include "scene/camera/CameraEntity.h"  // CameraEntity
#include "scene/vectors/VectorEntity.h"  // VectorEntity::getEndpointsF

namespace {

// Starting value of the running extremes below: the first finite clip coordinate that is added
// replaces it.
constexpr float kFloatMax = 3.4028235e38f;

// Gathers how far the visible content reaches in the clip space of one camera. pv and mvp are
// column-major copies of the camera's matrices. The projection decides which result is kept:
// excess for perspective, the rectangle for orthographic, so perspective and scale must be set
// before the first addClip.
struct FramingContext {
    float pv[16];
    float mvp[16];
    float scale = 1.0f;
    bool perspective = false;
    // Largest amount by which a point lies outside the margin-reduced picture, in units of clip w.
    // Negative means that everything fits with room to spare.
    float excess = -kFloatMax;
    float xmin = kFloatMax, xmax = -kFloatMax, ymin = kFloatMax, ymax = -kFloatMax;
    // Stays false until a point is added; until then excess and the rectangle still hold their
    // start values and must not be used.
    bool any = false;

    // Column-major product with (x, y, z, 1). There is no division by w, because addClip needs w
    // itself to measure the excess.
    std::array<float, 4> clip(float x, float y, float z) const
    {
        const float* m = mvp;
        return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
    }

    void addClip(const std::array<float, 4>& q)
    {
        any = true;
        if (perspective) {
            // A point is inside when |x| ≤ scale · w, which is the same as |x| / scale − w ≤ 0.
            // With scale 0.9, x = 9 and w = 8 the excess is 10 − 8 = 2. As nothing is divided by
            // w, a point behind the camera (w < 0) still gives a positive excess instead of a
            // mirrored position.
            excess = std::max({excess, std::abs(q[0]) / scale - q[3], std::abs(q[1]) / scale - q[3]});
        } else {
            // The margin is not applied here; fitCamera divides by scale once the whole rectangle
            // is known.
            xmin = std::min(xmin, q[0]);
            xmax = std::max(xmax, q[0]);
            ymin = std::min(ymin, q[1]);
            ymax = std::max(ymax, q[1]);
        }
    }

    void addPoint(float x, float y, float z) { addClip(clip(x, y, z)); }
};

// The eight corners of a surface block with its repetitions (component-wise grid extent).
void addSurfaceCorners(FramingContext& f, const Structure& s, entt::entity e)
{
    // Reads the registry without locking, so the caller has to hold the structure lock, as
    // contribute does.
    const auto& r = s.registry;
    Vec3d base;
    if (const auto* o = r.try_get<Scene::OriginComponent>(e))
        base = {o->x, o->y, o->z};
    if (const auto* shift = r.try_get<Scene::SpatialShiftComponent>(e)) {
        base.x += shift->x;
        base.y += shift->y;
        base.z += shift->z;
    }
    // Without grid vectors or grid size the steps are zero and all eight corners fall on the base
    // point, which is still framed.
    const auto* grid = r.try_get<Scene::SurfaceGridVectorsComponent>(e);
    const auto* size = r.try_get<Scene::SurfaceGridSizeComponent>(e);
    const Scene::RepeatComponent repeat =
        r.all_of<Scene::RepeatComponent>(e) ? r.get<Scene::RepeatComponent>(e) : Scene::RepeatComponent{};
    const double n[3] = {size ? static_cast<double>(size->n[0]) : 0.0, size ? static_cast<double>(size->n[1]) : 0.0,
                         size ? static_cast<double>(size->n[2]) : 0.0};
    // Bit k of t picks the upper or lower end of the repetition range along step vector k: t = 5
    // (binary 101) takes the upper end for vectors 0 and 2 and the lower end for vector 1.
    for (int t = 0; t < 8; ++t) {
        double corner[3] = {base.x, base.y, base.z};
        // Step vector k spans n_k grid points whatever its direction: the block a skewed grid
        // covers, the same one the surface centre uses.
        for (int k = 0; k < 3; ++k) {
            // The range counts whole blocks, so it is multiplied by the grid size: range 0 to 2
            // with 20 points spans 0 to 40 steps.
            const double tk = ((t >> k) & 1) ? repeat.range[k][1] : repeat.range[k][0];
            for (int i = 0; i < 3; ++i)
                corner[i] += tk * n[k] * (grid ? grid->m[3 * k + i] : 0.0);
        }
        // The corners are summed in double and narrowed only here, which keeps rounding out of the
        // long grid offsets.
        f.addPoint(static_cast<float>(corner[0]), static_cast<float>(corner[1]), static_cast<float>(corner[2]));
    }
}

// Lets fitCamera recognise a picture that holds a single atom and nothing else. Labels are not
// counted, so a labelled lone atom still qualifies.
struct Counts {
    std::size_t atoms = 0, others = 0;
};

// Feeds the points of every visible kind into f and returns the counts. The visible and full atom
// lists are copied before the lock is taken; the other lists are read by reference afterwards, so
// the shared lock has to last until the return.
Counts contribute(FramingContext& f, Structure& s)
{
    Counts counts;
    const float atomScale = getSceneContext(s).atomScale;
    const EntityLists::List atoms = s.entityLists.copyOf(&EntityLists::visibleAtoms);
    const EntityLists::List sceneAtoms = s.entityLists.copyOf(&EntityLists::allAtoms);
    std::shared_lock hold(s.lock);
    const auto& r = s.registry;
    // An entity without coordinates is placed at the origin and still contributes there.
    const auto centre = [&](entt::entity e) {
        const auto* c = r.try_get<Scene::CoordinateComponent>(e);
        return c ? std::array<float, 3>{static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)}
                 : std::array<float, 3>{0, 0, 0};
    };
    // Orthographic radius vector R = PV · (f, f, f, 0), divided by its w only when w is neither 0 nor 1.
    float rv[4];
    // Adding the first three columns and leaving out the fourth drops the translation, so rv is an
    // offset that can be added to any atom centre.
    for (int i = 0; i < 4; ++i)
        rv[i] = (f.pv[i] + f.pv[4 + i] + f.pv[8 + i]) * atomScale;
    if (std::abs(rv[3] - 1.0f) >= 1e-8f && std::abs(rv[3]) >= 1e-8f)
        for (int i = 0; i < 3; ++i)
            rv[i] /= rv[3];
    for (const entt::entity e : atoms) {
        const std::array<float, 3> p = centre(e);
        const auto* radius = r.try_get<Scene::AtomRadiusComponent>(e);
        // An atom without a radius component counts with radius 1, before atomScale.
        const float bare = radius ? static_cast<float>(radius->radius) : 1.0f;
        const std::array<float, 4> c = f.clip(p[0], p[1], p[2]);
        if (f.perspective) {
            // The sphere is replaced by two opposite corners shifted in x and y. Their w stays
            // that of the centre, so the size is judged at the depth of the centre.
            const float dx = std::abs(bare * atomScale * f.pv[0]), dy = std::abs(bare * atomScale * f.pv[5]);
            f.addClip({c[0] - dx, c[1] - dy, c[2], c[3]});
            f.addClip({c[0] + dx, c[1] + dy, c[2], c[3]});
        } else {
            // The two ends lie on opposite sides of the centre, and since the rectangle takes both
            // minimum and maximum, the signs of rv do not matter.
            f.addClip({c[0] - bare * rv[0], c[1] - bare * rv[1], c[2] - bare * rv[2], c[3]});
            f.addClip({c[0] + bare * rv[0], c[1] + bare * rv[1], c[2] + bare * rv[2], c[3]});
        }
        ++counts.atoms;
    }
    // The order matters: validity has to be known before all_of may look at the entity's
    // components.
    const auto visibleAtom = [&](entt::entity a) {
        return a != entt::null && r.valid(a) && r.all_of<Scene::VisibleComponent>(a);
    };
    const EntityLists::List& bonds = s.entityLists.visibleBonds;
    // Bonds are counted even when the loop below is skipped, so one visible bond is enough to rule
    // out the lone-atom case.
    counts.others += bonds.size();
    // When both lists have the same size no atom is hidden, and the atom spheres already cover the
    // bond ends.
    if (atoms.size() < sceneAtoms.size()) {
        // Bonds from a visible atom to a hidden one reach the hidden atom's centre.
        for (const entt::entity b : bonds) {
            const auto* link = r.try_get<Scene::BondConnectivityComponent>(b);
            if (link == nullptr || (visibleAtom(link->atomA) && visibleAtom(link->atomB)))
                continue;
            // Both ends are added without asking which one is hidden; the centre of a visible atom
            // lies within its own sphere and changes nothing.
            for (const entt::entity a : {link->atomA, link->atomB})
                if (a != entt::null && r.valid(a)) {
                    const std::array<float, 3> p = centre(a);
                    f.addPoint(p[0], p[1], p[2]);
                }
        }
    }
    // A label contributes its anchor point only; the extent of its text is not considered.
    for (const entt::entity e : s.entityLists.visibleLabels) {
        const std::array<float, 3> p = centre(e);
        f.addPoint(p[0], p[1], p[2]);
    }
    const Mat3f& a = getUnitCellContext(s)->cellMatrices.orthogonalisationF;
    for (const entt::entity e : s.entityLists.visibleVectors) {
        ++counts.others;
        const auto [tail, tip] = VectorEntity(&s, e).getEndpointsF();
        f.addPoint(tail[0], tail[1], tail[2]);
        f.addPoint(tip[0], tip[1], tip[2]);
    }
    for (const entt::entity e : s.entityLists.visibleBoxes) {
        ++counts.others;
        const auto* o = r.try_get<Scene::OriginComponent>(e);
        const auto* l = r.try_get<Scene::BoxLengthComponent>(e);
        const auto* style = r.try_get<Scene::UnionStyleComponent>(e);
        const float origin[3] = {o ? static_cast<float>(o->x) : 0.0f, o ? static_cast<float>(o->y) : 0.0f,
                                 o ? static_cast<float>(o->z) : 0.0f};
        // Missing components default to origin 0, length 1 and lattice coordinates, which together
        // give exactly the unit cell.
        const float len[3] = {l ? l->lengths[0] : 1.0f, l ? l->lengths[1] : 1.0f, l ? l->lengths[2] : 1.0f};
        for (int t = 0; t < 8; ++t) {
            float p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = origin[k] + (((t >> k) & 1) ? len[k] : 0.0f);
            if (style == nullptr || style->style == 0) {   // crystal lattice coordinates
                // The matrix needs all three old coordinates for each row, while p is overwritten
                // row by row, hence the copy.
                const float q[3] = {p[0], p[1], p[2]};
                for (int row = 0; row < 3; ++row)
                    p[row] = a.at(row, 0) * q[0] + a.at(row, 1) * q[1] + a.at(row, 2) * q[2];
            }
            f.addPoint(p[0], p[1], p[2]);
        }
    }
    for (const entt::entity e : s.entityLists.visibleLines) {
        // Counted before the data check, so a line without data still rules out the lone-atom
        // case.
        ++counts.others;
        const auto* line = r.try_get<Scene::LineDataComponent>(e);
        if (line == nullptr)
            continue;
        // Both stored end points: the direction is not kept as a unit vector.
        const double* o = line->origin;
        const double* t = line->end;
        f.addPoint(static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]));
        f.addPoint(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
    }
    for (const entt::entity e : s.entityLists.visibleSurfaces) {
        ++counts.others;
        addSurfaceCorners(f, s, e);
    }
    for (const entt::entity e : s.entityLists.visiblePolyhedra) {
        ++counts.others;
        const auto* hull = r.try_get<Scene::PolyhedronHullComponent>(e);
        if (hull == nullptr)
            continue;
        // Hull vertices are stored relative to the atom centre, with the reserved offset added on
        // top.
        const std::array<float, 3> p = centre(e);
        for (const auto& v : hull->vertices)
            f.addPoint(p[0] + hull->reserved[0] + v[0], p[1] + hull->reserved[1] + v[1],
                       p[2] + hull->reserved[2] + v[2]);
    }
    return counts;
}

}  // namespace

// Stops the rotation, copies the camera state, collects the clip points and turns their extent
// into delta, a signed change of the camera's distance from the look-at point (positive is farther
// away). The lone-atom rule corrects delta before the mode decides whether to move.
bool fitCamera(Structure& structure, entt::entity camera, float margin, FitCameraMode mode)
{
    if (mode == FitCameraMode::None)
        return true;
    if (!structure.cameraManager.isCamera(camera))
        return false;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!(margin >= 0.0f && margin <= 0.4f))
        return false;
    {
        // The block ends the exclusive hold before contribute locks the structure again. The
        // rotation is stopped even if the camera then stays where it is.
        std::unique_lock hold(structure.lock);
        // Stops a continuous rotation: speeds 0, first axis off, the others on, mode 1, not paused.
        Scene::SceneRotationComponent& rotation = getSceneRotation(structure);
        rotation = Scene::SceneRotationComponent{};
        rotation.enabled[0] = false;
        rotation.axes = 1;
    }
    const CameraEntity operations(&structure, camera);
    FramingContext f;
    f.scale = 1.0f - margin;
    float distance = 0.0f, lookAt[3] = {0, 0, 0}, view[3] = {0, 0, 1};
    // modify serves as a reader here: the lambda copies the state out and changes nothing.
    operations.modify([&](Scene::CameraData& c) {
        std::copy(std::begin(c.viewProjection), std::end(c.viewProjection), f.pv);
        std::copy(std::begin(c.modelViewProjection), std::end(c.modelViewProjection), f.mvp);
        distance = c.distance;
        std::copy(std::begin(c.lookAt), std::end(c.lookAt), lookAt);
        std::copy(std::begin(c.viewVector), std::end(c.viewVector), view);
    });
    // Has to be set before contribute, because addClip and the atom loop branch on it.
    f.perspective = operations.getProjectionType() == 1;
    sortPoolsIfRequested(structure);
    const Counts counts = contribute(f, structure);
    if (!f.any)
        return false;
    float delta;
    if (f.perspective) {
        // The w of the look-at point corresponds to the camera distance, so distance / wl converts
        // the excess from clip w to scene length. Excess 2 with distance 10 and wl 10 moves the
        // camera 2 farther away. A zero wl leaves the excess unscaled.
        const float wl = f.clip(lookAt[0], lookAt[1], lookAt[2])[3];
        delta = wl != 0.0f ? f.excess * distance / wl : f.excess;
    } else {
        // Measured from the picture centre, not from the middle of the rectangle, since the
        // look-at point stays. Extent 1.35 with scale 0.9 gives 1.5 − 1 = 0.5, so a camera at
        // distance 20 moves to 30.
        const float extent = std::max({std::abs(f.xmin), std::abs(f.xmax), std::abs(f.ymin), std::abs(f.ymax)});
        delta = (extent / f.scale - 1.0f) * distance;
    }
    // A change this small counts as already fitted, which keeps repeated calls from shifting the
    // camera by rounding.
    if (std::abs(delta) < 1e-4f)
        return true;
    const auto positionFor = [&](float d) {
        return std::array<float, 3>{lookAt[0] + view[0] * d, lookAt[1] + view[1] * d, lookAt[2] + view[2] * d};
    };
    if (counts.atoms == 1 && counts.others == 0) {
        // A lone atom is never framed from closer than 10 Å to the origin.
        const std::array<float, 3> p = positionFor(distance + delta);
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // A position 4 from the origin adds 6 to delta.
        if (length * length < 100.0f)
            delta += 10.0f - length;
    }
    // Tests the sign of the corrected delta, so the lone-atom rule can turn a move closer into a
    // move away.
    const bool move = mode == FitCameraMode::Always ||
                      (mode == FitCameraMode::OnlyFarther && delta > 0.0f) ||
                      (mode == FitCameraMode::OnlyCloser && delta < 0.0f);
    if (move)
        operations.setPosition(positionFor(distance + delta));
    return true;
}

bool FitCameraCommand::execute(Structure& structure)
{
    // mode is a raw byte. A value beyond OnlyCloser meets none of the move conditions and leaves
    // the camera in place.
    return fitCamera(structure, camera, margin, static_cast<FitCameraMode>(mode));
}
