// Requests to rebuild render data: for one structure by kind, for the active structure, or for
// every render view. Their listeners restart frame-data tasks and change no model data.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <memory>   // std::weak_ptr

class Structure;

struct AtomsChangedEvent { std::weak_ptr<Structure> structure; };  // unposted
struct BondsChangedEvent { std::weak_ptr<Structure> structure; };  // unposted
struct BoxesChangedEvent { std::weak_ptr<Structure> structure; };  // unposted
struct LinesChangedEvent { std::weak_ptr<Structure> structure; };  // unposted

// The active structure of the current document.
struct ActiveStructureChangedEvent {};  // unposted
struct ActiveAtomsChangedEvent {};  // unposted
struct ActiveBondsChangedEvent {};  // unposted
struct ActiveBoxesChangedEvent {};  // unposted
struct ActiveLinesChangedEvent {};  // unposted

// Every render view.
struct AllRenderDataChangedEvent {};   // atoms, then bonds, then lines
struct AllStructuresChangedEvent {};   // atoms
struct AllBondsChangedEvent {};  // unposted
struct AllBoxesChangedEvent {};  // unposted
struct AllLinesChangedEvent {};  // unposted

