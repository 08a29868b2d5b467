// The "atoms" and "bonds" arrays of a document's structure objects, taken element by element
// into compact records while the document decodes: they are most of a large document, and as
// JSON they would take several times the memory of the structure made from them.
#pragma once

#include <cstdint>                          // owners
#include <string_view>                      // keys
#include <vector>                           // records

#include <nlohmann/json.hpp>                // nlohmann::json

#include "io/document/sections/AtomJsonSections.h"   // AtomRecord
#include "io/document/sections/BondJsonSections.h"   // BondRecord
#include "io/document/BoundedJsonParser.h"  // JsonArrayDiversion

// The streamed sections of one structure object. A list ends at its first element that no
// structure can read (the readers fail there), so hostile input cannot make it long.
struct StreamedSections
{
    bool atomsStreamed = false, bondsStreamed = false;
    std::vector<AtomRecord> atoms;
    std::vector<BondRecord> bonds;
};

class DocumentSectionStream final : public JsonArrayDiversion
{
public:
    bool divert(std::int64_t owner, std::string_view key, bool isArray) override;
    void element(nlohmann::json&& value) override;
    // The sections of an owner (-1: the root object, k: element k of "structures"); never null.
    const StreamedSections* sectionsOf(std::int64_t owner) const;

private:
    enum class List : std::uint8_t { None, Atoms, Bonds };
    StreamedSections* slotOf(std::int64_t owner);

    StreamedSections root_;
    std::vector<StreamedSections> structures_;  // by element number; grown as members arrive
    StreamedSections* current_ = nullptr;       // the owner of the list being filled
    List list_ = List::None;
    bool stopped_ = false;                      // the list reached an unusable element
};
