// Per-element data the user may change: van-der-Waals and covalent radii from
// "Radii.toml", display colours and radii from the settings groups "AtomColors" and
// "AtomRadii". Lookups fall back to the built-in element table. The maps are read by
// file-loading workers while the Atom Designs page may replace the overrides, so every
// access holds the store's reader-writer lock.
#pragma once

#include "settings/Color.h"  // ColorRgb, ColorRgba

#include <array>
#include <cstdint>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

class FileTaskPool;

class AtomicData
{
public:
    ColorRgba atomColor(std::uint8_t element) const;      // override, else table colour
    double atomRadius(std::uint8_t element) const;        // override, else default display radius
    double vdwRadius(std::uint8_t element) const;         // Radii.toml, else table
    double covalentRadius(std::uint8_t element) const;    // Radii.toml, else table
    static double atomicMass(std::uint8_t element);       // table mass widened to double
    // 0.1 for "Q", 0.2 for hydrogen, else 0.2 × the table's van-der-Waals radius.
    static double defaultDisplayRadius(std::uint8_t element);

    // Per element 0 … 127: flag and value. Replaces both override maps, then saves them.
    struct Override
    {
        bool hasColor = false;
        ColorRgb color;
        bool hasRadius = false;
        double radius = 0.0;
    };
    void replaceOverrides(const std::array<Override, 128>& overrides);

    // Fills the four maps at start-up (see loadRadii).
    void loadRadiiFromToml(std::string_view bytes);
    void loadOverridesFromSettings();

    // Copies of the override maps, taken under the lock.
    std::unordered_map<std::uint8_t, ColorRgba> colorOverrides() const;
    std::unordered_map<std::uint8_t, double> radiusOverrides() const;

    mutable std::shared_mutex lock;

private:
    std::unordered_map<std::uint8_t, double> vdwRadii_;
    std::unordered_map<std::uint8_t, double> covalentRadii_;
    std::unordered_map<std::uint8_t, double> radiusOverrides_;
    std::unordered_map<std::uint8_t, ColorRgba> colorOverrides_;
};

// The process-wide store, constructed on first use (thread-safe).
AtomicData& atomicData();

// Resolves "Radii.toml" (user Config first), reads both radius tables (the bytes come from
// `pool`, which reads the file when nobody prefetched it), then the colour and radius overrides
// of the settings file. Runs once per process at start-up.
void loadRadii(AtomicData& data, FileTaskPool& pool);
// Rewrites "AtomColors" and "AtomRadii" from the override maps.
void saveAtomOverrides(const AtomicData& data);

template <class Map>
void clearElementMap(Map& map)
{
    Map().swap(map);  // removes the entries and releases the buckets
}
