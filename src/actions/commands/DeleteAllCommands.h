// The command body of the "Remove All…" events: every entity of one derived list (or the weak
// interactions among the bonds) marked for deletion; the renderer's end-of-frame purge removes
// them. Takes the structure mutex, then the deletion mutex, never together; the caller holds no
// lock of the structure.
#pragma once

#include "scene/EntityLists.h"  // EntityLists::List

class Structure;

// Marks the entities of `list` (and their children; for atoms their bonds) and sets the dirty
// flag. Nothing is marked for an empty list.
void deleteAllOf(Structure& structure, const EntityLists::List EntityLists::*list);
// The same for the bonds of type hydrogen bond (10), van der Waals (13), metallophilic (14) or
// none (255).
void deleteAllWeakInteractions(Structure& structure);
