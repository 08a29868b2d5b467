// Cones of the vector heads: mesh vertex with normal, placed by the instance transform.
#version 460
#include "include/ObjectVertex.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

void main()
{
    const InstanceRecord r = visibleInstance();
    emitVertex(r, instanceTransform(r), position, normal);
}
