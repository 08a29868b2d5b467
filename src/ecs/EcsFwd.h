// Forward declarations of the ecs layer, for headers that only name its types.
#pragma once

#include "ecs/Entity.h"  // entt::entity, entt::null (a complete enum is needed everywhere)

namespace entt {
template<typename Entity>
class basic_registry;
using registry = basic_registry<entity>;
class basic_sparse_set;
template<typename T>
class basic_storage;
class entity_storage;
class registry_context;
template<typename, typename>
class basic_view;
template<typename Registry>
class basic_snapshot;
template<typename Registry>
class basic_snapshot_loader;
class dispatcher;
template<typename>
class delegate;
template<typename>
class sigh;
template<typename>
class sink;
class type_info;
}  // namespace entt
