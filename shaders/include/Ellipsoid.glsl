// The displacement-ellipsoid vertex shaders (32- and 16-bit meshes): sub-pass k draws the
// principal ellipse across axis k as a band, the unit cylinder turned so that its axis runs
// along principal axis k, scaled by the semi-axes and as thick as the record's line width (Å).
#include "ObjectVertex.glsl"

void emitEllipsoidBand(vec3 p)
{
    const InstanceRecord r = visibleInstance();
    const vec3 lengths = ellipsoidLengths(r);
    const mat4 transform = mat4(vec4(r.column0.xyz * lengths.x, 0.0), vec4(r.column1.xyz * lengths.y, 0.0),
                                vec4(r.column2.xyz * lengths.z, 0.0), vec4(r.column3.xyz, 1.0));
    const uint k = min(pc.subPass, 2u);
    // Axis k is scaled by its length below, so the unit band is made thinner by the same factor.
    const float width = abs(r.column3.w) / max(lengths[k], 1e-6);
    const vec3 band = vec3(p.xy, p.z * width);
    const vec3 radial = vec3(p.xy, 0.0);
    // Cyclic turn of the cylinder's (x, y, z) onto the axes (k+1, k+2, k).
    const vec3 local = k == 2u ? band : (k == 0u ? band.zxy : band.yzx);
    const vec3 normal = k == 2u ? radial : (k == 0u ? radial.zxy : radial.yzx);
    emitVertex(r, transform, local, normal);
}
