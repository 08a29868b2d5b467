// A small kernel for the platform's own checks: writes value[i] = i × multiplier + 1 into a
// buffer reached by its device address (index 20 is used by no renderer pipeline).
#version 460
#extension GL_EXT_buffer_reference : require
#extension GL_EXT_shader_explicit_arithmetic_types_int64 : require
layout(local_size_x = 64) in;

layout(buffer_reference, std430, buffer_reference_align = 4) buffer Values {
    uint value[];
};

layout(push_constant, std430) uniform Fill {
    uint64_t address;
    uint count;
    uint multiplier;
} pc;

void main()
{
    const uint i = gl_GlobalInvocationID.x;
    if (i >= pc.count)
        return;
    Values(pc.address).value[i] = i * pc.multiplier + 1u;
}
