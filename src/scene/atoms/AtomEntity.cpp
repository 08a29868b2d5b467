// AtomEntity: atom component accessors and the derived computations (cell tuple, displacement
// axes, model matrix). No locks here: the caller holds the structure lock.
//
// Index
//   Helpers             services, value-or-default lookups
//   Identity            ids, element, symmetry operation
//   Position            coordinates, cell tuple, cell shift
//   Look                colour, style, radius
//   Chemistry           oxidation state, hydrogens, hybridisation, Wyckoff position, charges, mass
//   Displacement        isotropic, anisotropic, Cartesian axes
//   Model matrix        the ellipsoid scale and the instance transform
#include "scene/atoms/AtomEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

#include "kernel/crystal/DisplacementTensor.h"  // displacementToCartesian
#include "kernel/crystal/JacobiSolver3.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

// ---- Helpers --------------------------------------------------------------------------------

namespace {

// Null for a structure without a document; callers then fall back to fixed values, such as mass
// 1.0 or radius 1.0.
const DocumentServices* servicesOf(const Structure* structure)
{
    return structure->document != nullptr ? &structure->document->services : nullptr;
}

// Drops the digits a float cannot hold but keeps the double type, so a stored radius narrows in
// getRadius without further loss.
double roundToFloat(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

// Null when the entity lacks the component; each getter turns that into its own default instead of
// adding the component.
template<typename T>
const T* find(const Structure* structure, entt::entity entity)
{
    return structure->registry.try_get<T>(entity);
}

// Replace when present (the atoms of creation always are), else emplace.
template<typename T>
T& write(Structure* structure, entt::entity entity)
{
    // Callers assign through the reference, which raises no on_update signal in EnTT, unlike
    // emplace_or_replace. The lookup must come first, because emplace requires that the entity
    // does not have the component yet.
    if (T* existing = structure->registry.try_get<T>(entity))
        return *existing;
    return structure->registry.emplace<T>(entity);
}

double elementMass(const DocumentServices* services, std::uint8_t element)
{
    // The table entry can be null even when the services exist; both cases give 1.0.
    return services && services->atomicMass ? services->atomicMass(element) : 1.0;
}

}  // namespace

// ---- Identity -------------------------------------------------------------------------------

std::uint32_t AtomEntity::getAtomId() const
{
    const auto* id = find<Scene::AtomIDComponent>(structure, entity);
    return id ? id->atomId : 0u;
}

void AtomEntity::setAtomId(std::uint32_t id)
{
    // Only this field changes. A component created here keeps siteId 0, which means no site.
    write<Scene::AtomIDComponent>(structure, entity).atomId = id;
}

std::uint32_t AtomEntity::getSiteId() const
{
    const auto* id = find<Scene::AtomIDComponent>(structure, entity);
    return id ? id->siteId : 0u;
}

void AtomEntity::setSiteId(std::uint32_t id)
{
    write<Scene::AtomIDComponent>(structure, entity).siteId = id;
}

bool AtomEntity::hasSiteId() const
{
    // A missing component and a stored 0 both count as having no site.
    return getSiteId() != 0;
}

std::uint8_t AtomEntity::getElement() const
{
    const auto* data = find<Scene::AtomDataComponent>(structure, entity);
    // The byte as stored, high bit included; callers that need the bare atomic number must mask
    // it.
    return data ? data->element : 0u;
}

std::uint8_t AtomEntity::getSymmetryOperationIndex() const
{
    const auto* data = find<Scene::AtomDataComponent>(structure, entity);
    return data ? data->symmetryOperation : 0u;
}

void AtomEntity::setSymmetryOperationIndex(std::uint8_t index)
{
    write<Scene::AtomDataComponent>(structure, entity).symmetryOperation = index;
}

bool AtomEntity::isTransitionMetal() const
{
    // Drops the high bit before the range tests: a stored 154 becomes 26, which is iron.
    const unsigned z = getElement() & 0x7fu;
    // The d-block rows, with lanthanum (57) and actinium (89) listed singly; 58 to 71 and 90 to
    // 103 answer false.
    return (z >= 21 && z <= 30) || (z >= 39 && z <= 48) || z == 57 || (z >= 72 && z <= 80) || z == 89 ||
           (z >= 104 && z <= 112);
}

// ---- Position -------------------------------------------------------------------------------

std::array<double, 3> AtomEntity::getCoordinate() const
{
    const auto* c = find<Scene::CoordinateComponent>(structure, entity);
    return c ? std::array<double, 3>{c->x, c->y, c->z} : std::array<double, 3>{0, 0, 0};
}

std::array<float, 3> AtomEntity::getCoordinateF() const
{
    const std::array<double, 3> c = getCoordinate();
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
}

void AtomEntity::setCoordinate(const std::array<double, 3>& position)
{
    // Changes this coordinate alone: the fractional coordinate and the model matrix keep their old
    // values until they are set or updated themselves.
    write<Scene::CoordinateComponent>(structure, entity) = {position[0], position[1], position[2]};
}

std::array<double, 3> AtomEntity::getFractionalCoordinate() const
{
    const auto* c = find<Scene::FractionalCoordinateComponent>(structure, entity);
    return c ? std::array<double, 3>{c->x, c->y, c->z} : std::array<double, 3>{0, 0, 0};
}

std::array<float, 3> AtomEntity::getFractionalCoordinateF() const
{
    const std::array<double, 3> c = getFractionalCoordinate();
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
}

void AtomEntity::setFractionalCoordinate(const std::array<double, 3>& fractional)
{
    structure->registry.emplace_or_replace<Scene::FractionalCoordinateComponent>(entity, fractional[0],
                                                                                 fractional[1], fractional[2]);
    // The cell tuple is derived from the fractional coordinate, so it is refreshed here to keep
    // the two in step. The other coordinate and the model matrix are not touched.
    updateCellTuple();
}

std::array<std::int32_t, 3> AtomEntity::getCellTuple() const
{
    const auto* t = find<Scene::CellTupleComponent>(structure, entity);
    return t ? std::array<std::int32_t, 3>{t->a, t->b, t->c} : std::array<std::int32_t, 3>{0, 0, 0};
}

namespace {

// ⌊c⌋, computed as ⌊c − f⌋ with f the wrapped fractional part, so that a part that rounds up to
// 1 still gives the cell the wrapped coordinate lies in.
std::int32_t cellOf(double c)
{
    // For 2.25 the part is 0.25 and the cell 2; for -0.25 the floor is -1, the part 0.75 and the
    // cell -1, so negative coordinates round down and not towards zero.
    const double part = c - std::floor(c);
    const double f = part - std::floor(part);
    // An infinite or NaN coordinate has already made the part NaN, which carries through to here
    // and is answered with 0 below.
    const double cell = std::floor(c - f);
    // A file may give any finite coordinate; cells beyond the 32-bit range are pinned to its
    // ends instead of converting out of range (undefined).
    if (!(cell == cell))
        return 0;
    // Both limits are exact as doubles, so whatever passes the two tests converts without
    // overflow; 3e9, for example, is pinned to 2147483647.
    if (cell <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (cell >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(cell);
}

}  // namespace

// Works on its argument alone and stores nothing: (0.5, -0.25, 1.0) gives (0, -1, 1).
std::array<std::int32_t, 3> AtomEntity::cellTupleOf(const std::array<double, 3>& f)
{
    return {cellOf(f[0]), cellOf(f[1]), cellOf(f[2])};
}

void AtomEntity::updateCellTuple()
{
    // Reads the coordinate back from the registry, so it must be stored before this runs; without
    // one the tuple becomes (0, 0, 0).
    const std::array<std::int32_t, 3> t = cellTupleOf(getFractionalCoordinate());
    structure->registry.emplace_or_replace<Scene::CellTupleComponent>(entity, t[0], t[1], t[2]);
}

std::array<std::int32_t, 3> AtomEntity::getCellShift() const
{
    const auto* s = find<Scene::CellShiftComponent>(structure, entity);
    return s ? std::array<std::int32_t, 3>{s->a, s->b, s->c} : std::array<std::int32_t, 3>{0, 0, 0};
}

void AtomEntity::setCellShift(const std::array<std::int32_t, 3>& shift)
{
    // Records the shift only; neither the coordinates nor the cell tuple follow it.
    structure->registry.emplace_or_replace<Scene::CellShiftComponent>(entity, shift[0], shift[1], shift[2]);
}

// ---- Look -----------------------------------------------------------------------------------

ColorRgba AtomEntity::getColor() const
{
    const auto* c = find<Scene::ColorComponent>(structure, entity);
    // An atom without a colour is opaque white, so both isOpaque overloads answer true for it.
    return c ? c->color : ColorRgba{1.0f, 1.0f, 1.0f, 1.0f};
}

void AtomEntity::setColor(const ColorRgba& color)
{
    write<Scene::ColorComponent>(structure, entity).color = color;
}

bool AtomEntity::isOpaque() const
{
    return getColor().a >= 1.0f;
}

bool AtomEntity::isOpaque(float& alpha) const
{
    // Written whatever the answer, so the caller can use the alpha without a second lookup.
    alpha = getColor().a;
    return alpha >= 1.0f;
}

int AtomEntity::getStyle() const
{
    const auto* s = find<Scene::UnionStyleComponent>(structure, entity);
    return s ? s->style : 0;
}

// Stores the style, resets the radius to the one belonging to it, then rebuilds the model matrix.
// The matrix comes last because it reads both stored values. A radius set earlier with setRadius
// is lost unless the new style is an ellipsoid one.
void AtomEntity::setStyle(AtomStyle style)
{
    write<Scene::UnionStyleComponent>(structure, entity).style = static_cast<std::int32_t>(style);
    // Ellipsoids take their size from the displacement. Their old radius is kept, since
    // modelMatrixAt falls back to it for an atom without displacement data.
    if (style != AtomStyle::Ellipsoid && style != AtomStyle::EllipsoidWithLines) {
        const DocumentServices* services = servicesOf(structure);
        // Stays null without services, and a table entry may itself be null; the radius is then
        // 1.0.
        double (*entry)(std::uint8_t) = nullptr;
        if (services != nullptr) {
            switch (style) {
            case AtomStyle::SpaceFilling: entry = services->vdwRadius; break;
            case AtomStyle::Covalent: entry = services->covalentRadius; break;
            case AtomStyle::Normalized: entry = services->normalizedRadius; break;
            default: entry = services->atomRadius; break;
            }
        }
        double radius = 1.0;
        // Hidden also picked the default table above, but is decided here first. Radius 0 gives a
        // matrix of zero scale, which shrinks the atom to a point.
        if (style == AtomStyle::Hidden)
            radius = 0.0;
        else if (entry != nullptr)
            radius = entry(getElement());
        write<Scene::AtomRadiusComponent>(structure, entity).radius = roundToFloat(radius);
    }
    updateModelMatrix();
}

float AtomEntity::getRadius() const
{
    const auto* r = find<Scene::AtomRadiusComponent>(structure, entity);
    return r ? static_cast<float>(r->radius) : 1.0f;
}

void AtomEntity::setRadius(float radius)
{
    // The model matrix keeps the old size until updateModelMatrix runs.
    write<Scene::AtomRadiusComponent>(structure, entity).radius = static_cast<double>(radius);
}

// ---- Chemistry ------------------------------------------------------------------------------

std::int8_t AtomEntity::getOxidationState() const
{
    const auto* s = find<Scene::OxidationStateComponent>(structure, entity);
    return s ? s->state : std::int8_t{0};
}

void AtomEntity::setOxidationState(std::int8_t state)
{
    structure->registry.emplace_or_replace<Scene::OxidationStateComponent>(entity, state);
}

std::uint8_t AtomEntity::getAttachedHydrogens() const
{
    const auto* h = find<Scene::AttachedHydrogenComponent>(structure, entity);
    return h ? h->count : std::uint8_t{0};
}

void AtomEntity::setAttachedHydrogens(unsigned count)
{
    const std::uint8_t stored = std::min<std::uint8_t>(static_cast<std::uint8_t>(count), 8);
    structure->registry.emplace_or_replace<Scene::AttachedHydrogenComponent>(entity, stored);
    const DocumentServices* services = servicesOf(structure);
    // Worked out afresh from the elements and not added to the old mass, so repeated calls do not
    // pile up. Carbon at 12.011 with three hydrogens at 1.008 gives 15.035; without a mass table
    // the same atom gets 1 + 3 = 4.
    const double mass = elementMass(services, getElement()) + stored * elementMass(services, 1);
    write<Scene::MassComponent>(structure, entity).mass = roundToFloat(mass);
}

void AtomEntity::clearAttachedHydrogens()
{
    structure->registry.remove<Scene::AttachedHydrogenComponent>(entity);
    // Without the hydrogens the mass returns to that of the element alone.
    write<Scene::MassComponent>(structure, entity).mass = roundToFloat(elementMass(servicesOf(structure), getElement()));
}

std::uint8_t AtomEntity::getHybridization() const
{
    const auto* h = find<Scene::AtomHybridizationComponent>(structure, entity);
    return h ? h->hybridization : std::uint8_t{0};
}

void AtomEntity::setHybridization(std::uint8_t hybridization)
{
    structure->registry.emplace_or_replace<Scene::AtomHybridizationComponent>(entity, hybridization);
}

std::string_view AtomEntity::getDisorderAssembly() const
{
    const auto* d = find<Scene::AtomDisorderComponent>(structure, entity);
    // The length is bounded because an 8-byte code has no terminator. The view points into the
    // component, so it must not be used after the disorder is set again or removed.
    return d == nullptr ? std::string_view() : std::string_view(d->assembly, strnlen(d->assembly, sizeof(d->assembly)));
}

std::string_view AtomEntity::getDisorderGroup() const
{
    const auto* d = find<Scene::AtomDisorderComponent>(structure, entity);
    return d == nullptr ? std::string_view() : std::string_view(d->group, strnlen(d->group, sizeof(d->group)));
}

void AtomEntity::setDisorder(std::string_view assembly, std::string_view group)
{
    // Group 0 means not disordered. Removing the component keeps the rule that only atoms of
    // another group carry one, and any assembly passed along is dropped.
    if (group.empty() || group == "0") {
        structure->registry.remove<Scene::AtomDisorderComponent>(entity);
        return;
    }
    // The zeroed arrays supply the padding, so only the given bytes need copying. The registry is
    // changed after both copies, so the views may point at this atom's own stored codes.
    Scene::AtomDisorderComponent d;
    // An empty view may carry a null pointer, which memcpy must never see.
    if (!assembly.empty())
        std::memcpy(d.assembly, assembly.data(), std::min(assembly.size(), sizeof(d.assembly)));
    // The group cannot be empty here, so it needs no null guard. Codes longer than 8 bytes are
    // cut.
    std::memcpy(d.group, group.data(), std::min(group.size(), sizeof(d.group)));
    structure->registry.emplace_or_replace<Scene::AtomDisorderComponent>(entity, d);
}

void AtomEntity::setWyckoffPosition(std::uint8_t multiplicity, char letter, std::string_view siteSymmetry)
{
    Scene::WyckoffPositionComponent position;
    position.multiplicity = multiplicity;
    position.letter = letter;
    // An empty view may carry a null pointer, which memcpy must never see.
    if (!siteSymmetry.empty())
        std::memcpy(position.siteSymmetry, siteSymmetry.data(), std::min<std::size_t>(siteSymmetry.size(), 8));
    // With either part missing the symbol stays empty and hasWyckoffPosition answers false, though
    // the other fields are still stored.
    if (multiplicity != 0 && letter != 0) {
        char digits[4];
        int n = 0;
        // Yields the lowest digit first, so 192 is collected as 2, 9, 1; the next loop writes it
        // back reversed.
        for (unsigned m = multiplicity; m != 0; m /= 10)
            digits[n++] = static_cast<char>('0' + m % 10);
        int k = 0;
        while (n > 0)
            position.symbol[k++] = digits[--n];
        // A uint8_t has at most three digits, so the letter lands at index 3 at the latest and
        // fills the 4-byte symbol without a terminator.
        position.symbol[k] = letter;
    }
    structure->registry.emplace_or_replace<Scene::WyckoffPositionComponent>(entity, position);
}

bool AtomEntity::hasWyckoffPosition() const
{
    const auto* w = find<Scene::WyckoffPositionComponent>(structure, entity);
    // The component alone is not enough: setWyckoffPosition also stores one with an empty symbol.
    return w != nullptr && w->symbol[0] != 0;
}

std::string_view AtomEntity::getWyckoffSymbol() const
{
    const auto* w = find<Scene::WyckoffPositionComponent>(structure, entity);
    if (w == nullptr)
        return {};
    // The digits plus the letter: 2 for "4a", 3 for "48h", 4 for "192l". This bounds the read of
    // an unterminated symbol, and strnlen shortens it to 0 for an empty one.
    const std::size_t length = w->multiplicity < 10 ? 2 : (w->multiplicity < 100 ? 3 : 4);
    return std::string_view(w->symbol, strnlen(w->symbol, length));
}

std::string_view AtomEntity::getWyckoffSiteSymmetry() const
{
    const auto* w = find<Scene::WyckoffPositionComponent>(structure, entity);
    if (w == nullptr)
        return {};
    return std::string_view(w->siteSymmetry, strnlen(w->siteSymmetry, sizeof(w->siteSymmetry)));
}

float AtomEntity::getOccupancy() const
{
    const auto* o = find<Scene::OccupancyComponent>(structure, entity);
    return o ? o->occupancy : 1.0f;
}

void AtomEntity::setOccupancy(float occupancy)
{
    structure->registry.emplace_or_replace<Scene::OccupancyComponent>(entity, occupancy);
}

double AtomEntity::getMass() const
{
    const auto* m = find<Scene::MassComponent>(structure, entity);
    return m ? m->mass : 1.0;
}

float AtomEntity::getWeightedMass() const
{
    // An atom of mass 12.0 on a half-occupied site counts as 6.0.
    return static_cast<float>(getMass()) * getOccupancy();
}

float AtomEntity::getNuclearCharge() const
{
    const auto* q = find<Scene::NuclearChargeComponent>(structure, entity);
    // Without a stored charge the element number stands in, as its negative does in
    // getElectronicCharge. The three charges are stored independently: setting one does not change
    // the others, and the total is not summed from them.
    return q ? q->charge : static_cast<float>(getElement());
}

void AtomEntity::setNuclearCharge(float charge)
{
    structure->registry.emplace_or_replace<Scene::NuclearChargeComponent>(entity, charge);
}

float AtomEntity::getElectronicCharge() const
{
    const auto* q = find<Scene::ElectronicChargeComponent>(structure, entity);
    return q ? q->charge : -static_cast<float>(getElement());
}

void AtomEntity::setElectronicCharge(float charge)
{
    structure->registry.emplace_or_replace<Scene::ElectronicChargeComponent>(entity, charge);
}

float AtomEntity::getTotalCharge() const
{
    const auto* q = find<Scene::TotalChargeComponent>(structure, entity);
    return q ? q->charge : 0.0f;
}

void AtomEntity::setTotalCharge(float charge)
{
    structure->registry.emplace_or_replace<Scene::TotalChargeComponent>(entity, charge);
}

// ---- Displacement ---------------------------------------------------------------------------

float AtomEntity::getProbability() const
{
    // The atom's own probability wins; otherwise the scene-wide value applies, so changing that
    // value affects only atoms without their own.
    if (const auto* p = find<Scene::AtomProbabilityComponent>(structure, entity))
        return static_cast<float>(p->probability);
    return getSceneContext(*structure).ellipsoidProbability;
}

Scene::AtomDisplacementComponent AtomEntity::getDisplacement() const
{
    const auto* d = find<Scene::AtomDisplacementComponent>(structure, entity);
    // Returns a copy. An atom without displacement gets zero amplitudes on identity axes, which
    // cannot be told apart from a stored zero displacement.
    return d ? *d : Scene::AtomDisplacementComponent{};
}

void AtomEntity::setIsotropicDisplacement(double uiso)
{
    // A negative value becomes 0, which keeps the square root real.
    const double u = uiso < 0.0 ? 0.0 : uiso;
    const double s = std::sqrt(u);
    Scene::AtomDisplacementComponent d;
    // Fills the three diagonal terms only; the off-diagonal terms stay 0 and both axis sets stay
    // identity from the initialisers. A value of 0.04 gives amplitudes of 0.2. The Cartesian
    // fields are written directly, so no unit cell is needed.
    for (int i = 0; i < 3; ++i) {
        d.uij[i] = u;
        d.crystalAmplitudes[i] = s;
        d.cartesianU[i] = u;
        d.rmsAmplitudes[i] = s;
    }
    structure->registry.emplace_or_replace<Scene::AtomDisplacementComponent>(entity, d);
}

namespace {

// Decomposes a symmetric tensor given as (11, 22, 33, 12, 13, 23). On success the axes hold
// eigenvector k in column k (row-major) and the amplitudes the square roots of the eigenvalues;
// false when any eigenvalue is not positive (or not a number).
bool principalAxes(const double u[6], double axes[9], double amplitudes[3])
{
    JacobiSolver3 solver;
    solver.matrix.at(0, 0) = u[0];
    solver.matrix.at(1, 1) = u[1];
    solver.matrix.at(2, 2) = u[2];
    // Both triangles are filled so that the matrix is symmetric.
    solver.matrix.at(0, 1) = solver.matrix.at(1, 0) = u[3];
    solver.matrix.at(0, 2) = solver.matrix.at(2, 0) = u[4];
    solver.matrix.at(1, 2) = solver.matrix.at(2, 1) = u[5];
    solver.sortOrder = EigenSortOrder::Unsorted;
    solver.status = 0;
    if (!jacobiEigenSymmetric3(solver))
        return false;
    // Tested in the negated form so that NaN fails too. All three are checked before anything is
    // written, so a failure leaves the caller's arrays as they were.
    for (int k = 0; k < 3; ++k)
        if (!(solver.eigenvalues[k] > 0.0))
            return false;
    for (int k = 0; k < 3; ++k) {
        amplitudes[k] = std::sqrt(solver.eigenvalues[k]);
        for (int i = 0; i < 3; ++i)
            axes[3 * i + k] = solver.eigenvectors.at(k, i);   // the solver keeps eigenvector k in row k
    }
    return true;
}

}  // namespace

// Stores the tensor with its axes, then derives the Cartesian fields when there is a valid cell.
// The model matrix is not rebuilt here.
void AtomEntity::setAnisotropicDisplacement(double u11, double u22, double u33, double u12, double u13, double u23)
{
    Scene::AtomDisplacementComponent d;
    const double u[6] = {u11, u22, u33, u12, u13, u23};
    // A tensor that is not positive definite, such as one with u11 = -0.01, is ignored and the
    // atom keeps its previous displacement.
    if (!principalAxes(u, d.crystalAxes, d.crystalAmplitudes))
        return;
    std::copy(u, u + 6, d.uij);
    std::fill(std::begin(d.principalAxes), std::end(d.principalAxes), 0.0);
    // Until updateDisplacementAxes succeeds, the Cartesian axes are identity and the rms
    // amplitudes 0, so an ellipsoid built from them has zero size.
    d.principalAxes[0] = d.principalAxes[4] = d.principalAxes[8] = 1.0;
    structure->registry.emplace_or_replace<Scene::AtomDisplacementComponent>(entity, d);
    // Must follow the store, because the update reads the tensor back from the registry.
    if (isValidPeriodicCell(*structure))
        updateDisplacementAxes();
}

void AtomEntity::setAnisotropicDisplacement(float u11, float u22, float u33, float u12, float u13, float u23)
{
    setAnisotropicDisplacement(static_cast<double>(u11), static_cast<double>(u22), static_cast<double>(u33),
                               static_cast<double>(u12), static_cast<double>(u13), static_cast<double>(u23));
}

void AtomEntity::updateDisplacementAxes()
{
    // Edits the stored component in place. The Cartesian fields depend on both uij and the cell
    // matrices, so they go stale when either changes without this call.
    auto* d = structure->registry.try_get<Scene::AtomDisplacementComponent>(entity);
    if (d == nullptr || !isValidPeriodicCell(*structure))
        return;
    // The tensor is given on the reciprocal-scaled lattice axes: taken on the unit lattice
    // vectors it comes out too small in an oblique cell (by sin²β in the a and c terms of a
    // monoclinic one), and Ueq with it.
    double packed[6];
    displacementToCartesian(getUnitCellContext(*structure)->cellMatrices, d->uij, packed);
    double axes[9];
    double amplitudes[3];
    // The results go to locals first: on failure the old tensor, axes and amplitudes all stay,
    // still matching each other.
    if (!principalAxes(packed, axes, amplitudes))
        return;
    std::copy(packed, packed + 6, d->cartesianU);
    std::copy(axes, axes + 9, d->principalAxes);
    std::copy(amplitudes, amplitudes + 3, d->rmsAmplitudes);
}

// ---- Model matrix ---------------------------------------------------------------------------

float ellipsoidScaleForProbability(float probability)
{
    // A structure's atoms share one probability, and the model matrix of each asks for it: the
    // last answer of the thread is kept (a NaN never matches, so it is always worked out).
    thread_local float lastProbability = std::numeric_limits<float>::quiet_NaN();
    thread_local float lastScale = 0.0f;
    // Compared with the argument as passed, before clamping, so a repeated out-of-range
    // probability is also answered from the cache.
    if (probability == lastProbability)
        return lastScale;
    // At probability 1 the logarithm below would be infinite; the upper bound prevents that.
    const float p = std::clamp(probability, 0.01f, 0.999f);
    // Starting value for the search. Probability 0.5 starts at 1.386; 0.01 would start at about
    // 0.02 and is raised to 0.1.
    float x = std::max(0.1f, -2.0f * std::log(1.0f - p));
    // Newton iteration for the x at which the chi-square distribution with three degrees of
    // freedom reaches p. For 0.5 it settles near 2.366, a scale of about 1.538.
    for (int iteration = 0; iteration < 20; ++iteration) {
        const float g = std::sqrt(x / 6.2831855f) * std::exp(-x / 2.0f);   // chi-square density, 3 d.o.f.
        // The density divides the step below; where it nearly vanishes the step would be huge, so
        // the current x is kept.
        if (g <= 1e-15f)
            break;
        const float h = std::sqrt(x / 2.0f);
        // The cumulative probability at x minus the target; negative means x is still too small.
        // The factor 1.1283791 is 2/√π.
        const float r = std::erf(h) - std::exp(-x / 2.0f) * h * 1.1283791f - p;
        if (std::fabs(r) < 1e-4f)
            break;
        float d = r / g;
        // Halves a step that would take x to zero or below, where the square roots and the density
        // break down.
        while (x - d <= 0.0f)
            d /= 2.0f;
        x -= d;
    }
    lastProbability = probability;
    // x is a squared distance in units of the rms amplitude, so its root is the factor for the
    // ellipsoid's semi-axes.
    lastScale = std::sqrt(x);
    return lastScale;
}

// Needed after a change to the coordinate, radius, displacement, probability or the scene's
// atomScale, none of whose setters here refresh the matrix; setStyle does so itself.
void AtomEntity::updateModelMatrix()
{
    float m[16];
    modelMatrixAt(getCoordinateF(), m);
    auto& matrix = write<Scene::ModelMatrixComponent>(structure, entity);
    std::copy(m, m + 16, matrix.m);
}

// Writes only to m, so a matrix can be worked out for a position other than the stored one.
void AtomEntity::modelMatrixAt(const std::array<float, 3>& p, float (&m)[16]) const
{
    std::fill(m, m + 16, 0.0f);
    const auto style = static_cast<AtomStyle>(getStyle());
    const bool ellipsoid = style == AtomStyle::Ellipsoid || style == AtomStyle::EllipsoidWithLines;
    // An atom in an ellipsoid style but without displacement data leaves this null and is built as
    // a sphere.
    const auto* d = ellipsoid ? find<Scene::AtomDisplacementComponent>(structure, entity) : nullptr;
    if (d != nullptr) {
        const double scale = ellipsoidScaleForProbability(getProbability());
        // Column k of the matrix is principal axis k times its semi-axis length. The matrix is
        // column-major and the stored axes row-major, hence the swapped indices. With scale 1.538
        // and amplitude 0.2 the column has length 0.3076.
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                m[4 * k + i] = static_cast<float>(scale * d->rmsAmplitudes[k] * d->principalAxes[3 * i + k]);
    } else {
        // Only spheres follow atomScale; the ellipsoid branch does not use it.
        const float s = getRadius() * getSceneContext(*structure).atomScale;
        m[0] = m[5] = m[10] = s;
    }
    // The translation occupies the fourth column and is not scaled.
    m[12] = p[0];
    m[13] = p[1];
    m[14] = p[2];
    m[15] = 1.0f;
}
