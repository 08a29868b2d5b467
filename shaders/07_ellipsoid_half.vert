// Displacement ellipsoids (16-bit mesh): each sub-pass draws one principal ellipse as a thin band. The
// band is the unit cylinder turned so that its axis runs along principal axis k (the sub-pass)
// and flattened to the record's band width (the half float of the flag word, 0.05 when 0);
// the instance transform then scales the principal axes by the radii.
#version 460
#include "include/ObjectVertex.glsl"

layout(location = 0) in uvec2 packedPosition;

void main()
{
    const InstanceRecord r = visibleInstance();
    const vec3 p = halfPosition(packedPosition);
    const float width = instanceHalfValue(r) > 0.0 ? instanceHalfValue(r) : 0.05;
    const vec3 band = vec3(p.xy, p.z * width);
    const vec3 radial = vec3(p.xy, 0.0);
    const uint k = min(pc.subPass, 2u);
    // Cyclic turn of the cylinder's (x, y, z) onto the axes (k+1, k+2, k).
    const vec3 local = k == 2u ? band : (k == 0u ? band.zxy : band.yzx);
    const vec3 normal = k == 2u ? radial : (k == 0u ? radial.zxy : radial.yzx);
    emitVertex(r, instanceTransform(r), local, normal);
}
