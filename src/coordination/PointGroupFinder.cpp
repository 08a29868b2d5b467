// Point-group search. The group is not derived from generators: every operation is collected
// separately (each rotation power, each improper power), verified against the atoms or implied
// by operations already found, so that the classification can count axes and orders directly.
//
// Index: point matching · operation list · search driver (findPointGroup) · rotation axes ·
// mirror planes · axes from mirror pairs · axes through points and midpoints · axes from
// ligand triples · improper axes · sorts
#include "coordination/PointGroupFinder.h"

#include <algorithm>  // std::stable_sort
#include <cmath>      // std::sqrt, std::fabs, std::acos, std::fmod, std::lround
#include <numeric>    // std::gcd

#include "kernel/shapes/PointAlgebra.h"  // dot, cross, scale, apply

using namespace point_algebra;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegrees = 180.0 / kPi;
constexpr double kParallel = 1e-8;       // | |cos| − 1 | below this: the same line
constexpr double kStepTolerance = 0.1;  // degrees between a measured step and 360/n

Vec3d normalised(Vec3d v)
{
    vec3dNormalize(v);
    return v;
}

PointMap rotation(const Vec3d& axis, double angleDegrees)
{
    return {rotationMatrixAxisAngle(axis, angleDegrees), Vec3d{}};
}

// The rotation followed by the reflection in the plane through the origin perpendicular to the
// unit axis: (I − 2aaᵀ)·R.
PointMap rotoreflection(const Vec3d& axis, double angleDegrees)
{
    const Mat3d r = rotationMatrixAxisAngle(axis, angleDegrees);
    Mat3d reflection;
    const double a[3] = {axis.x, axis.y, axis.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) reflection.at(i, j) = (i == j ? 1.0 : 0.0) - 2.0 * a[i] * a[j];
    return {multiplyMatrix3(reflection, r), Vec3d{}};
}

// p ↦ p − 2((p − e)·n) n: the reflection in the plane through e with unit normal n.
PointMap reflectionThrough(const Vec3d& e, const Vec3d& n)
{
    PointMap map = rotoreflection(n, 0.0);
    map.shift = scale(n, 2.0 * dot(e, n));
    return map;
}

// 360/α rounded to the nearest order, or 0 when α is no angle of a finite rotation step.
std::uint32_t nearestOrder(double angleDegrees)
{
    if (!(angleDegrees > 1.0)) return 0;  // also NaN; no order of interest lies below 1°
    return static_cast<std::uint32_t>(std::lround(360.0 / angleDegrees));
}

