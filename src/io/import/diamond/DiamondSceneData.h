// DiamondSceneData: what the Diamond parsers read of one structure (a Diamond 2 file, or one
// structure-data block or scene of a Diamond document) before anything is created, and what the
// scene builders record while they create it. Items whose fields the builders read are kept as
// the file's bytes; diamondField reads a little-endian field of such an item.
#pragma once

#include <array>                        // fixed-size items
#include <cstddef>                      // sizes
#include <cstdint>                      // file fields
#include <cstring>                      // std::memcpy
#include <string>                       // texts
#include <type_traits>                  // field types
#include <vector>                       // lists

#include "kernel/crystal/SymmetryOperation.h"  // SymmetryOperation
#include "ecs/Entity.h"                 // entt::entity

template<std::size_t N>
using DiamondItem = std::array<std::uint8_t, N>;

// A field of type T at byte `offset` of an item; zero when the field does not lie in the item.
template<typename T, std::size_t N>
T diamondField(const DiamondItem<N>& item, std::size_t offset)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (offset <= N && sizeof(T) <= N - offset)
        std::memcpy(&value, item.data() + offset, sizeof(T));   // the files are little-endian, as x86-64
    return value;
}

// Items with a text after their fixed part (atom, bond and free labels).
template<std::size_t N>
struct DiamondLabelList {
    std::vector<DiamondItem<N>> items;
    std::vector<std::string> texts;          // one per item, UTF-8
    std::vector<entt::entity> entities;      // builder
    bool seen = false;
    bool built = false;
};

// Lines and planes: a 74-byte head, a name and a 110-byte block each.
struct DiamondLineList {
    std::vector<DiamondItem<74>> heads;
    std::vector<DiamondItem<110>> blocks;
    std::vector<std::string> names;
    std::vector<entt::entity> entities;      // builder
    bool seen = false;
    bool built = false;
};

struct DiamondAtomNote {
    std::uint32_t atomIndex = 0;
    std::string text;
};

// One entry of a document's operation map: file operation, centring translation, and the index
// of the equal operation of the structure's space group.
struct DiamondDocumentOperation {
    std::uint32_t operation = 0;
    std::uint32_t centring = 0;
    std::uint32_t structureOperation = 0;
};

struct DiamondSceneData {
    // Cell: a, b, c (Å), alpha, beta, gamma (degrees), then their standard uncertainties.
    double cell[12] = {1, 1, 1, 90, 90, 90, 0, 0, 0, 0, 0, 0};
    std::vector<SymmetryOperation> symmetryOperations;           // without centring translations
    std::vector<DiamondDocumentOperation> documentOperationMap;  // builder, documents
    std::vector<std::uint32_t> operationMap;                     // builder, Diamond 2 files
    std::uint16_t diamondSpaceGroupCode = 0;
    std::uint16_t lowestSpaceGroupNumber = 1;
    std::uint16_t highestSpaceGroupNumber = 230;
    std::uint16_t spaceGroupCode = 0;                            // the program's SpaceGroupCode
    bool spaceGroupCodeKnown = false;

    std::vector<DiamondItem<66>> atoms;                          // asymmetric-unit atoms
    std::vector<DiamondItem<52>> anisotropic;
    std::vector<DiamondAtomNote> atomNotes;
    std::vector<entt::entity> atomEntities;                      // builder
    std::vector<std::vector<std::array<float, 3>>> atomImages;   // per atom, per operation read before it
    bool atomsSeen = false;
    bool atomsBuilt = false;

    std::vector<DiamondItem<96>> atomTypes;
    bool atomTypesSeen = false;

    std::vector<DiamondItem<20>> sceneAtoms;
    std::vector<entt::entity> sceneAtomEntities;                 // builder; entt::null for no entity
    bool sceneAtomsSeen = false;
    bool sceneAtomsBuilt = false;
    bool unitCellOutlineBuilt = false;

    std::vector<DiamondItem<32>> bonds;
    std::vector<entt::entity> bondEntities;                      // builder; entt::null for no entity
    bool bondsSeen = false;
    bool bondsBuilt = false;

    std::vector<DiamondItem<92>> polyhedra;
    std::vector<std::vector<DiamondItem<44>>> vertexGroups;      // one list per polyhedron
    bool polyhedraSeen = false;
    bool polyhedraBuilt = false;

    DiamondLabelList<72> atomLabels;
    DiamondLabelList<72> bondLabels;
    DiamondLabelList<84> freeLabels;

    std::vector<DiamondItem<62>> atomDesigns;                    // kind 1
    std::vector<DiamondItem<80>> documentAtomDesigns;            // kind 0x300
    bool atomDesignsSeen = false;
    std::vector<DiamondItem<50>> bondDesigns;
    bool bondDesignsSeen = false;

    DiamondLineList lines;
    DiamondLineList planes;

    DiamondItem<550> displaySettings{};
    DiamondItem<527> documentDisplaySettings{};
    DiamondItem<54> documentHeader{};
    bool displaySettingsSeen = false;
    bool documentHeaderSeen = false;
    bool cameraBuilt = false;

    std::string title;
    bool cellSeen = false;
    bool spaceGroupRecordSeen = false;
    bool symmetryOperationsSeen = false;
    bool spaceGroupCodeResolved = false;
    bool operationMapBuilt = false;
};
