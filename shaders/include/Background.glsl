// The background: 0 a solid colour, 1 a vertical gradient from the first colour at the top to
// the second at the bottom, 2 a radial gradient from the centre (first) to the corners (second).
layout(push_constant, std430) uniform Background {
    uint width;
    uint height;
    uint type;
    uint samples; // the target's sample count
    vec4 firstColor;
    vec4 secondColor;
} pc;

vec4 backgroundColour(vec2 uv)
{
    if (pc.type == 1u)
        return mix(pc.firstColor, pc.secondColor, clamp(uv.y, 0.0, 1.0));
    if (pc.type == 2u)
        return mix(pc.firstColor, pc.secondColor, clamp(length(uv - 0.5) * 1.4142135, 0.0, 1.0));
    return pc.firstColor;
}
