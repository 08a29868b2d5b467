// The view output: the drawn part of the composed image copied into the view's output image,
// smoothed by FXAA when the view's sixth switch is on, with the outline of the hovered and the inspected object and the crosshair at the cursor,
// and last the camera's colour filter and gamma, so that they act on everything the view shows.
// Define VIEW_OUTPUT_EXPORT for the export variant (16-bit target, no hover, cursor or crosshair).
#include "Common.glsl"
#extension GL_EXT_control_flow_attributes : require
layout(local_size_x = 16, local_size_y = 16) in;

layout(set = 0, binding = 1, scalar) uniform ViewBlock { ViewData view; };
layout(set = 0, binding = 4, scalar) uniform HighlightBlock { HighlightData highlight; };
layout(set = 0, binding = 15) uniform sampler2D composedImage;
layout(set = 0, binding = 16) uniform usampler2D entityImage;
#ifdef VIEW_OUTPUT_EXPORT
layout(set = 0, binding = 20, rgba16) uniform writeonly image2D outputImage;
#else
layout(set = 0, binding = 20, rgba8) uniform writeonly image2D outputImage;
#endif

layout(push_constant, scalar) uniform ViewOutputPush {
    float parameters[8];
    int switches[8];  // 0 the view flag, 5 FXAA, 6 and 7 the cursor position
    uvec2 drawExtent;
    uvec2 outputExtent;
    uint picked;
    uint inspected;
    int reserved;
    float fxaaMaxSpan;
    float fxaaMinReduce;
    float fxaaMulReduce;
    float fxaaLumaMin;
    float fxaaLumaMax;
    uint64_t labels;
    uint labelCount;
} pc;

vec4 composedAt(vec2 uv) { return textureLod(composedImage, uv, 0.0); }

// FXAA 3.11-style edge blur along the local luma gradient; `centre` is the composed pixel at uv.
// Alpha is filtered with the colour: the export's premultiplied edges against a clear
// background keep their coverage (and their own colour once divided by it).
vec4 fxaa(vec2 uv, vec2 texel, vec4 centre)
{
    const float lumaNW = luminance(composedAt(uv + vec2(-1.0, -1.0) * texel).rgb);
    const float lumaNE = luminance(composedAt(uv + vec2(1.0, -1.0) * texel).rgb);
    const float lumaSW = luminance(composedAt(uv + vec2(-1.0, 1.0) * texel).rgb);
    const float lumaSE = luminance(composedAt(uv + vec2(1.0, 1.0) * texel).rgb);
    const float lumaM = luminance(centre.rgb);
    const float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    const float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    if (lumaMax - lumaMin < max(pc.fxaaLumaMin, lumaMax * pc.fxaaLumaMax))
        return centre;
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    const float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * pc.fxaaMulReduce, pc.fxaaMinReduce);
    const float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-pc.fxaaMaxSpan), vec2(pc.fxaaMaxSpan)) * texel;
    const vec4 a = 0.5 * (composedAt(uv + dir * (1.0 / 3.0 - 0.5)) + composedAt(uv + dir * (2.0 / 3.0 - 0.5)));
    const vec4 b = a * 0.5 + 0.25 * (composedAt(uv - dir * 0.5) + composedAt(uv + dir * 0.5));
    const float lumaB = luminance(b.rgb);
    return (lumaB < lumaMin || lumaB > lumaMax) ? a : b;
}

// Whether the pixel is on the border of the region of the inspected (x) and of the picked (y)
// entity in the entity image: its own texel holds the entity and one of the eight around it, two
// texels away, does not. Both are found from one set of reads (lavapipe runs both tests in full
// for every pixel, whatever the entities are).
bvec2 outlines(ivec2 q, uvec2 entities)
{
    const uint own = texelFetch(entityImage, q, 0).r;
    const bvec2 inside = bvec2(entities.x != 0xFFFFFFFFu && own == entities.x, entities.y != 0xFFFFFFFFu && own == entities.y);
    const ivec2 limit = ivec2(max(pc.drawExtent, uvec2(1u))) - 1;
    // The own texel is the middle one of the nine: it differs only where the pixel is outside.
    const ivec2 offsets[8] = ivec2[8](ivec2(-1, -1), ivec2(0, -1), ivec2(1, -1), ivec2(-1, 0), ivec2(1, 0), ivec2(-1, 1),
                                      ivec2(0, 1), ivec2(1, 1));
    bvec2 border = bvec2(false);
    [[unroll]] for (int k = 0; k < 8; ++k) {
        const uint around = texelFetch(entityImage, clamp(q + offsets[k] * 2, ivec2(0), limit), 0).r;
        border = bvec2(border.x || around != entities.x, border.y || around != entities.y);
    }
    return bvec2(inside.x && border.x, inside.y && border.y);
}

