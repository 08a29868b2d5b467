// Events that move selections, whole structures and bond styles between a structure and the
// system clipboard, as compact JSON text.
#pragma once

#include <array>     // the paste shift
#include <cstdint>   // flags, the bond entity
#include <memory>    // std::weak_ptr

class Structure;

struct CopySelectionEvent { std::weak_ptr<Structure> structure; };
struct CutSelectionEvent { std::weak_ptr<Structure> structure; };
struct PasteEvent { std::weak_ptr<Structure> structure; };
struct ShowPasteObjectsDialogEvent { std::weak_ptr<Structure> structure; };

// What a paste applies; PasteEvent uses these defaults.
struct PasteOptions {
    std::array<double, 3> shift{0.0, 0.0, 0.0};   // Cartesian, Å
    std::uint8_t fixedShift = 0;                   // 1: apply `shift` as it is; 0: the paste chooses
    std::uint8_t atoms = 1, bonds = 1, boxes = 1, labels = 1, lines = 1, polyhedra = 1, referenceAxes = 1,
                 surfaces = 1, vectors = 1;
    std::uint8_t special = 0;                      // 1: from the "Paste Objects" dialog
};

struct PasteSpecialApplyEvent {
    std::weak_ptr<Structure> structure;
    PasteOptions options;
};

// Posted by nothing in the program; the listeners serve any poster.
struct CopyStructureEvent { std::weak_ptr<Structure> structure; };
struct PasteStructureEvent { std::weak_ptr<Structure> structure; };
struct CopyBondStyleEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t bond = 0xFFFFFFFFu;
};
struct PasteBondStyleEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t bond = 0xFFFFFFFFu;
};
