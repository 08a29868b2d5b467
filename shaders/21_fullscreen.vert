// The background quad: four strip vertices from the vertex index, no vertex input.
#version 460
#include "include/Background.glsl"

layout(location = 0) out vec2 uv;

void main()
{
    uv = vec2(float(gl_VertexIndex & 1), float((gl_VertexIndex >> 1) & 1));
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
