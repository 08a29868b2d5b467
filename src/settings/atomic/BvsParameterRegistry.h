// Bond-valence parameters (R0, B) per ion pair: one process-wide registry, stored in
// "BVS.json" of the user directory. Its lock is innermost: nothing else is locked
// while it is held.
#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct BvsParameter
{
    float r0 = 0.0f;      // Å
    float b = 0.37f;      // Å
    std::string details;  // free text from the parameter file
    bool enabled = true;

    friend bool operator==(const BvsParameter&, const BvsParameter&) = default;
};

// One ion pair in 32 bits: byte 0 the low side's valence, byte 1 its element, byte 2
// the other side's valence, byte 3 its element. The low side has the lower valence;
// with equal valences the larger element number. So a cation and an anion give one
// key whichever is named first.
std::uint32_t bvsKey(std::uint8_t elementA, std::int8_t valenceA, std::uint8_t elementB, std::int8_t valenceB);

class BvsParameterRegistry
{
public:
    // Exclusive: removes every parameter, source "None".
    void clear();
    // Shared: the parameter under the key, if any.
    std::optional<BvsParameter> find(std::uint32_t key) const;
    // Shared: the number of parameters and the source text.
    std::size_t size() const;
    std::string source() const;
    // Exclusive: inserts each parameter, replacing one stored under the same key.
    void merge(const std::vector<std::pair<std::uint32_t, BvsParameter>>& parameters);
    // Exclusive: sets the source text (the imported file's name).
    void setSource(std::string source);
    // Exclusive: replaces table and source together.
    void replace(std::unordered_map<std::uint32_t, BvsParameter> parameters, std::string source);
    // Shared: a copy of the table, for writers and pages.
    std::unordered_map<std::uint32_t, BvsParameter> snapshot() const;
    // Shared: table and source read together.
    std::pair<std::unordered_map<std::uint32_t, BvsParameter>, std::string> contents() const;

    mutable std::shared_mutex lock;

private:
    std::unordered_map<std::uint32_t, BvsParameter> parameters_;
    std::string source_ = "None";
};

BvsParameterRegistry& bvsParameterRegistry();

// Start-up reader of "BVS.json" in the user Config directory (or `path`). A missing
// file leaves an empty registry quietly; a file that is not an object with a
// "bvsParameters" array logs a critical message and leaves it empty with "None".
void readBvsParameters();
void readBvsParameters(BvsParameterRegistry& registry, const std::string& path);

// Writes "BVS.json" (after an import or a clear): compact JSON, keys sorted.
void writeBvsParameters(const BvsParameterRegistry& registry);
void writeBvsParameters(const BvsParameterRegistry& registry, const std::string& path);

// The shutdown save: writes only when the table changed since it was read or written,
// or when no file exists, so a file the program could not read is kept for the user.
void saveBvsParametersAtShutdown(const BvsParameterRegistry& registry);
void saveBvsParametersAtShutdown(const BvsParameterRegistry& registry, const std::string& path);
