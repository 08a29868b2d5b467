// The background, by the structure's background type: 0 the first colour alone; 1 vertical, the
// first colour at the top to the second at the bottom; 2 horizontal, first at the left to second
// at the right; 3 vertical centred and 4 horizontal centred, the first colour along the middle
// line to the second at both edges; 5 spherical, the first colour at the centre to the second at
// the corners, round in pixels whatever the view's aspect. Any other type is the first colour.
// The colour is written premultiplied by its alpha, so that a multisample resolve blends an
// edge's samples with a clear background as coverage.
layout(push_constant, std430) uniform Background {
    uint width;
    uint height;
    uint type;
    uint samples; // the target's sample count
    vec4 firstColor;
    vec4 secondColor;
} pc;

// uv: 0 at the top-left corner, 1 at the bottom-right one.
vec4 straightBackgroundColour(vec2 uv)
{
    float t = 0.0;
    if (pc.type == 1u)
        t = uv.y;
    else if (pc.type == 2u)
        t = uv.x;
    else if (pc.type == 3u)
        t = abs(2.0 * uv.y - 1.0);
    else if (pc.type == 4u)
        t = abs(2.0 * uv.x - 1.0);
    else if (pc.type == 5u) {
        const vec2 halfSize = 0.5 * vec2(max(pc.width, 1u), max(pc.height, 1u));
        t = length((uv - 0.5) * 2.0 * halfSize) / length(halfSize);
    } else
        return pc.firstColor;
    return mix(pc.firstColor, pc.secondColor, clamp(t, 0.0, 1.0));
}

vec4 backgroundColour(vec2 uv)
{
    const vec4 c = straightBackgroundColour(uv);
    return vec4(c.rgb * c.a, c.a);
}