const Vec3d& at(const PointGroupFinder& f, std::uint64_t index) { return f.points[static_cast<std::size_t>(index)].position; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Point matching
// ---------------------------------------------------------------------------------------------

bool matchesUnderOperation(const std::vector<Vec3d>& sources, const std::vector<Vec3d>& images, double t)
{
    if (sources.size() != images.size()) return false;
    const double t2 = t * t;
    for (const Vec3d& source : sources) {
        bool found = false;
        for (std::size_t j = 0; j < images.size() && !found; ++j) found = squaredDistance(source, images[j]) <= t2;
        if (!found) return false;
    }
    return true;
}

namespace {

// Whether the first atom of the class can have an image within t: every map is an isometry, so
// some image g(q) lies within t of p exactly when some atom q lies within t of g⁻¹(p) =
// Lᵀ(p − shift). Rounding cannot move that by the margin, so no operation that holds is turned
// away; most candidates fail here at the cost of one inverse image instead of a whole class.
bool firstAtomCanMatch(const PointGroupFinder& f, const EquivalenceClass& c, const PointMap& map)
{
    const Vec3d p = vec3dSubtract(at(f, c.first), map.shift);
    const Mat3d& l = map.linear;
    const Vec3d back{l.m[0] * p.x + l.m[1] * p.y + l.m[2] * p.z, l.m[3] * p.x + l.m[4] * p.y + l.m[5] * p.z,
                     l.m[6] * p.x + l.m[7] * p.y + l.m[8] * p.z};
    const double reach = (f.tolerance + 1e-7) * (f.tolerance + 1e-7);
    for (std::uint64_t q = c.first; q < c.end; ++q)
        if (squaredDistance(back, at(f, q)) <= reach) return true;
    return false;
}

} // namespace

bool PointGroupFinder::testOperation(const PointMap& map)
{
    for (const EquivalenceClass& c : classes)
        if (!firstAtomCanMatch(*this, c, map)) return false;
    for (const EquivalenceClass& c : classes) {
        const auto count = static_cast<std::size_t>(c.end - c.first);
        sources_.resize(count);
        images_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            sources_[i] = at(*this, c.first + i);
            images_[i] = add(apply(map.linear, sources_[i]), map.shift);
        }
        if (!matchesUnderOperation(sources_, images_, tolerance)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Operation list
// ---------------------------------------------------------------------------------------------

Vec3d cleanAxis(double t, Vec3d axis)
{
    double* c[3] = {&axis.x, &axis.y, &axis.z};
    for (double* v : c)
        if (std::fabs(*v) < t) *v = 0.0;
    vec3dNormalize(axis);
    for (double* v : c)
        if (std::fabs(*v + 1.0) < t) return scale(axis, -1.0);
    return axis;
}

namespace {

// Order and power in lowest terms; false for the entries never stored: a rotation of order 1 (the
// identity) and an improper rotation of order 1 or 2 (a mirror or the inversion).
bool storedForm(SymmetryElementKind kind, std::uint32_t& order, std::uint32_t& power)
{
    const bool rotation = kind == SymmetryElementKind::ProperRotation || kind == SymmetryElementKind::ImproperRotation;
    if (rotation && order >= 2 && power >= 2) {
        const std::uint32_t divisor = std::gcd(order, power);
        order /= divisor;
        power /= divisor;
    }
    if (kind == SymmetryElementKind::ProperRotation && order == 1) return false;
    if (kind == SymmetryElementKind::ImproperRotation && (order == 1 || order == 2)) return false;
    return true;
}

bool isAxisless(SymmetryElementKind kind)
{
    return kind == SymmetryElementKind::Identity || kind == SymmetryElementKind::Inversion;
}

// An entry of that kind, order and power (stored form) about a parallel or antiparallel axis.
bool listedAbout(const std::vector<SymmetryElement>& elements, double t, const Vec3d& cleanedAxis,
                 SymmetryElementKind kind, std::uint32_t order, std::uint32_t power)
{
    for (const SymmetryElement& e : elements)
        if (e.kind == kind && e.order == order && e.power == power &&
            std::fabs(std::fabs(dot(cleanedAxis, e.axis)) - 1.0) < t)
            return true;
    return false;
}

} // namespace

bool PointGroupFinder::wouldDrop(double t, const Vec3d& axis, SymmetryElementKind kind, std::uint32_t order,
                                 std::uint32_t power) const
{
    if (!storedForm(kind, order, power)) return true;
    // Identity and inversion have no axis to compare: one entry each.
    if (isAxisless(kind)) {
        for (const SymmetryElement& e : elements)
            if (e.kind == kind) return true;
        return false;
    }
    return listedAbout(elements, t, cleanAxis(t, axis), kind, order, power);
}

void PointGroupFinder::addSymmetryElement(double t, Vec3d axis, SymmetryElementKind kind, std::uint32_t order,
                                          std::uint32_t power)
{
    if (wouldDrop(t, axis, kind, order, power)) return;
    storedForm(kind, order, power);
    elements.push_back({isAxisless(kind) ? Vec3d{} : cleanAxis(t, axis), kind, order, power});
}

namespace {

// Whether every power k = 1 … n − 1 (proper) or every odd power the improper search may add about
// the axis is listed already: then no test about it can change the list, and none is run. This
// keeps environments of many equivalent atoms (fullerene: 34,220 ligand triples) cheap.
bool allPowersListed(const PointGroupFinder& f, const Vec3d& axis, SymmetryElementKind kind, std::uint32_t n)
{
    const std::uint32_t last = kind == SymmetryElementKind::ProperRotation ? n - 1 : (n % 2 == 0 ? n - 1 : 2 * n - 1);
    const std::uint32_t step = kind == SymmetryElementKind::ProperRotation ? 1 : 2;
    const Vec3d cleaned = cleanAxis(f.tolerance, axis);
    for (std::uint32_t k = 1; k <= last; k += step) {
        std::uint32_t order = n, power = k;
        if (storedForm(kind, order, power) && !listedAbout(f.elements, f.tolerance, cleaned, kind, order, power))
            return false;
    }
    return true;
}

// Runs the test unless its only effect, adding the entry, could not change the list.
bool addIfHolds(PointGroupFinder& f, const PointMap& map, const Vec3d& axis, SymmetryElementKind kind,
                std::uint32_t order, std::uint32_t power)
{
    if (f.wouldDrop(f.tolerance, axis, kind, order, power)) return false;
    if (!f.testOperation(map)) return false;
    f.addSymmetryElement(f.tolerance, axis, kind, order, power);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Search driver
// ---------------------------------------------------------------------------------------------

namespace {

bool isLinear(const PointGroupFinder& f)
{
    const auto& p = f.points;
    if (p.size() == 1) return true;
    const double t2 = f.tolerance * f.tolerance;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double li = squaredLength(p[i].position);
        if (li <= t2) continue;
        for (std::size_t j = i + 1; j < p.size(); ++j) {
            const double lj = squaredLength(p[j].position);
            if (lj <= t2) continue;
            const double cosine = dot(p[i].position, p[j].position) / std::sqrt(li * lj);
            if (!(std::fabs(std::fabs(cosine) - 1.0) < kParallel)) return false;
        }
    }
    return true;
}

// The unit normal of the first pair (j = 1, 2, …; i < j) whose cross product is longer than t.
bool firstSpanningNormal(const PointGroupFinder& f, Vec3d& normal)
{
    const auto& p = f.points;
    for (std::size_t j = 1; j < p.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) {
            const Vec3d c = cross(p[i].position, p[j].position);
            if (vec3dLength(c) > f.tolerance) {
                normal = scale(c, 1.0 / vec3dLength(c));
                return true;
            }
        }
    return false;
}

} // namespace

std::optional<PointGroup> PointGroupFinder::findPointGroup(const std::vector<SymmetryPoint>& input, double t)
{
    elements.clear();
    classes.clear();
    inversion = 0;
    principalOrder = 1;
    mirrorCount = 0;
    improperCount = 0;
    tolerance = t;
    addSymmetryElement(t, Vec3d{}, SymmetryElementKind::Identity, 0, 0);
    if (input.empty()) return std::nullopt;

    points = input;
    sortPointRecords(points);
    Vec3d centroid;
    for (const SymmetryPoint& p : points) centroid = add(centroid, p.position);
    centroid = scale(centroid, 1.0 / static_cast<double>(points.size()));
    for (SymmetryPoint& p : points) p.position = vec3dSubtract(p.position, centroid);

    for (std::size_t i = 0; i < points.size();) {
        std::size_t end = i + 1;
        while (end < points.size() && points[end].element == points[i].element) ++end;
        classes.push_back({i, end, points[i].element});
        i = end;
    }
    sortEquivalenceClasses(classes);

    Mat3d minusIdentity;
    for (int k = 0; k < 3; ++k) minusIdentity.at(k, k) = -1.0;
    if (testOperation({minusIdentity, Vec3d{}})) {
        inversion = 1;
        addSymmetryElement(t, Vec3d{}, SymmetryElementKind::Inversion, 0, 0);
    }

    const bool linear = isLinear(*this);
    if (!linear) {
        Vec3d normal;
        if (!firstSpanningNormal(*this, normal)) return std::nullopt;
        bool planar = true;
        for (std::size_t i = 1; i < points.size() && planar; ++i) planar = std::fabs(dot(normal, points[i].position)) < 1e-8;
        if (planar) {
            // Every atom lies in the plane: it is a mirror without a test.
            addSymmetryElement(t, normal, SymmetryElementKind::MirrorPlane, 0, 0);
            findRotationAxes(*this, normal);
        }
        findMirrorPlanes(*this);
        searchAxesFromPairAngles(*this);
        searchAxesThroughPoints(*this);
        findTwofoldAxesThroughMidpoints(*this);
        searchAxesFromLigandTriples(*this);
        findImproperAxes(*this);
    }
    sortSymmetryElements(elements);
    return classifyPointGroup(*this, linear);
}

// ---------------------------------------------------------------------------------------------
// Rotation axes along a direction
// ---------------------------------------------------------------------------------------------

namespace {

// After C_n^1 about the axis held (by test or implication): the further powers k = 2 … n − 1 of
// the step angle, each tested and added when it holds.
void addHoldingPowers(PointGroupFinder& f, const Vec3d& axis, std::uint32_t order, double stepDegrees)
{
    for (std::uint32_t k = 2; k < order; ++k)
        addIfHolds(f, rotation(axis, k * stepDegrees), axis, SymmetryElementKind::ProperRotation, order, k);
}

} // namespace

void findRotationAxes(PointGroupFinder& f, const Vec3d& direction)
{
    Vec3d axis = direction;
    if (squaredLength(axis) >= 1e-8) axis = normalised(axis);
    for (std::uint32_t n = 12; n >= 2; --n) {
        const double step = 360.0 / n;
        if (allPowersListed(f, axis, SymmetryElementKind::ProperRotation, n)) continue;
        if (!f.testOperation(rotation(direction, step))) continue;
        f.addSymmetryElement(f.tolerance, axis, SymmetryElementKind::ProperRotation, n, 1);
        addHoldingPowers(f, direction, n, step);
    }
}

// ---------------------------------------------------------------------------------------------
// Mirror planes
// ---------------------------------------------------------------------------------------------

void findMirrorPlanes(PointGroupFinder& f)
{
    const double t = f.tolerance;
    const auto tryPlane = [&](Vec3d normal, const Vec3d& e) {
        const double length = vec3dLength(normal);
        if (!(length > t)) return;
        normal = scale(normal, 1.0 / length);
        if (!(std::fabs(dot(e, normal)) < t)) return;
        addIfHolds(f, reflectionThrough(e, normal), normal, SymmetryElementKind::MirrorPlane, 0, 0);
    };
    // Normalised when long enough to be used, as the third candidate is built from them.
    const auto usable = [t](Vec3d v) {
        const double length = vec3dLength(v);
        return length > t ? scale(v, 1.0 / length) : v;
    };
    for (const EquivalenceClass& c : f.classes)
        for (std::uint64_t j = c.first + 1; j < c.end; ++j)
            for (std::uint64_t i = c.first; i < j; ++i) {
                const Vec3d& a = at(f, j);
                const Vec3d& b = at(f, i);
                const Vec3d e = scale(add(a, b), 0.5);
                const Vec3d bisector = vec3dSubtract(b, e);
                const Vec3d pair = cross(a, b);
                tryPlane(bisector, e);
                tryPlane(pair, e);
                tryPlane(cross(usable(bisector), usable(pair)), e);
            }
}

// ---------------------------------------------------------------------------------------------
// Axes from pairs of mirror planes: two mirrors generate the rotation about their line of
// intersection by twice their angle.
// ---------------------------------------------------------------------------------------------

void searchAxesFromPairAngles(PointGroupFinder& f)
{
    std::vector<Vec3d> normals;
    for (const SymmetryElement& e : f.elements)
        if (e.kind == SymmetryElementKind::MirrorPlane) normals.push_back(e.axis);
    for (std::size_t i = 0; i < normals.size(); ++i)
        for (std::size_t j = i + 1; j < normals.size(); ++j) {
            Vec3d axis = cross(normals[j], normals[i]);
            if (squaredLength(axis) >= 1e-8) axis = normalised(axis);
            double theta = std::acos(dot(normals[j], normals[i])) * kDegrees;
            if (std::isnan(theta)) continue;
            theta = std::fmod(theta, 360.0);
            if (theta < 0) theta += 360.0;
            if (theta > 90.0) theta = 180.0 - theta;
            const double alpha = 2.0 * theta;
            const std::uint32_t n = nearestOrder(alpha);  // parallel planes give no axis
            if (n < 2 || n > 12 || !(std::fabs(360.0 / n - alpha) < kStepTolerance)) continue;
            f.addSymmetryElement(f.tolerance, axis, SymmetryElementKind::ProperRotation, n, 1);
            addHoldingPowers(f, axis, n, alpha);
        }
}

// ---------------------------------------------------------------------------------------------
// Axes through points and through midpoints of pairs
// ---------------------------------------------------------------------------------------------

void searchAxesThroughPoints(PointGroupFinder& f)
{
    // findRotationAxes adds entries but leaves the points alone; the positions are copied so that
    // the loop does not depend on that.
    std::vector<Vec3d> positions;
    for (const SymmetryPoint& p : f.points) positions.push_back(p.position);
    for (const Vec3d& p : positions)
        if (squaredLength(p) >= 1e-8) findRotationAxes(f, scale(p, 1.0 / vec3dLength(p)));
}

void findTwofoldAxesThroughMidpoints(PointGroupFinder& f)
{
    const double t = f.tolerance;
    for (const EquivalenceClass& c : f.classes) {
        if (c.end - c.first < 2) continue;
        for (std::uint64_t i = c.first; i < c.end; ++i)
            for (std::uint64_t j = i + 1; j < c.end; ++j) {
                const Vec3d m = scale(add(at(f, i), at(f, j)), 0.5);
                const double length = vec3dLength(m);
                if (length < t) continue;
                const Vec3d d = scale(m, 1.0 / length);
                const Vec3d cleaned = cleanAxis(t, d);
                bool known = false;
                for (const SymmetryElement& e : f.elements)
                    if (e.kind == SymmetryElementKind::ProperRotation && e.order == 2 && e.power == 1 &&
                        std::fabs(std::fabs(dot(cleaned, e.axis)) - 1.0) < kParallel) {
                        known = true;
                        break;
                    }
                if (known) continue;
                addIfHolds(f, rotation(d, 180.0), d, SymmetryElementKind::ProperRotation, 2, 1);
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Axes from ligand triples: three equivalent atoms on a circle about an axis; the angle between
// consecutive chords is the rotation step.
// ---------------------------------------------------------------------------------------------

namespace {

// Half chords (p_a − p_b)/2 of the pairs a < b of one class as unit vectors, with whether each is
// at least t long; row a, column b of a square table.
struct ChordTable {
    std::size_t size = 0;
    std::vector<Vec3d> unit;
    std::vector<char> usable;

    ChordTable(const PointGroupFinder& f, const EquivalenceClass& c)
        : size(static_cast<std::size_t>(c.end - c.first)), unit(size * size), usable(size * size, 0)
    {
        for (std::size_t a = 0; a < size; ++a)
            for (std::size_t b = a + 1; b < size; ++b) {
                const Vec3d chord = scale(vec3dSubtract(at(f, c.first + a), at(f, c.first + b)), 0.5);
                const double length = std::sqrt(squaredLength(chord));
                if (length < f.tolerance) continue;
                unit[a * size + b] = scale(chord, 1.0 / length);
                usable[a * size + b] = 1;
            }
    }
};

// The cosines a step angle φ can have when some order n = 3 … 12 matches it (|360/n − φ| below
// the tolerance), widened slightly so that no angle the exact test accepts is turned away here.
struct StepWindows {
    double lower[10], upper[10];

    StepWindows()
    {
        constexpr double kMargin = 1e-9;
        for (std::uint32_t n = 3; n <= 12; ++n) {
            lower[n - 3] = std::cos((360.0 / n + kStepTolerance) / kDegrees) - kMargin;
            upper[n - 3] = std::cos((360.0 / n - kStepTolerance) / kDegrees) + kMargin;
        }
    }

    bool admits(double cosine) const
    {
        for (int w = 0; w < 10; ++w)
            if (cosine >= lower[w] && cosine <= upper[w]) return true;
        return false;
    }
};

} // namespace

void searchAxesFromLigandTriples(PointGroupFinder& f)
{
    const double t = f.tolerance;
    static const StepWindows windows;
    for (const EquivalenceClass& c : f.classes) {
        if (c.end - c.first <= 2) continue;
        const ChordTable chords(f, c);
        const std::size_t size = chords.size;
        for (std::size_t k = 2; k < size; ++k)
            for (std::size_t j = 1; j < k; ++j) {
                if (!chords.usable[j * size + k]) continue;
                const Vec3d& uJk = chords.unit[j * size + k];
                for (std::size_t i = 0; i < j; ++i) {
                    if (!chords.usable[i * size + j]) continue;
                    const Vec3d& uIj = chords.unit[i * size + j];
                    const double cosine = dot(uJk, uIj);
                    if (!windows.admits(cosine)) continue;
                    const Vec3d normal = cross(uJk, uIj);
                    const double lengthNormal = std::sqrt(squaredLength(normal));
                    if (lengthNormal < t) continue;
                    const Vec3d axis = scale(normal, 1.0 / lengthNormal);
                    // The window of steps 30° … 120° (orders 12 … 3) is widened by the tolerance of
                    // the order match: an equilateral triangle of ligands lies on its upper bound,
                    // where rounding alone (120.0000000004°) would lose every three-fold axis that
                    // passes through no atom, as in a tris-chelate (D3 read as D2).
                    const double phi = std::acos(cosine) * kDegrees;
                    if (!(phi >= 30.0 - kStepTolerance && phi <= 120.0 + kStepTolerance)) continue;
                    const std::uint32_t n = nearestOrder(phi);
                    if (n < 2 || !(std::fabs(360.0 / n - phi) < kStepTolerance)) continue;
                    if (allPowersListed(f, axis, SymmetryElementKind::ProperRotation, n)) continue;
                    // The measured angle, not 360/n: the test checks the atoms as they lie.
                    if (!f.testOperation(rotation(axis, phi))) continue;
                    f.addSymmetryElement(t, axis, SymmetryElementKind::ProperRotation, n, 1);
                    addHoldingPowers(f, axis, n, phi);
                }
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Improper axes, about every proper axis found before this step
// ---------------------------------------------------------------------------------------------

void findImproperAxes(PointGroupFinder& f)
{
    std::vector<Vec3d> axes;
    for (const SymmetryElement& e : f.elements)
        if (e.kind == SymmetryElementKind::ProperRotation) axes.push_back(e.axis);
    const double t = f.tolerance;
    for (const Vec3d& a : axes)
        for (std::uint32_t n = 24; n >= 3; --n) {
            const double step = 360.0 / n;
            if (allPowersListed(f, a, SymmetryElementKind::ImproperRotation, n)) continue;
            if (!f.testOperation(rotoreflection(a, step))) continue;
            f.addSymmetryElement(t, a, SymmetryElementKind::ImproperRotation, n, 1);
            const bool even = n % 2 == 0;
            if (even) f.addSymmetryElement(t, a, SymmetryElementKind::ImproperRotation, n, 3);
            const std::uint32_t lastPower = even ? n - 1 : 2 * n - 1;
            for (std::uint32_t k = 3; k <= lastPower; k += 2)
                if (k != n) addIfHolds(f, rotoreflection(a, k * step), a, SymmetryElementKind::ImproperRotation, n, k);
        }
}

// ---------------------------------------------------------------------------------------------
// Sorts
// ---------------------------------------------------------------------------------------------

void sortPointRecords(std::vector<SymmetryPoint>& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const SymmetryPoint& a, const SymmetryPoint& b) { return a.element < b.element; });
}

void sortEquivalenceClasses(std::vector<EquivalenceClass>& classes)
{
    std::stable_sort(classes.begin(), classes.end(), [](const EquivalenceClass& a, const EquivalenceClass& b) {
        return a.end - a.first < b.end - b.first;
    });
}

void sortSymmetryElements(std::vector<SymmetryElement>& elements)
{
    std::stable_sort(elements.begin(), elements.end(), [](const SymmetryElement& a, const SymmetryElement& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.order != b.order) return a.order > b.order;
        return a.power < b.power;
    });
}
