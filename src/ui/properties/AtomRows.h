// The value drawings and edits of the atom rows, shared by the asymmetric-unit and scene atom
// tabs and the unit-cell atom tab: the optional values (oxidation state, charge, occupancy,
// hybridization, attached hydrogens), colour, style and radius, their copy to the symmetry
// copies of an asymmetric-unit atom, and the hybridization combo's mapping.
//
// Locking: every read takes the structure lock shared and every write exclusively, one short
// hold each, so the renderer's frame-data tasks never read a half-written component. The
// caller holds no structure lock.
#pragma once

#include <cstdint>                           // codes and counts
#include <vector>                            // style targets

#include "ecs/Entity.h"                      // entt::entity
#include "ui/properties/TypedPropertyRow.h"  // the row classes

class Structure;
struct InspectTarget;

namespace Tolmerand::UI {

struct PropertyContext;

// The atom's optional components, one per row.
enum class AtomOptional : std::uint8_t {
    OxidationState = 0,
    Charge = 1,
    Occupancy = 2,
    Hybridization = 3,
    Hydrogens = 4,
};

// The hybridization combo: the shown index (0 "s" … 9 "Unspecified") of a stored code and back.
int hybridizationIndexOfCode(std::uint8_t code);
std::uint8_t hybridizationCodeOfIndex(int index);
extern const char* const kHybridizationItems[10];

// {value, present} of the atom's component (the getter's default when absent).
OptionalValue<double> readAtomOptional(Structure& structure, entt::entity atom, AtomOptional which);
// The check box: on adds the component with its starting value (oxidation state 0, charge 0,
// occupancy 1, hybridization 0, hydrogens 0), off removes it.
void enableAtomOptional(Structure& structure, entt::entity atom, AtomOptional which, bool on);
// A value entered in the row: clamped as the row says (oxidation state −128…127, occupancy 0…1,
// hydrogens 0…255 of which the atom keeps at most 8; charge unclamped) and stored.
void writeAtomOptional(Structure& structure, entt::entity atom, AtomOptional which, double entered);
// A revert: the snapshot's value when present, else the component removed.
void restoreAtomOptional(Structure& structure, entt::entity atom, AtomOptional which, const OptionalValue<double>& value);

// Copies the source atom's component (present or absent) to its copies: for an asymmetric-unit
// atom every unit-cell and scene atom of the same site id, for a unit-cell atom the scene atoms of
// the same atom id and (non-zero) site id; nothing for any other atom. One exclusive hold.
void copyOptionalToSymmetryCopies(Structure& structure, entt::entity source, AtomOptional which);
// The same for colour, style and radius (each with its own derived updates).
enum class AtomLook : std::uint8_t { Color = 0, Style = 1, Radius = 2 };
void copyLookToSymmetryCopies(Structure& structure, entt::entity source, AtomLook which);

// Style, radius and colour edits as the rows make them.
void writeAtomStyle(Structure& structure, entt::entity atom, int style);
// Clamped to 0…10000, then the model matrix.
void writeAtomRadius(Structure& structure, entt::entity atom, float radius);
void writeAtomColor(Structure& structure, entt::entity atom, const ColorRgba& color);

// Enqueues BvsAtomUpdateEvent with the payload.
void postBvsAtomUpdate(const PropertyContext& context, const InspectTarget& target);

// The value parts of the rows. Each marks the row modified, and edited when `markEdited`
// (the asymmetric-unit and unit-cell tabs; the scene-atom tab's copies mark modified only).
void drawAtomOptionalRow(PropertyRow* row, Structure& structure, entt::entity atom,
                         AtomOptional which, bool markEdited, const PropertyContext* context);
// What the widgets do on a change: the check box (on or off), and a value entered in the input
// (clamped, stored, the row marked; the oxidation state posts BvsAtomUpdateEvent for this
// structure and atom).
void toggleAtomOptional(PropertyRow* row, Structure& structure, entt::entity atom, AtomOptional which, bool on,
                        bool markEdited);
void enterAtomOptional(PropertyRow* row, Structure& structure, entt::entity atom, AtomOptional which, double entered,
                       bool markEdited, const PropertyContext* context);
void drawAtomStyleRow(PropertyRow* row, Structure& structure, entt::entity atom);

// The targets of the "Apply…" popups (the source itself is never one). The asymmetric-unit and
// unit-cell tabs' list: the asymmetric-unit atoms (only for an asymmetric-unit source), the
// unit-cell atoms, then the scene atoms.
std::vector<entt::entity> atomStyleTargetsAll(Structure& structure, entt::entity source, bool sameElement);
enum class SceneAtomTargets : std::uint8_t {
    All = 0, SameElement = 1, SameSymmetryOperation = 2, Selected = 3, SymmetryEquivalent = 4, SymmetryIdentical = 5,
};
std::vector<entt::entity> sceneAtomStyleTargets(Structure& structure, entt::entity source, SceneAtomTargets which);
// Applies the source's style to the targets, notifies "Style applied" and records one whole-
// structure undo step; false (nothing done) for no targets.
bool applyAtomStyle(const PropertyContext& context, Structure& structure, entt::entity source,
                    const std::vector<entt::entity>& targets);

} // namespace Tolmerand::UI
