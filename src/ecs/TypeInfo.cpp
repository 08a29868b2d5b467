// The process-wide type counter behind entt::type_index.
#include "ecs/TypeInfo.h"

#include <atomic>  // std::atomic

namespace entt::internal {

id_type nextTypeIndex() noexcept {
    static std::atomic<id_type> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace entt::internal
