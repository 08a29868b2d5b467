// Spheres (atoms, box corners, polyhedron vertices, surface-box corners): the unit-sphere
// point is decoded from its packed latitude and longitude codes; the normal is the point.
#version 460
#include "include/ObjectVertex.glsl"

layout(location = 0) in uint packedPoint;

void main()
{
    const float pi = 3.1415927;
    const float latitude = (float(packedPoint >> 16) / 65535.0 - 0.5) * pi;
    const float longitude = float(packedPoint & 0xFFFFu) / 65535.0 * 6.2831855;
    const vec3 p = vec3(cos(latitude) * cos(longitude), cos(latitude) * sin(longitude), sin(latitude));
    const InstanceRecord r = visibleInstance();
    emitVertex(r, instanceTransform(r), p, p);
}
