// Edge geometry of glyph outlines. Curve distances are found by Newton steps from several
// starting parameters (enough for the low-degree, well-behaved curves of fonts); scanline
// crossings flatten curves into short lines, which keeps the fill rule exact for lines and
// within a tiny fraction of a pixel for curves.
#include "msdf/MsdfShape.h"

#include <algorithm>  // std::min, std::max, std::swap
#include <cmath>      // std::sqrt, std::abs

namespace Tolmerand::Msdf {

namespace {

// Supplies the geometry behind signed distances to glyph outlines: evaluating and splitting line,
// quadratic and cubic Bézier edges, finding nearest points, and testing whether a point is filled.
// signedDistance reports through its parameter whether the point lies past an end, and
// distanceToPseudoDistance takes that parameter to switch to the distance from the end tangent.
// Shape::inside sums the crossings found by scanlineIntersections, and orientContours probes it on
// both sides of an edge to choose the direction of travel. Distances are positive to the left of
// that direction, so reversing a contour flips their signs.
Vector2 mix(Vector2 a, Vector2 b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// Zero counts as positive, so multiplying a distance by this sign never wipes it out when the
// point is in line with the edge.
double sign(double v) { return v < 0.0 ? -1.0 : 1.0; }

Vector2 secondDerivative(const EdgeSegment& e, double t)
{
    const Vector2* p = e.p;
    if (e.degree == 2)
        return 2.0 * (p[2] - 2.0 * p[1] + p[0]);
    if (e.degree == 3)
        return 6.0 * ((1.0 - t) * (p[2] - 2.0 * p[1] + p[0]) + t * (p[3] - 2.0 * p[2] + p[1]));
    return {};
}

// De Casteljau split of a segment at t into [0, t] and [t, 1].
void split(const EdgeSegment& e, double t, EdgeSegment& first, EdgeSegment& second)
{
    Vector2 levels[4][4];
    for (int i = 0; i <= e.degree; ++i)
        levels[0][i] = e.p[i];
    for (int k = 1; k <= e.degree; ++k)
        for (int i = 0; i <= e.degree - k; ++i)
            levels[k][i] = mix(levels[k - 1][i], levels[k - 1][i + 1], t);
    // Copying the whole segment carries degree and colour into both parts; the loop then
    // overwrites the points in use.
    first = second = e;
    for (int i = 0; i <= e.degree; ++i) {
        // For a quadratic the first part takes levels[0][0], [1][0], [2][0] and the second
        // levels[2][0], [1][1], [0][2]. Both hold levels[degree][0], so the parts meet exactly.
        first.p[i] = levels[i][0];
        second.p[i] = levels[e.degree - i][i];
    }
}

} // namespace

double length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector2 normalize(Vector2 v)
{
    const double l = length(v);
    return l > 0.0 ? Vector2{v.x / l, v.y / l} : Vector2{0.0, 1.0};
}

bool closer(const SignedDistance& a, const SignedDistance& b)
{
    // Signs are ignored here. Two edges meeting at a corner are often equally far from a point,
    // and then dot decides which edge, and so which sign, is kept.
    const double da = std::abs(a.distance), db = std::abs(b.distance);
    return da < db || (da == db && a.dot < b.dot);
}

Vector2 EdgeSegment::point(double t) const
{
    const double s = 1.0 - t;
    switch (degree) {
    case 2: return s * s * p[0] + 2.0 * s * t * p[1] + t * t * p[2];
    case 3: return s * s * s * p[0] + 3.0 * s * s * t * p[1] + 3.0 * s * t * t * p[2] + t * t * t * p[3];
    default: return mix(p[0], p[1], t);
    }
}

Vector2 EdgeSegment::direction(double t) const
{
    Vector2 d;
    const double s = 1.0 - t;
    switch (degree) {
    case 2: d = 2.0 * (s * (p[1] - p[0]) + t * (p[2] - p[1])); break;
    case 3: d = 3.0 * (s * s * (p[1] - p[0]) + 2.0 * s * t * (p[2] - p[1]) + t * t * (p[3] - p[2])); break;
    default: d = p[1] - p[0]; break;
    }
    // At t = 0 a cubic with p[1] equal to p[0] has a zero derivative. The chord stands in for it,
    // since normalize would otherwise answer (0, 1), whatever way the curve runs.
    if (d.x == 0.0 && d.y == 0.0) // a control point on an end point
        d = p[degree] - p[0];
    return d;
}

SignedDistance EdgeSegment::signedDistance(Vector2 origin, double& param) const
{
    if (degree == 1) {
        const Vector2 aq = origin - p[0], ab = p[1] - p[0];
        const double ab2 = dotProduct(ab, ab);
        // The projection is deliberately left unclamped: below 0 or above 1 it tells
        // distanceToPseudoDistance which end was passed. A zero-length line gets 0, which avoids
        // the division by zero.
        param = ab2 > 0.0 ? dotProduct(aq, ab) / ab2 : 0.0;
        const Vector2 eq = (param > 0.5 ? p[1] : p[0]) - origin;
        const double endpoint = length(eq);
        // Only a foot strictly inside the line gives the perpendicular distance; its dot of 0 wins
        // ties against distances measured to an end point.
        if (param > 0.0 && param < 1.0) {
            const double ortho = crossProduct(normalize(ab), aq);
            if (std::abs(ortho) < endpoint)
                return {ortho, 0.0};
        }
        return {sign(crossProduct(ab, origin - (param > 0.5 ? p[1] : p[0]))) * endpoint,
                std::abs(dotProduct(normalize(ab), normalize(eq)))};
    }
    // Candidates: both ends, and Newton's method on d/dt |P(t) − origin|² from several starts.
    double bestT = 0.0;
    // The ends are measured first because the minimum over 0..1 may lie there without the
    // derivative being zero, where Newton's method would not find it.
    double best = length(point(0.0) - origin);
    const double end = length(point(1.0) - origin);
    if (end < best) {
        best = end;
        bestT = 1.0;
    }
    const int starts = degree == 2 ? 4 : 8;
    for (int s = 0; s <= starts; ++s) {
        double t = static_cast<double>(s) / starts;
        for (int step = 0; step < 6; ++step) {
            const Vector2 q = point(t) - origin, d = direction(t), dd = secondDerivative(*this, t);
            // The root sought is that of q·d, whose derivative is d·d + q·dd. A root may also be a
            // farthest point, so a step counts only if it shortens the best distance.
            const double denominator = dotProduct(d, d) + dotProduct(q, dd);
            if (denominator == 0.0)
                break;
            t -= dotProduct(q, d) / denominator;
            // Leaving 0..1 ends this start without loss, as both ends are already candidates.
            if (t < 0.0 || t > 1.0)
                break;
            const double l = length(point(t) - origin);
            if (l < best) {
                best = l;
                bestT = t;
            }
        }
    }
    const Vector2 nearest = point(bestT), d = direction(bestT);
    const double sd = sign(crossProduct(d, origin - nearest)) * best;
    // Beyond an end the parameter leaves 0..1, so that the pseudo-distance can extend it.
    param = bestT;
    // An end can also be the nearest point without being passed, so the parameter moves outside
    // only if the point lies behind the start or ahead of the end along the tangent. The values -1
    // and 2 are mere markers; only their side of 0..1 is tested later.
    if (bestT == 0.0 && dotProduct(d, origin - nearest) < 0.0)
        param = -1.0;
    else if (bestT == 1.0 && dotProduct(d, origin - nearest) > 0.0)
        param = 2.0;
    return {sd, best > 0.0 ? std::abs(dotProduct(normalize(d), normalize(nearest - origin))) : 0.0};
}

void EdgeSegment::distanceToPseudoDistance(SignedDistance& distance, Vector2 origin, double param) const
{
    // For the line (0, 0) to (10, 0) and the point (-3, 4), signedDistance gives 5 with parameter
    // -0.3. The point is behind the start, and its distance to the extended line is 4, so 4 with
    // dot 0 replaces 5.
    if (param < 0.0) {
        const Vector2 dir = normalize(direction(0.0)), aq = origin - point(0.0);
        if (dotProduct(aq, dir) < 0.0) {
            const double pseudo = crossProduct(dir, aq);
            if (std::abs(pseudo) <= std::abs(distance.distance))
                distance = {pseudo, 0.0};
        }
    } else if (param > 1.0) {
        const Vector2 dir = normalize(direction(1.0)), bq = origin - point(1.0);
        if (dotProduct(bq, dir) > 0.0) {
            const double pseudo = crossProduct(dir, bq);
            if (std::abs(pseudo) <= std::abs(distance.distance))
                distance = {pseudo, 0.0};
        }
    }
}

void EdgeSegment::bound(double& left, double& bottom, double& right, double& top) const
{
    const int steps = degree == 1 ? 1 : 24;
    for (int i = 0; i <= steps; ++i) {
        const Vector2 q = point(static_cast<double>(i) / steps);
        // The box is widened, not set, so the caller must pass starting values that any point
        // replaces; this lets contours and shapes gather one box over many edges.
        left = std::min(left, q.x);
        right = std::max(right, q.x);
        bottom = std::min(bottom, q.y);
        top = std::max(top, q.y);
    }
}

int EdgeSegment::scanlineIntersections(double y, double x[16], int dy[16]) const
{
    const int pieces = degree == 1 ? 1 : 16;
    int count = 0;
    Vector2 a = p[0];
    for (int i = 1; i <= pieces && count < 16; ++i) {
        // The last piece ends on the stored point, not a computed one, so that neighbouring edges
        // test the same y at their joint. Each piece adds at most one crossing, so 16 entries
        // suffice.
        const Vector2 b = i == pieces ? p[degree] : point(static_cast<double>(i) / pieces);
        // Half-open in y, so a crossing through a shared end point counts once.
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
            // The divisor cannot be zero: the test above requires a.y and b.y to lie on different
            // sides of y, which also leaves out horizontal pieces.
            x[count] = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            dy[count] = b.y > a.y ? 1 : -1;
            ++count;
        }
        a = b;
    }
    return count;
}

void EdgeSegment::reverse()
{
    // A quadratic swaps only its ends and keeps the middle control point; a cubic swaps two pairs.
    for (int i = 0; i < (degree + 1) / 2; ++i)
        std::swap(p[i], p[degree - i]);
}

void EdgeSegment::splitInThirds(EdgeSegment& a, EdgeSegment& b, EdgeSegment& c) const
{
    EdgeSegment rest;
    // Cutting at 1/3 leaves a rest covering 1/3 to 1, whose middle is 2/3 of the original
    // parameter.
    split(*this, 1.0 / 3.0, a, rest);
    split(rest, 0.5, b, c);
}

int Contour::winding() const
{
    double area = 0.0;
    for (const EdgeSegment& e : edges) {
        const int steps = e.degree == 1 ? 1 : 8;
        Vector2 a = e.p[0];
        for (int i = 1; i <= steps; ++i) {
            const Vector2 b = i == steps ? e.p[e.degree] : e.point(static_cast<double>(i) / steps);
            // Summed cross products give twice the enclosed area, so a counter-clockwise unit
            // square yields 2. Only the sign is used, hence no halving.
            area += crossProduct(a, b);
            a = b;
        }
    }
    return area > 0.0 ? 1 : (area < 0.0 ? -1 : 0);
}

void Contour::reverse()
{
    // Both steps are needed: reversing just the order, or just the edges, would break the chain of
    // end points that validate checks.
    std::reverse(edges.begin(), edges.end());
    for (EdgeSegment& e : edges)
        e.reverse();
}

void Contour::bound(double& left, double& bottom, double& right, double& top) const
{
    for (const EdgeSegment& e : edges)
        e.bound(left, bottom, right, top);
}

void Shape::normalize()
{
    for (Contour& contour : contours)
        if (contour.edges.size() == 1) {
            EdgeSegment a, b, c;
            contour.edges[0].splitInThirds(a, b, c);
            contour.edges = {a, b, c};
        }
}

bool Shape::validate() const
{
    for (const Contour& contour : contours) {
        if (contour.edges.empty())
            continue;
        // Starting from the last edge's end makes the first comparison check the closing joint; a
        // single edge is compared with itself.
        Vector2 corner = contour.edges.back().p[contour.edges.back().degree];
        for (const EdgeSegment& e : contour.edges) {
            if (std::abs(e.p[0].x - corner.x) > 1e-9 || std::abs(e.p[0].y - corner.y) > 1e-9)
                return false;
            corner = e.p[e.degree];
        }
    }
    return true;
}

void Shape::bound(double& left, double& bottom, double& right, double& top) const
{
    for (const Contour& contour : contours)
        contour.bound(left, bottom, right, top);
}

bool Shape::inside(double x, double y) const
{
    int winding = 0;
    double xs[16];
    int dys[16];
    for (const Contour& contour : contours)
        for (const EdgeSegment& e : contour.edges) {
            const int n = e.scanlineIntersections(y, xs, dys);
            for (int i = 0; i < n; ++i)
                if (xs[i] > x)
                    winding += dys[i];
        }
    return winding != 0;
}

void Shape::orientContours()
{
    // Decided against the fill as loaded, then applied: reversing one contour changes the
    // fill the others are probed against.
    std::vector<bool> reversed(contours.size(), false);
    for (size_t i = 0; i < contours.size(); ++i) {
        // Probe both sides of edge midpoints: the fill must lie on the left of every edge.
        for (const EdgeSegment& e : contours[i].edges) {
            // The namespace is spelled out because a plain normalize would find the member
            // Shape::normalize here.
            const Vector2 m = e.point(0.5), d = Msdf::normalize(e.direction(0.5));
            const Vector2 left{-d.y, d.x};
            // The probe distance scales with the chord: a chord of 10 gives 0.01. The floor of
            // 1e-6 keeps the probes apart when an edge ends where it starts.
            const double epsilon = 1e-3 * std::max(length(e.p[e.degree] - e.p[0]), 1e-3);
            const bool l = inside(m.x + epsilon * left.x, m.y + epsilon * left.y);
            const bool r = inside(m.x - epsilon * left.x, m.y - epsilon * left.y);
            // Equal answers say nothing about direction, so the next edge is tried. The first edge
            // with fill on one side decides, and a contour without such an edge stays as it is.
            if (l != r) {
                reversed[i] = r;
                break;
            }
        }
    }
    for (size_t i = 0; i < contours.size(); ++i)
        if (reversed[i])
            contours[i].reverse();
}

} // namespace Tolmerand::Msdf
