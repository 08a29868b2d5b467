// Culling and level of detail: one invocation per instance of a slot. The index of a visible
// instance is appended to the visible list of its level j (elements from j × count on) and
// counted in the instance count of draw command j. Levels by the projected radius in pixels: 0 above 48,
// 1 above 16, 2 above 6, else 3 (only with CULL_LOD; without it every instance takes level 0).
// The frustum test and the level take the longest column of the transform, except in slots of
// cylinders and cones (flag bit 4): their level takes the middle column, which is the ring
// radius (two equal columns across, the length along), so a long thin bond gets the segments
// its thickness needs. Spheres keep the longest column, displacement ellipsoids (flag bit 1) the
// longest semi-axis of their record.
// Define CULL_LOD and CULL_PERSPECTIVE to choose the variant.
#include "Common.glsl"
layout(local_size_x = 64) in;

layout(buffer_reference, scalar, buffer_reference_align = 4) buffer Counters { uvec3 counters[4]; };
// VkDrawIndexedIndirectCommand: indexCount, instanceCount, firstIndex, vertexOffset, firstInstance.
layout(buffer_reference, scalar, buffer_reference_align = 4) buffer Commands { uint commands[20]; };

layout(push_constant, scalar) uniform CullPush {
    uint count;
    uint flags; // bit 0 level of detail, bit 1 ellipsoid slot, bit 2 selection shown, bit 3 culling
                // flag, bit 4 cylinder or cone meshes
    uint64_t viewBlock;
    uint64_t instances;
    uint64_t counters;
    uint64_t commands;
    uint64_t visible;
    uint64_t highlight;
    float pixelsPerUnit;
    vec3 eye;       // the camera's eye in structure coordinates
    vec3 direction; // lookAt minus the eye
} pc;

// Whether a sphere around `centre` lies at least partly inside the four side planes.
bool insideFrustum(mat4 m, vec3 centre, float radius)
{
    const vec4 row0 = vec4(m[0][0], m[1][0], m[2][0], m[3][0]);
    const vec4 row1 = vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
    const vec4 row3 = vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
    const vec4 planes[4] = vec4[4](row3 + row0, row3 - row0, row3 + row1, row3 - row1);
    for (int i = 0; i < 4; ++i) {
        const float len = length(planes[i].xyz);
        if (len > 0.0 && dot(planes[i].xyz, centre) + planes[i].w < -radius * len)
            return false;
    }
    return true;
}

void main()
{
    const uint i = gl_GlobalInvocationID.x;
    if (i >= pc.count)
        return;
    InstanceList list = InstanceList(pc.instances);
    const InstanceRecord r = list.records[i];
    if ((instanceFlags(r) & kFlagVisible) == 0u)
        return;
    ViewRef view = ViewRef(pc.viewBlock);
    const vec3 centre = r.column3.xyz;
    const vec3 lengths = (pc.flags & 2u) != 0u
        ? abs(ellipsoidLengths(r))
        : vec3(length(r.column0.xyz), length(r.column1.xyz), length(r.column2.xyz));
    float radius = max(max(lengths.x, lengths.y), lengths.z);
    if ((pc.flags & 2u) != 0u)
        radius *= 1.01; // the ellipsoid band mesh is 1.01 wide
    const float middle = max(min(lengths.x, lengths.y), min(max(lengths.x, lengths.y), lengths.z));
    if (!insideFrustum(view.data.modelViewProjection, centre, radius))
        return;
    uint level = 0u;
#ifdef CULL_LOD
    if ((pc.flags & 1u) != 0u) {
#ifdef CULL_PERSPECTIVE
        const float along = max(dot(centre - pc.eye, normalize(pc.direction)), 1e-3);
        const float pixels = ((pc.flags & 16u) != 0u ? middle : radius) * pc.pixelsPerUnit / along;
#else
        const float pixels = ((pc.flags & 16u) != 0u ? middle : radius) * pc.pixelsPerUnit;
#endif
        level = pixels > 48.0 ? 0u : (pixels > 16.0 ? 1u : (pixels > 6.0 ? 2u : 3u));
    }
#endif
    Counters counters = Counters(pc.counters);
    Commands commands = Commands(pc.commands);
    const uint slot = atomicAdd(counters.counters[level].x, 1u);
    atomicAdd(commands.commands[level * 5u + 1u], 1u);
    // An index rather than a copy of the record: the list needs four entries per instance (one
    // per level), and 108-byte copies made it four times the size of the instance array.
    VisibleList visible = VisibleList(pc.visible);
    visible.indices[level * pc.count + slot] = i;
}
