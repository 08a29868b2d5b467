// The "views" section: the structure's cameras with their pen strokes and the active one.
#pragma once

#include "ecs/Entity.h"               // entt::entity
#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class ViewsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without views
};

// getActiveCamera for a caller that already holds the structure lock shared.
entt::entity activeCameraUnlocked(const Structure& structure);

// Only adds views; every element is parsed completely before its view is created.
class ViewsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
    bool broughtIntoRange = false;  // a camera value beyond what can be shown was bounded
};
