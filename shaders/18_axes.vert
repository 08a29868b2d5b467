// Reference axes: the arrow mesh (along +z from 0) turned by the axis's rotation and the
// structure's view rotation, fitted into the corner inset that the viewport gives. The push
// block holds the address of the axes' 244-byte parameter block; instance i is axis i.
#version 460
#include "include/Common.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

layout(push_constant, scalar) uniform AxesPush { uint64_t parameters; } pc;
layout(set = 0, binding = 1, scalar) uniform ViewBlock { ViewData view; };
layout(set = 0, binding = 4, scalar) uniform HighlightBlock { HighlightData highlight; };

layout(buffer_reference, scalar, buffer_reference_align = 4) readonly buffer AxesParameters {
    uint commands[15];
    vec4 colours[3];
    mat3 rotations[3];
    uint entity;
    uint flags;
    float headLength;
    float headScale;
    float axisLength;
    float shaftRadius;
    int style;
};

layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec4 vColour;
layout(location = 2) flat out uint vEntity;
layout(location = 3) flat out uint vFlags;

void main()
{
    AxesParameters a = AxesParameters(pc.parameters);
    const uint axis = min(uint(gl_InstanceIndex), 2u);
    const mat3 turn = mat3(view.modelView) * a.rotations[axis];
    const float extent = max(a.axisLength + a.headLength, 1e-6);
    const vec3 q = turn * position / extent;
    // Eye space is turned by 180° against the screen, as the scene's projection shows it (x
    // negated; Vulkan's clip y points down, so y keeps its sign). Nearer points get greater
    // depth, as in the scene passes.
    gl_Position = vec4(-q.x, q.y, 0.5 + 0.5 * clamp(q.z, -1.0, 1.0), 1.0);
    vNormal = normalize(turn * normal);
    // The pipeline's uniform bindings reach the vertex stage only, so the selection marking
    // (a pulse between the two selection colours) is applied here.
    vec4 colour = a.colours[axis];
    if ((highlight.switches & 1u) != 0u && (a.flags & 2u) != 0u) {
        const vec4 mark = fract(highlight.time * 0.25) < 0.5 ? highlight.firstColor : highlight.secondColor;
        colour.rgb = mix(colour.rgb, mark.rgb, mark.a * 0.5);
    }
    vColour = colour;
    vEntity = a.entity;
    vFlags = (a.flags & 0xFFu) << 16;
}
