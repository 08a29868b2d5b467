// Polyhedron faces: face vertices in structure coordinates; one record per draw (stride 0)
// with an offset, the colour, the render flags and the entity.
#version 460
#include "include/ObjectVertex.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 offset;
layout(location = 3) in vec4 colour;
// The face record holds the render flags at byte 48 and the entity at byte 52 (the
// pipeline's locations 4 and 5).
layout(location = 4) in uint flags;
layout(location = 5) in uint entity;

void main()
{
    const vec4 scene = vec4(position + offset, 1.0);
    gl_Position = view.modelViewProjection * scene;
    vNormal = normalize(mat3(view.modelView) * normal);
    vViewPosition = (view.modelView * scene).xyz;
    vColour = colour;
    vEntity = entity;
    // Faces carry the render flags in bits 0 to 2; the fragment stage reads them at 16 to 18.
    vFlags = (flags & 0xFFu) << 16;
    vSide = -1.0;
    vSecondColour = colour;
}
