// Composition of one view: the opaque colour lit by the view's lights (attachment 0 holds the
// view-space normal, 1 the colour or the background, 2 the entity, 3 the depth), darkened by
// ambient occlusion, with the hovered and inspected objects tinted, the transparent fragments of
// the store sorted by depth and blended over it (at most kMaxLayers, nearest kept), the picking
// record written at the cursor, and the emblem in the lower right corner when the view asks for
// it. Define COMPOSITE_EXPORT for the export variant (16-bit target, no cursor effects).
#include "Common.glsl"
layout(local_size_x = 16, local_size_y = 8) in;

layout(set = 0, binding = 2, scalar) uniform LightBlock {
    uint lightCount;
    uint lightSum;
    LightRecord lights[32];
};
layout(set = 0, binding = 5, scalar) buffer StoreHeader { uint allocated; uint overflow; uint stored; } storeHeader;
layout(set = 0, binding = 6, scalar) readonly buffer StoreLinks { uvec2 storeLinks[]; };
layout(set = 0, binding = 7, scalar) readonly buffer StoreFragments { uvec4 storeFragments[]; };
layout(set = 0, binding = 10) uniform sampler2D depthImage;
layout(set = 0, binding = 11) uniform sampler2D normalImage;
layout(set = 0, binding = 12) uniform sampler2D colourImage;
layout(set = 0, binding = 13) uniform usampler2D entityImage;
layout(set = 0, binding = 14) uniform sampler2D occlusionImage;
#ifdef COMPOSITE_EXPORT
layout(set = 0, binding = 15, rgba16) uniform writeonly image2D composed;
#else
layout(set = 0, binding = 15, rgb10_a2) uniform writeonly image2D composed;
#endif

// The 24-byte picking record: the entity under the cursor, then the frame's four statistics.
layout(buffer_reference, scalar, buffer_reference_align = 4) buffer PickingRef { uint words[6]; };
// The 128 × 128 emblem mask: bit clear inside the figure.
layout(buffer_reference, scalar, buffer_reference_align = 4) readonly buffer EmblemRef { uint rows[512]; };

layout(push_constant, scalar) uniform CompositePush {
    uint64_t viewBlock;
    uint64_t highlight;
    uint64_t picking;
    uint64_t emblem;
    uint flags;     // bit 0 the view's first switch, bit 1 ambient occlusion present, bit 2 a clear
                    // background (both of its colours have alpha 0)
    ivec2 cursor;   // pixels from the top-left corner, −1 when outside
    uvec2 size;
    uvec2 extent;   // the attachments' extent
    uvec2 scaledExtent;
    uvec2 picked;   // the picked and the inspected entity (all bits set: none)
    uint capacity;
} pc;

// 0 in the pipeline the renderer binds when the view drew no transparent fragment: its store
// lists are empty, and lavapipe would otherwise run the layer code (every branch of it and a
// pass of every loop) for every pixel.
layout(constant_id = 0) const bool kLayers = true;

const uint kMaxLayers = 32u;

// The light record i's share of the shading.
vec3 lightShare(LightRecord l, vec3 colour, vec3 normal, vec3 position, vec3 toEye, float ambientFactor)
{
    if (l.enabled == 0)
        return vec3(0.0);
    const vec3 toLight = normalize(l.position - position);
    const float diffuse = max(dot(normal, toLight), 0.0);
    const float specular = diffuse > 0.0 ? pow(max(dot(reflect(-toLight, normal), toEye), 0.0), max(l.shininess, 1.0)) : 0.0;
    return l.intensity * l.colour * (colour * (l.ambient * ambientFactor + l.diffuse * diffuse) + l.specular * specular);
}

