// The "Remove All…" events: every object of one kind of a structure marked for deletion at
// once (removed at the end of the frame), each recorded as one whole-structure undo step.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <memory>   // std::weak_ptr

class Structure;

struct DeleteAllAtomsEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllBondsEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllLinesEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllBoxesEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllLabelsEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllReferenceAxesEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllSurfacesEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllPolyhedraEvent { std::weak_ptr<Structure> structure; };
struct DeleteAllVectorsEvent { std::weak_ptr<Structure> structure; };
// Hydrogen bonds, van der Waals contacts, metallophilic contacts and bonds of type none.
struct DeleteAllWeakInteractionsEvent { std::weak_ptr<Structure> structure; };
// Lines, then bonds, then atoms, each as its own command with its own step.
struct DeleteAllAtomsBondsLinesEvent { std::weak_ptr<Structure> structure; };  // unposted
