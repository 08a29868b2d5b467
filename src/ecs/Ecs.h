// The entity-component registry and the event dispatcher (our own, with EnTT's
// concepts and names in namespace entt, so code reads as it would against EnTT).
// Layering: `ecs/` depends on nothing else of the program.
#pragma once

#include "ecs/Dispatcher.h"  // entt::dispatcher
#include "ecs/Entity.h"      // entt::entity, entt::null
#include "ecs/Registry.h"    // entt::basic_registry, entt::registry
#include "ecs/Snapshot.h"    // entt::basic_snapshot, entt::basic_snapshot_loader
#include "ecs/TypeInfo.h"    // entt::type_id, entt::type_index, entt::type_hash
#include "ecs/View.h"        // entt::basic_view, entt::exclude
