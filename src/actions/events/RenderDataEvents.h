// Requests to rebuild render data: for one structure by kind, for the active structure, or for
// every render view. Their listeners restart frame-data tasks and change no model data.
#pragma once

#include <memory>   // std::weak_ptr

class Structure;

struct AtomsChangedEvent { std::weak_ptr<Structure> structure; };
struct BondsChangedEvent { std::weak_ptr<Structure> structure; };
struct BoxesChangedEvent { std::weak_ptr<Structure> structure; };
struct LinesChangedEvent { std::weak_ptr<Structure> structure; };

// The active structure of the current document.
struct ActiveStructureChangedEvent {};
struct ActiveAtomsChangedEvent {};
struct ActiveBondsChangedEvent {};
struct ActiveBoxesChangedEvent {};
struct ActiveLinesChangedEvent {};

// Every render view.
struct AllRenderDataChangedEvent {};   // atoms, then bonds, then lines
struct AllStructuresChangedEvent {};   // atoms
struct AllBondsChangedEvent {};
struct AllBoxesChangedEvent {};
struct AllLinesChangedEvent {};

// Connected to listeners that do nothing; nothing posts them.
struct EmptyEventA {};
struct EmptyEventB {};
struct EmptyEventC {};
struct EmptyEventD {};
struct EmptyEventE {};
struct EmptyEventF {};
struct EmptyEventG {};
struct EmptyEventH {};
