// Displacement ellipsoids (16-bit mesh): one principal ellipse per sub-pass (include/Ellipsoid.glsl).
#version 460
#include "include/Ellipsoid.glsl"

layout(location = 0) in uvec2 packedPosition;

void main()
{
    emitEllipsoidBand(halfPosition(packedPosition));
}
