// Reference axes: opaque colour, view-space normal and entity, like the opaque objects (the
// selection marking comes from the vertex stage).
#version 460
#include "include/Common.glsl"

layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec4 vColour;
layout(location = 2) flat in uint vEntity;
layout(location = 3) flat in uint vFlags;

layout(location = 0) out vec4 outNormal;
layout(location = 1) out vec4 outColour;
layout(location = 2) out uint outEntity;

void main()
{
    const vec3 colour = vColour.rgb;
    const vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    outNormal = encodeSceneNormal(n, (vFlags & kFlagLighting) != 0u);
    outColour = vec4(colour, 1.0);
    outEntity = vEntity;
}
