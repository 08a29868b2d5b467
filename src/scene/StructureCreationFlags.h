// The flags of createStructure, as a document keeps them for every structure it adds
// (StructureList::structureFlags); bits other than these are ignored.
#pragma once

#include <cstdint>   // the flag word

enum class StructureCreationFlags : std::uint32_t {
    None = 0,
    NoDefaultView = 1,     // no camera view is created
    NoDefaultLights = 2,   // the two default lights are not created
    NoDefaults = 3,        // neither
};

constexpr StructureCreationFlags operator|(StructureCreationFlags a, StructureCreationFlags b)
{
    return static_cast<StructureCreationFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// Whether every bit of flag is set in flags.
constexpr bool hasCreationFlag(StructureCreationFlags flags, StructureCreationFlags flag)
{
    return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}
