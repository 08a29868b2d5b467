// The compact forms of an undo snapshot, shared by its writer and its reader so that the two
// cannot drift apart. A whole snapshot lists an entity id about sixty times per atom (once per
// pool the atom or its bonds are in) and repeats the same colours, radii and types over and
// over; written plainly that is most of its size.
//
// Entity ids: consecutive ids (each one more than the previous id written) collapse into runs;
// any other id is its difference from the previous one. Each is one token, a variable-length
// integer: (n << 1) for a run of n consecutive ids, (zigzag(difference) << 1) | 1 for one id.
//
// Plain records: each record type keeps recent distinct records in slots chosen by their bytes;
// a record equal to the one in its slot is the slot number in one byte, any other is a marker
// byte and its bytes.
#pragma once

#include <array>     // the cache slots
#include <cstddef>   // std::size_t
#include <cstdint>   // tokens
#include <cstring>   // std::memcmp, std::memcpy

namespace snapshot_coding {

// A varint of a 64-bit token takes at most ten bytes. An id token holds at most 33 bits, five
// bytes; a longer one is damaged data.
constexpr std::size_t kMaxVarintBytes = 10;
constexpr std::size_t kMaxIdTokenBytes = 5;

// Writes `value` as a little-endian base-128 integer into `out`; answers the byte count.
inline std::size_t encodeVarint(std::uint64_t value, std::uint8_t* out)
{
    std::size_t n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<std::uint8_t>(value);
    return n;
}

// Small differences of either sign become small unsigned values: 0, -1, 1, -2 … → 0, 1, 2, 3 …
inline std::uint32_t zigzag(std::int32_t value)
{
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

inline std::int32_t unzigzag(std::uint32_t value)
{
    return static_cast<std::int32_t>((value >> 1) ^ (0u - (value & 1u)));
}

// Ids are 32-bit values; a difference wraps around, so every id has a token.
inline std::int32_t difference(std::uint32_t to, std::uint32_t from)
{
    return static_cast<std::int32_t>(to - from);
}

// A run longer than this is written as several tokens; it keeps a token within five bytes.
constexpr std::uint32_t kMaxRun = 1u << 30;

// The first id is compared with this, so a snapshot that starts at id 0 starts with a run.
constexpr std::uint32_t kIdBeforeFirst = 0xffffffffu;

// A hash of a byte range (the chunks), four words at a time in independent lanes so that the
// multiplications overlap.
inline std::uint64_t hashBytes(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint64_t lane[4] = {0x243f6a8885a308d3ULL ^ length, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL,
                             0x082efa98ec4e6c89ULL};
    std::size_t i = 0;
    for (; i + 32 <= length; i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * 0xff51afd7ed558ccdULL;
            lane[k] ^= lane[k] >> 29;
        }
    }
    std::uint64_t hash = lane[0] ^ (lane[1] * 0x9e3779b97f4a7c15ULL) ^ (lane[2] * 0xc2b2ae3d27d4eb4fULL)
                         ^ (lane[3] * 0x165667b19e3779f9ULL);
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, length - i);
    hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ULL;
    return hash ^ (hash >> 32);
}

// Records of at least two bytes and at most kMaxRecordBytes go through the cache; others are
// written as they are (a one-byte record would gain nothing).
constexpr std::size_t kMaxRecordBytes = 128;
constexpr std::size_t kSlots = 16;   // slotOf takes the top four bits
constexpr std::uint8_t kLiteral = kSlots;   // the marker of a record written in full

constexpr bool isCached(std::size_t size) { return size >= 2 && size <= kMaxRecordBytes; }

// A distinct address per record type, the same in every translation unit.
template<typename T>
const void* recordKey()
{
    static const char key = 0;
    return &key;
}

// Recent distinct records of one type. A record's slot follows from its bytes, so the slots
// hold the same records whatever came before: one record written differently (a new value, or
// one that is now repeated) changes the bytes of that record only, not of every later one.
class RecordCache {
public:
    // A new type empties the cache.
    void use(const void* key)
    {
        if (key != key_) {
            key_ = key;
            filled_ = 0;
        }
    }
    // The sizes are template arguments so that hashing and comparing compile to a few words.
    // From the first and the last eight bytes (fewer for a short record): a slot needs to be
    // the same for equal records and seldom the same for the few different ones that alternate.
    template<std::size_t N>
    static std::uint8_t slotOf(const void* record)
    {
        std::uint64_t first = 0, last = 0;
        std::memcpy(&first, record, N < 8 ? N : 8);
        if constexpr (N > 8)
            std::memcpy(&last, static_cast<const std::uint8_t*>(record) + N - 8, 8);
        const std::uint64_t mixed = (first * 0x9e3779b97f4a7c15ULL) ^ ((last + N) * 0xc2b2ae3d27d4eb4fULL);
        return static_cast<std::uint8_t>((mixed ^ (mixed >> 31)) >> 60);
    }
    // Whether `slot` holds exactly these bytes.
    template<std::size_t N>
    bool holds(std::uint8_t slot, const void* record) const
    {
        return holds(slot) && std::memcmp(this->slot(slot), record, N) == 0;
    }
    bool holds(std::uint8_t slot) const { return slot < kSlots && (filled_ & (1u << slot)) != 0; }
    template<std::size_t N>
    void store(std::uint8_t slot, const void* record)
    {
        std::memcpy(slots_.data() + slot * kMaxRecordBytes, record, N);
        filled_ |= 1u << slot;
    }
    const std::uint8_t* slot(std::uint8_t index) const { return slots_.data() + index * kMaxRecordBytes; }

private:
    std::array<std::uint8_t, kSlots * kMaxRecordBytes> slots_{};
    const void* key_ = nullptr;
    std::uint32_t filled_ = 0;
};

}  // namespace snapshot_coding
