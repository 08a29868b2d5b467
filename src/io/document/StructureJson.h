// The drivers that run the section writers and readers of a structure's JSON object in their
// fixed orders: the whole structure (documents, Copy Structure, Duplicate Structure), the
// selection (Copy and Cut Selection), loading (documents, Duplicate and Paste Structure) and
// pasting a copied selection.
// Layering: io/document/ may use io/import/ and what those use (src/Layers.txt).
#pragma once

#include <array>                       // the paste shift
#include <cstdint>                     // switches
#include <vector>                      // parts brought into range

#include <nlohmann/json.hpp>           // nlohmann::json

#include "scene/StructureCommand.h"    // StructureCommand

struct StreamedSections;

// Writes every section into `target` (an object, or null to become one); always true.
class StructureJsonWriter : public StructureCommand
{
public:
    explicit StructureJsonWriter(nlohmann::json* target) : target(target) {}
    bool execute(Structure& structure) override;  // structureToJson
    nlohmann::json* target;
};

// Writes the selected objects; true when something was written.
class SelectionJsonWriter : public StructureCommand
{
public:
    explicit SelectionJsonWriter(nlohmann::json* target) : target(target) {}
    bool execute(Structure& structure) override;  // selectionToJson
    nlohmann::json* target;
};

// Reads one structure object: the style, then every other section. Takes no lock: the
// structure is private to the caller or the caller runs it on the GUI thread.
class LoadDocumentCommand : public StructureCommand
{
public:
    explicit LoadDocumentCommand(const nlohmann::json* source) : source(source) {}
    bool execute(Structure& structure) override;
    bool structureFromJson(Structure& structure);  // the sections without the style
    const nlohmann::json* source;
    // The object's "atoms" and "bonds" when they were taken out while decoding (those flagged
    // as streamed are read from here instead of the source).
    const StreamedSections* streamed = nullptr;
    // After a failure: the part of the structure that could not be read, in a user's words
    // ("bonds", "unit cell", …); null when every section was read.
    const char* failedPart = nullptr;
    // The parts whose values beyond what can be shown (a radius of 1e30, a camera at 1e308) were
    // brought into range, each once, in reading order; the reader names each in one warning.
    std::vector<const char*> partsBroughtIntoRange;
};

// Merges a copied selection into a structure, shifted so that it does not cover the original.
class PasteJsonCommand : public StructureCommand
{
public:
    explicit PasteJsonCommand(const nlohmann::json* source) : source(source) {}
    bool execute(Structure& structure) override;  // pasteFromJson
    const nlohmann::json* source;
    std::array<double, 3> shift{0.0, 0.0, 0.0};   // P, Å, used when explicitShift is set
    std::uint8_t explicitShift = 0;
    std::uint8_t atoms = 1, bonds = 1, boxes = 1, labels = 1, lines = 1, polyhedra = 1, axes = 1, surfaces = 1,
                 vectors = 1;
};
