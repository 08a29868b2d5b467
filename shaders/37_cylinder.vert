// Cylinders (bonds, box and polyhedron edges, lines, surface-box edges, vector shafts) without
// vertex input: the index names a vertex of the four cylinder meshes, which are stored one
// after the other from the coarsest (mesh 11) to the finest (mesh 8), each with 4 × s vertices
// (bottom ring, top ring, bottom cap, top cap; vertex j of a ring at angle 2πj/s). The segment
// counts come with the push block.
#version 460
#include "include/ObjectVertex.glsl"
#extension GL_EXT_control_flow_attributes : require

void main()
{
    // The mesh and the vertex in it, without a loop or an integer division (lavapipe runs a
    // loop's body at least once for all vertices and divides lane by lane): the quotient of
    // integers below 2^24 is the floor of (local + 0.5) / segments.
    uint local = uint(gl_VertexIndex);
    uint segments = max(pc.cylinderSegments & 0xFFu, 1u); // mesh 11
    bool found = local < 4u * segments;
    [[unroll]] for (uint mesh = 10u; mesh >= 8u; --mesh) {
        const uint next = max((pc.cylinderSegments >> ((11u - mesh) * 8u)) & 0xFFu, 1u);
        if (!found) {
            local -= 4u * segments;
            segments = next;
            found = local < 4u * segments; // mesh 8 takes the rest
        }
    }
    const uint quotient = uint((float(local) + 0.5) / float(segments));
    const uint group = min(quotient, 3u);
    const uint step = local - quotient * segments;
    const float angle = 6.2831855 * float(step) / float(segments);
    const vec2 ring = vec2(cos(angle), sin(angle));
    const float z = (group == 0u || group == 2u) ? -0.5 : 0.5;
    const vec3 normal = group < 2u ? vec3(ring, 0.0) : vec3(0.0, 0.0, group == 2u ? -1.0 : 1.0);
    const InstanceRecord r = visibleInstance();
    emitVertex(r, instanceTransform(r), vec3(ring, z), normal);
    // A bond with two colours: the second colour's bits in block[1], marked by 1.0 in block[2]
    // (the identity block of every other record has 0 there).
    const uint i = VisibleList(pc.visibleList).indices[uint(gl_InstanceIndex)];
    if (InstanceList(pc.instanceList).records[i].block[2] == 1.0) {
        vSide = z;
        vSecondColour = unpackUnorm4x8(floatBitsToUint(InstanceList(pc.instanceList).records[i].block[1]));
    }
}
