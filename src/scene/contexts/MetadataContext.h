// Scene::MetadataContext: key-value texts of a structure, substituted into labels wherever a
// label text writes {_ key }.
#pragma once

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // the map's own reader-writer lock
#include <string>
#include <unordered_map>

namespace Scene {

struct MetadataContext {
    std::unordered_map<std::string, std::string> values;   // maximum load factor 1.0
    mutable std::shared_mutex mutex;                        // guards values only

    MetadataContext() { values.max_load_factor(1.0f); }
    MetadataContext(const MetadataContext& other);
    MetadataContext& operator=(const MetadataContext& other);
};

inline MetadataContext::MetadataContext(const MetadataContext& other)
{
    std::shared_lock lock(other.mutex);
    values = other.values;
    values.max_load_factor(1.0f);
}

inline MetadataContext& MetadataContext::operator=(const MetadataContext& other)
{
    if (this != &other) {
        std::unordered_map<std::string, std::string> copy;
        {
            std::shared_lock lock(other.mutex);
            copy = other.values;
        }
        std::unique_lock lock(mutex);
        values = std::move(copy);
        values.max_load_factor(1.0f);
    }
    return *this;
}

}  // namespace Scene