// The first two lights are read at constant places and the rest in a loop: lavapipe runs every
// branch and at least one pass of every loop, and a light read at a varying place costs it
// several times one read at a fixed place, so the usual two lights go without the loop's price.
vec3 shade(vec3 colour, vec3 normal, vec3 position, bool perspective, float ambientFactor)
{
    const vec3 toEye = perspective ? normalize(-position) : vec3(0.0, 0.0, 1.0);
    const uint count = min(lightCount, 32u);
    vec3 result = vec3(0.0);
    if (count > 0u)
        result += lightShare(lights[0], colour, normal, position, toEye, ambientFactor);
    if (count > 1u)
        result += lightShare(lights[1], colour, normal, position, toEye, ambientFactor);
    for (uint i = 2u; i < count; ++i)
        result += lightShare(lights[i], colour, normal, position, toEye, ambientFactor);
    return count == 0u ? colour * ambientFactor : result;
}

vec3 viewPositionAt(mat4 inverseProjection, vec2 uv, float depth)
{
    const vec2 ndc = uv * vec2(pc.extent) / vec2(max(pc.size, uvec2(1u))) * 2.0 - 1.0;
    const vec4 p = inverseProjection * vec4(ndc, depth, 1.0);
    return p.xyz / (abs(p.w) > 1e-20 ? p.w : 1e-20);
}

bool emblemCovers(ivec2 p)
{
    const ivec2 origin = ivec2(pc.size) - ivec2(136);
    const ivec2 q = p - origin;
    if (q.x < 0 || q.y < 0 || q.x >= 128 || q.y >= 128)
        return false;
    EmblemRef emblem = EmblemRef(pc.emblem);
    const uint word = emblem.rows[q.y * 4 + (q.x >> 5)];
    return (word & (1u << (q.x & 31))) == 0u;
}

void main()
{
    const ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= int(pc.size.x) || p.y >= int(pc.size.y))
        return;
    ViewRef viewRef = ViewRef(pc.viewBlock);
    // Only the members used are read: a whole-block copy costs a read per member and lane.
    const mat4 inverseProjection = viewRef.data.inverseProjection;
    const bool perspective = viewRef.data.tail[kProjectionType] == 1u;
    HighlightRef highlightRef = HighlightRef(pc.highlight);
    const uint switches = highlightRef.data.switches;
    const vec2 uv = (vec2(p) + 0.5) / vec2(max(pc.extent, uvec2(1u)));
    // The uv is the centre of texel p of the attachments (extent pc.extent): read it directly.
    const vec4 encoded = texelFetch(normalImage, p, 0);
    const vec4 base = texelFetch(colourImage, p, 0);
    const float depth = texelFetch(depthImage, p, 0).r;
    const uint entity = texelFetch(entityImage, p, 0).r;
    // The opaque part as straight colour and coverage. Empty pixels keep the background's
    // (written premultiplied: 0 alpha for a clear background, 1 otherwise). Over a clear
    // background an edge pixel's colour is the objects' own times their coverage: divided back,
    // it keeps its colour and its coverage becomes the alpha. Over any other the resolve has
    // blended the background in, and the pixel counts as covered (lit only when wholly covered).
    const float objects = sceneCoverage(encoded);
    const bool clearBackground = (pc.flags & 4u) != 0u;
    float coverage = base.a;
    vec3 colour = base.a > 0.0 ? base.rgb / base.a : vec3(0.0);
    if (objects > 0.0) {
        coverage = clearBackground ? objects : 1.0;
        const vec3 own = clearBackground ? base.rgb / objects : base.rgb;
        const bool lit = (clearBackground ? encoded.a / objects : encoded.a) > 0.8;
        float ambientFactor = 1.0;
        if ((pc.flags & 2u) != 0u)
            ambientFactor = textureLod(occlusionImage, uv * vec2(pc.extent) / vec2(max(pc.scaledExtent, uvec2(1u))), 0.0).r;
        if (lit)
            colour = shade(own, decodeSceneNormal(encoded), viewPositionAt(inverseProjection, uv, depth), perspective,
                           ambientFactor);
        else
            colour = own * ambientFactor;
    }
#ifndef COMPOSITE_EXPORT
    if ((switches & 2u) != 0u && entity != 0xFFFFFFFFu && entity == pc.picked.x)
        colour = mix(colour, highlightRef.data.hoverColor.rgb, highlightRef.data.hoverColor.a * 0.5);
