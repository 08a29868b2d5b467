// Release helpers for the containers of GPU buffers that render views and the renderer own.
// Buffer objects never free device memory in their destructors, so each helper destroys the
// Vulkan objects first and frees the CPU-side objects afterwards.
//
// Containers are maps whose values are records or owning pointers to records. The record
// members the helpers touch are part of their contract:
//   reference-axes records: parameterBuffer (ParameterBlockBuffer), meshDataBuffer
//     (AxesInstanceBuffer), meshIndexBuffer (IndexArrayBuffer), opaque (bool);
//   surface records: volumeBuffer, parameterBuffer, vertexBuffer;
//   buffer records (polyhedron faces and the like): buffer, their first member.
#pragma once
#include <cstdint>      // uint32_t
#include <memory>       // std::unique_ptr
#include <type_traits>  // std::is_pointer_v
#include <vector>       // std::vector
#include <vulkan/vulkan_core.h> // VK_NULL_HANDLE

namespace Tolmerand::Vulkan {

namespace detail {

// The record behind a map value: the value itself or what an owning pointer points at.
template <typename Value>
auto& recordOf(Value& value)
{
    if constexpr (std::is_pointer_v<Value> || requires { value.get(); })
        return *value;
    else
        return value;
}

template <typename Value>
bool present(const Value& value)
{
    if constexpr (std::is_pointer_v<Value> || requires { value.get(); })
        return value != nullptr;
    else
        return true;
}

template <typename Value>
void freeValue(Value& value)
{
    if constexpr (std::is_pointer_v<Value>) {
        delete value;
        value = nullptr;
    } else if constexpr (requires { value.reset(); }) {
        value.reset();
    }
}

} // namespace detail

// Frees every record of the map and empties it, without destroying any GPU object (the
// destructor of a reference-axes store, and the last step of the releases below).
template <typename Map>
void clearBufferRecordMap(Map& map)
{
    for (auto& entry : map)
        detail::freeValue(entry.second);
    map.clear();
}

// Destroys the three buffers of every reference-axes record, then frees the records.
template <typename Map>
void releaseAxesBuffers(Map& axes)
{
    for (auto& entry : axes) {
        if (!detail::present(entry.second))
            continue;
        auto& record = detail::recordOf(entry.second);
        record.parameterBuffer.destroy();
        record.meshDataBuffer.destroy();
        record.meshIndexBuffer.destroy();
    }
    clearBufferRecordMap(axes);
}

// Destroys the volume, parameter and vertex buffers of every surface record, then frees them.
template <typename Map>
void releaseSurfaceBuffers(Map& surfaces)
{
    for (auto& entry : surfaces) {
        if (!detail::present(entry.second))
            continue;
        auto& record = detail::recordOf(entry.second);
        record.volumeBuffer.destroy();
        record.parameterBuffer.destroy();
        record.vertexBuffer.destroy();
    }
    clearBufferRecordMap(surfaces);
}

// A map from 16-bit slot id to an owned buffer object: destroy, then delete, every entry.
template <typename Map>
void releaseBufferSlots(Map& slots)
{
    for (auto& entry : slots)
        if (detail::present(entry.second))
            detail::recordOf(entry.second).destroy();
    clearBufferRecordMap(slots);
}

// Destroys the buffer at the head of every record; the records stay.
template <typename Map>
void destroyRecordBuffers(Map& map)
{
    for (auto& entry : map)
        if (detail::present(entry.second))
            detail::recordOf(entry.second).buffer.destroy();
}

// The destructor of a container of buffer records with four id lists and an owned header
// object: destroys every record's buffer, frees the records, the lists and the header.
template <typename Map, typename Header>
void releaseBufferRecordList(Map& map, std::vector<uint32_t> (&lists)[4], std::unique_ptr<Header>& header)
{
    destroyRecordBuffers(map);
    clearBufferRecordMap(map);
    for (auto& list : lists)
        std::vector<uint32_t>().swap(list);
    header.reset();
}

// The reference axes a pass draws: keys in map order whose record's opaque flag equals
// `opaque`, whose arrow vertices and selected indices are not empty, and whose two mesh
// buffers exist on the GPU.
template <typename Map>
std::vector<uint32_t> collectDrawableAxes(const Map& axes, bool opaque)
{
    std::vector<uint32_t> out;
    for (const auto& entry : axes) {
        if (!detail::present(entry.second))
            continue;
        const auto& record = detail::recordOf(entry.second);
        if (record.opaque == opaque && !record.meshDataBuffer.data.empty() && record.meshIndexBuffer.byteSize() != 0
            && record.meshDataBuffer.buffer != VK_NULL_HANDLE && record.meshIndexBuffer.buffer != VK_NULL_HANDLE)
            out.push_back(static_cast<uint32_t>(entry.first));
    }
    return out;
}

} // namespace Tolmerand::Vulkan
