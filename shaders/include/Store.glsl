// The transparency fragment store as the shaders see it. Header words: 0 the allocation
// counter (zeroed per view), 1 overflowed fragments, 2 stored fragments. The 8-byte array holds
// the per-pixel list heads in its first width × height entries ({fragment + 1, list length},
// 0 = empty) and, for a fragment at index i beyond them, its link {next + 1, flags}; the
// 16-byte array holds the fragment at index i: {colour RGBA8, packed normal, depth bits, entity}.
// Writers define STORE_ATOMIC64 (64-bit compare-swap on the heads) or use the lock bitmap at
// binding 30 with a bounded number of attempts, so a contended pixel drops a fragment (counted
// as an overflow) rather than spinning for ever.
#extension GL_EXT_shader_atomic_int64 : enable

layout(set = 0, binding = 5, scalar) buffer StoreHeader {
    uint allocated;
    uint overflow;
    uint stored;
} storeHeader;

#ifdef STORE_ATOMIC64
layout(set = 0, binding = 6, scalar) buffer StoreLinks { uint64_t storeLinks[]; };
// 1 on Intel's Mesa driver: its 64-bit compare-swap on storage buffers is unreliable, so the
// head is replaced by an exchange and the list length is not kept.
layout(constant_id = 0) const uint kAtomic64Fix = 0u;
#else
layout(set = 0, binding = 6, scalar) buffer StoreLinks { uvec2 storeLinks[]; };
layout(set = 0, binding = 30, scalar) buffer StoreLocks { uint storeLocks[]; };
#endif
layout(set = 0, binding = 7, scalar) buffer StoreFragments { uvec4 storeFragments[]; };

const uint kStoreAttempts = 64u;

// Appends one fragment to the list of pixel `pixel`; false when the store is full or the
// pixel stayed locked.
bool storeFragment(uint pixel, uint pixelCount, uint capacity, vec4 colour, vec3 normal, float depth, uint entity,
                   uint flags)
{
    if (pixel >= pixelCount || pixel >= capacity) // the heads are the first entries of the links
        return false;
    const uint index = pixelCount + atomicAdd(storeHeader.allocated, 1u);
    if (index >= capacity) {
        atomicAdd(storeHeader.overflow, 1u);
        return false;
    }
    storeFragments[index] = uvec4(packUnorm4x8(colour), packNormal(normal), floatBitsToUint(depth), entity);
    bool linked = false;
#ifdef STORE_ATOMIC64
    if (kAtomic64Fix != 0u) {
        const uint64_t previous = atomicExchange(storeLinks[pixel], uint64_t(index + 1u));
        storeLinks[index] = uint64_t(uint(previous & 0xFFFFFFFFul)) | (uint64_t(flags) << 32);
        linked = true;
    } else {
        uint64_t expected = storeLinks[pixel];
        for (uint attempt = 0u; attempt < kStoreAttempts && !linked; ++attempt) {
            const uint length = uint(expected >> 32);
            const uint64_t wanted = (uint64_t(length + 1u) << 32) | uint64_t(index + 1u);
            storeLinks[index] = uint64_t(uint(expected & 0xFFFFFFFFul)) | (uint64_t(flags) << 32);
            const uint64_t seen = atomicCompSwap(storeLinks[pixel], expected, wanted);
            linked = seen == expected;
            expected = seen;
        }
    }
#else
    const uint word = pixel >> 5u;
    const uint bit = 1u << (pixel & 31u);
    for (uint attempt = 0u; attempt < kStoreAttempts && !linked; ++attempt) {
        if ((atomicOr(storeLocks[word], bit) & bit) == 0u) {
            const uvec2 head = storeLinks[pixel];
            storeLinks[index] = uvec2(head.x, flags);
            storeLinks[pixel] = uvec2(index + 1u, head.y + 1u);
            memoryBarrierBuffer();
            atomicAnd(storeLocks[word], ~bit);
            linked = true;
        }
    }
#endif
    if (!linked) {
        atomicAdd(storeHeader.overflow, 1u);
        return false;
    }
    atomicAdd(storeHeader.stored, 1u);
    return true;
}
