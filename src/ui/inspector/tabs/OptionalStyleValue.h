// The optional float values of the surface and vector tabs: a value the entity either has as a
// component of its own or takes from the structure's defaults, read and changed under the
// structure lock, and the row that shows it as a check box beside a slider.
#pragma once

#include <functional>                        // the row's access
#include <memory>                            // the row
#include <mutex>                             // std::unique_lock
#include <shared_mutex>                      // std::shared_lock

#include "ecs/Entity.h"                      // entt::entity
#include "scene/Structure.h"                 // Structure (its lock)
#include "ui/properties/TypedPropertyRow.h"  // OptionalValue, PropertyRow

namespace Tolmerand::UI {

// One kind's optional values. Kind provides the handle type `Handle`, the enumeration `Which` and
//   static bool live(const Structure&, entt::entity);     // a live entity of the kind
//   static bool has(const Structure&, entt::entity, Which);
//   static float value(const Handle&, Which);              // its own value, else the default
//   static void store(Handle&, Which, float);
//   static void remove(Handle&, Which);
//   static void changed(Handle&, Which);                   // after every change (update requests)
// Each operation takes the structure lock itself (shared to read, exclusive to change) and does
// nothing for an entity that is not live; the caller holds no lock.
template <typename Kind>
struct OptionalStyleValues {
    using Handle = typename Kind::Handle;
    using Which = typename Kind::Which;

    static OptionalValue<float> read(Structure& s, entt::entity e, Which which)
    {
        std::shared_lock hold(s.lock);
        if (!Kind::live(s, e))
            return {};
        return {Kind::value(Handle(&s, e), which), Kind::has(s, e, which)};
    }
    // On stores the value in effect (the default), so that nothing jumps; off removes it.
    static void enable(Structure& s, entt::entity e, Which which, bool on)
    {
        change(s, e, which, [&](Handle& h) {
            if (on)
                Kind::store(h, which, Kind::value(h, which));
            else
                Kind::remove(h, which);
        });
    }
    static void write(Structure& s, entt::entity e, Which which, float value)
    {
        change(s, e, which, [&](Handle& h) { Kind::store(h, which, value); });
    }
    static void restore(Structure& s, entt::entity e, Which which, const OptionalValue<float>& value)
    {
        change(s, e, which, [&](Handle& h) {
            if (value.present)
                Kind::store(h, which, value.value);
            else
                Kind::remove(h, which);
        });
    }

private:
    template <typename Fn>
    static void change(Structure& s, entt::entity e, Which which, Fn&& fn)
    {
        std::unique_lock hold(s.lock);
        if (!Kind::live(s, e))
            return;
        Handle h(&s, e);
        fn(h);
        Kind::changed(h, which);
    }
};

// The texts and range of an optional slider row.
struct OptionalSliderSpec {
    const char* label;
    const char* objectId;
    const char* description;   // the label's and the slider's tooltip
    const char* inputId;
    const char* checkId;
    const char* checkTip;
    const char* sliderId;
    float low;
    float high;
    const char* format;
    bool logarithmic;
};

// How the row reaches its value.
struct OptionalFloatAccess {
    std::function<OptionalValue<float>(Structure&, entt::entity)> read;
    std::function<void(Structure&, entt::entity, bool)> enable;
    std::function<void(Structure&, entt::entity, float)> write;
    std::function<void(Structure&, entt::entity, const OptionalValue<float>&)> restore;
};

// An OptionalFloatRow: the check box enables or removes the own value, the slider (disabled while
// the box is off, typed values stored as typed) writes it; every change marks the row modified
// and edited; Undo restores the snapshot and marks it edited; `apply` runs at the commit.
std::unique_ptr<PropertyRow> makeOptionalSliderRow(const OptionalSliderSpec& spec, OptionalFloatAccess access,
                                                   std::function<void(Structure&)> apply);

} // namespace Tolmerand::UI
