// Displacement ellipsoids: one principal ellipse per sub-pass (include/Ellipsoid.glsl).
#version 460
#include "include/Ellipsoid.glsl"

layout(location = 0) in vec3 position;

void main()
{
    emitEllipsoidBand(position);
}
