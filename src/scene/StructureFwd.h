// Forward declarations of the structure model's main types.
#pragma once

class Structure;
class StructureList;
struct StructureCreationRecord;
class EntityHandle;
class AtomEntity;
class CameraEntity;
class LightEntity;
class BoxEntity;
class EntityLists;
class DeletionManager;
class SelectionState;
