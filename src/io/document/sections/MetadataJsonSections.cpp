// "metadata".
#include "io/document/sections/MetadataJsonSections.h"

#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getMetadataContext

using nlohmann::json;

// Copies the metadata key/value texts to a JSON object and back, holding the context's mutex while
// the shared map is accessed: shared for writing the document, exclusive for replacing the
// entries.
bool MetadataJsonWriter::execute(Structure& structure)
{
    json object = json::object();
    {
        Scene::MetadataContext& metadata = getMetadataContext(structure);
        // The lock ends with this block, before the target document is touched.
        std::shared_lock entries(metadata.mutex);
        if (metadata.values.empty())
            return false;
        for (const auto& [key, value] : metadata.values)
            object[key] = value;
    }
    (*target)["metadata"] = std::move(object);
    return true;
}

bool MetadataJsonReader::execute(Structure& structure)
{
    Scene::MetadataContext& metadata = getMetadataContext(structure);
    const json* section = find("metadata");
    if (section == nullptr) {
        std::unique_lock entries(metadata.mutex);
        metadata.values.clear();
        return true;
    }
    if (!section->is_object())
        return false;
    // Collected in a local map first, so a non-string value can fail the read without changing the
    // stored entries, and the exclusive lock covers just the final move.
    std::unordered_map<std::string, std::string> values;
    values.max_load_factor(1.0f);
    for (auto it = section->begin(); it != section->end(); ++it) {
        if (!it->is_string())
            return false;
        values.emplace(it.key(), it->get<std::string>());
    }
    std::unique_lock entries(metadata.mutex);
    metadata.values = std::move(values);
    return true;
}