// Colour-vision deficiency as Machado, Oliveira and Fernandes (2009) model it: full dichromacy
// (severity 1) for the -opias, severity 0.6 for the -anomalies. Rows as printed there; GLSL's
// mat3 takes columns, so each matrix is applied as row · colour.
const mat3 kDeficiency[6] = mat3[6](
    // 1 deuteranopia
    mat3(0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881),
    // 2 deuteranomaly
    mat3(0.547494, 0.607765, -0.155259, 0.181692, 0.781742, 0.036566, -0.010410, 0.027275, 0.983136),
    // 3 protanopia
    mat3(0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998),
    // 4 protanomaly
    mat3(0.385450, 0.769005, -0.154455, 0.100526, 0.829802, 0.069673, -0.007442, -0.022190, 1.029632),
    // 5 tritanopia
    mat3(1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900),
    // 6 tritanomaly
    mat3(1.104996, -0.046633, -0.058363, -0.032137, 0.971635, 0.060503, 0.001336, 0.317922, 0.680742));

// Hable's filmic curve (2010) with his published constants.
vec3 hable(vec3 x)
{
    const float a = 0.15, b = 0.50, c = 0.10, d = 0.20, e = 0.02, f = 0.30;
    return ((x * (a * x + c * b) + d * e) / (x * (a * x + b) + d * f)) - e / f;
}

// The camera's colour filter (0 none, 1 to 7 deficiencies, 8 to 10 tone maps, 16 negative);
// unknown codes leave the colour as it is.
vec3 colourFilter(vec3 c, uint code)
{
    if (code >= 1u && code <= 6u)
        return clamp(c * kDeficiency[code - 1u], 0.0, 1.0);
    if (code == 7u)
        return vec3(luminance(c));
    if (code == 8u) // Narkowicz's fit of the ACES curve (2015)
        return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    if (code == 9u)
        return clamp(hable(2.0 * c) / hable(vec3(11.2)), 0.0, 1.0);
    if (code == 10u) // the tanh curve Xor showed in 2023: darker mid-tones than the others
        return tanh(c);
    if (code == 16u)
        return 1.0 - c;
    return c;
}

void main()
{
    const ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    // The drawn region is copied pixel for pixel into the top-left corner of the output image:
    // the interface shows that corner alone (its texture coordinates end at the drawn extent over
    // the image's), and an export's output is exactly its drawn size. Stretching the drawn region
    // over the whole output attachment put the view's centre at the shown corner's far edge.
    const uvec2 region = min(max(pc.drawExtent, uvec2(1u)), max(pc.outputExtent, uvec2(1u)));
    if (p.x >= int(region.x) || p.y >= int(region.y))
        return;
    const vec2 imageSize = vec2(textureSize(composedImage, 0));
    const vec2 source = vec2(p) + 0.5;
    const vec2 uv = source / imageSize;
    // One read of the pixel serves the plain copy, FXAA's centre and the coverage.
    const vec4 composed = textureLod(composedImage, uv, 0.0);
    const vec4 filtered = pc.switches[5] != 0 ? fxaa(uv, 1.0 / imageSize, composed) : composed;
#ifdef VIEW_OUTPUT_EXPORT
    // The export's composed image is premultiplied: its picture is straight colour and alpha.
    vec3 colour = filtered.a > 0.0 ? filtered.rgb / filtered.a : vec3(0.0);
#else
    vec3 colour = filtered.rgb;
#endif
    const ivec2 q = ivec2(source);
    const bvec2 outlined = outlines(q, uvec2(pc.inspected, pc.picked));
    if (outlined.x)
        colour = mix(colour, highlight.inspectionColor.rgb, highlight.inspectionColor.a);
#ifndef VIEW_OUTPUT_EXPORT
    if ((highlight.switches & 2u) != 0u && outlined.y)
        colour = mix(colour, highlight.hoverColor.rgb, highlight.hoverColor.a);
    const ivec2 cursor = ivec2(pc.switches[6], pc.switches[7]);
    if ((highlight.switches & 4u) != 0u && cursor.x >= 0 && cursor.y >= 0 && (p.x == cursor.x || p.y == cursor.y))
        colour = mix(colour, highlight.crosshairColor.rgb, highlight.crosshairColor.a);
#endif
    colour = colourFilter(clamp(colour, 0.0, 1.0), view.tail[kColorFilter]);
    const float inverseGamma = uintBitsToFloat(view.tail[kInverseGamma]);
    if (inverseGamma > 0.0 && inverseGamma != 1.0)
        colour = pow(colour, vec3(inverseGamma));
    imageStore(outputImage, p, vec4(colour, filtered.a));
}
