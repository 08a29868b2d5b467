// The background quad's colour: solid or a vertical gradient, as the compute background.
#version 460

layout(push_constant, std430) uniform Background {
    uint width;
    uint height;
    uint type;
    uint enabled;
    vec4 firstColor;
    vec4 secondColor;
} pc;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;

void main()
{
    colour = pc.type == 1u ? mix(pc.firstColor, pc.secondColor, uv.y) : pc.firstColor;
}