#endif
    if (entity != 0xFFFFFFFFu && entity == pc.picked.y)
        colour = mix(colour, highlightRef.data.inspectionColor.rgb, highlightRef.data.inspectionColor.a * 0.5);
    // Premultiplied from here on: transparent layers are blended over it with their own alpha.
    vec3 premultiplied = clamp(colour, 0.0, 1.0) * coverage;

    if (kLayers) {
        // Transparent layers: gather the pixel's list, keep the nearest kMaxLayers, blend far to near.
        const uint pixel = uint(p.y) * pc.size.x + uint(p.x);
        uint layerIndex[kMaxLayers];
        float layerDepth[kMaxLayers];
        uint layers = 0u;
        // A store smaller than the view (or none: 4-byte buffers) holds no list for this pixel.
        uint next = pixel < pc.capacity ? storeLinks[pixel].x : 0u;
        for (uint guard = 0u; next != 0u && guard < 4096u; ++guard) {
            const uint index = next - 1u;
            if (index >= pc.capacity)
                break;
            const float d = uintBitsToFloat(storeFragments[index].z);
            if (layers < kMaxLayers) {
                layerIndex[layers] = index;
                layerDepth[layers] = d;
                ++layers;
            } else {
                // Replace the farthest kept layer (least depth) when this one is nearer.
                uint farthest = 0u;
                for (uint k = 1u; k < kMaxLayers; ++k)
                    if (layerDepth[k] < layerDepth[farthest])
                        farthest = k;
                if (d > layerDepth[farthest]) {
                    layerIndex[farthest] = index;
                    layerDepth[farthest] = d;
                }
            }
            next = storeLinks[index].x;
        }
        for (uint a = 1u; a < layers; ++a) {
            const uint ki = layerIndex[a];
            const float kd = layerDepth[a];
            uint b = a;
            while (b > 0u && layerDepth[b - 1u] > kd) {
                layerIndex[b] = layerIndex[b - 1u];
                layerDepth[b] = layerDepth[b - 1u];
                --b;
            }
            layerIndex[b] = ki;
            layerDepth[b] = kd;
        }
        for (uint k = 0u; k < layers; ++k) {
            const uvec4 f = storeFragments[layerIndex[k]];
            const vec4 c = unpackUnorm4x8(f.x);
            const uint fragmentFlags = storeLinks[layerIndex[k]].y;
            vec3 fragmentColour = c.rgb;
            if ((fragmentFlags & kFlagLighting) != 0u)
                fragmentColour = shade(c.rgb, unpackNormal(f.y), viewPositionAt(inverseProjection, uv, layerDepth[k]), perspective, 1.0);
            premultiplied = mix(premultiplied, fragmentColour, c.a);
            coverage += c.a * (1.0 - coverage);
        }
    }

#ifndef COMPOSITE_EXPORT
    if (p == pc.cursor)
        PickingRef(pc.picking).words[0] = entity;
    // The frame's statistics, once per frame: image size, the store's fragment allocations and
    // the fragments it stored (the read-back hands them to the scene context, and an export
    // sizes its store from them). No store: zero fragments.
    if (p == ivec2(0, 0)) {
        PickingRef picking = PickingRef(pc.picking);
        picking.words[1] = pc.size.x;
        picking.words[2] = pc.size.y;
        picking.words[3] = pc.capacity > 0u ? storeHeader.allocated : 0u;
        picking.words[4] = pc.capacity > 0u ? storeHeader.stored : 0u;
    }
#endif
    vec3 straight = coverage > 0.0 ? premultiplied / coverage : vec3(0.0);
    if ((pc.flags & 1u) != 0u && emblemCovers(p))
        straight = mix(straight, vec3(1.0) - straight, 0.35);
#ifdef COMPOSITE_EXPORT
    // Premultiplied for the export's view output, which smooths edges with their coverage.
    imageStore(composed, p, vec4(clamp(straight, 0.0, 1.0) * coverage, coverage));
#else
    imageStore(composed, p, vec4(clamp(straight, 0.0, 1.0), coverage));
#endif
}
