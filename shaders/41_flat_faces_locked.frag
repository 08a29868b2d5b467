// Flat-shaded polyhedron faces: the face normal from the screen-space derivatives of the
// view-space position; lock-bitmap store.
#version 460

#include "include/ObjectFragment.glsl"

void main()
{
    vec3 n = cross(dFdx(vViewPosition), dFdy(vViewPosition));
    n = dot(n, n) > 0.0 ? normalize(n) : vNormal;
    writeObjectFragment(dot(n, vNormal) < 0.0 ? -n : n, vColour);
}
