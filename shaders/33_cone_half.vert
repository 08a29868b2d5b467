// Cones of the vector heads (16-bit mesh): mesh vertex with normal, placed by the instance transform.
#version 460
#include "include/ObjectVertex.glsl"

layout(location = 0) in uvec2 packedPosition;
layout(location = 1) in uint packedNormal;

void main()
{
    const InstanceRecord r = visibleInstance();
    emitVertex(r, instanceTransform(r), halfPosition(packedPosition), halfNormal(packedPosition, packedNormal));
}
