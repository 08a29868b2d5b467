// The typed property rows: a row whose snapshot is a value of type T, loaded, drawn, followed up,
// reverted and cleared by five callbacks the tab supplies; and the row classes the tabs use, one
// per snapshot type.
#pragma once

#include <array>                        // colour and vector snapshots
#include <cstdint>                      // fixed-width snapshots
#include <functional>                   // RowCallback
#include <string_view>                  // constructor arguments
#include <utility>                      // std::move

#include "settings/Color.h"             // ColorRgba, ColorRgb
#include "ui/properties/PropertyRow.h"  // PropertyRow

namespace Tolmerand::UI {

// A value that the entity may lack: `present` records whether it had the component at load.
template <typename T>
struct OptionalValue {
    T value{};
    bool present = false;
    bool operator==(const OptionalValue&) const = default;
};

template <typename T>
class TypedPropertyRow : public PropertyRow {
public:
    // Every callback must be set: calling an empty one ends the program.
    using RowCallback = std::function<void(TypedPropertyRow*, Structure&, entt::entity)>;

    TypedPropertyRow(std::string_view label, std::string_view objectId, RowCallback load, RowCallback draw,
                     RowCallback apply, RowCallback revert, std::string_view description, std::string_view inputId)
        : PropertyRow(label, objectId, description, inputId), load(std::move(load)), drawValue(std::move(draw)),
          apply(std::move(apply)), revert(std::move(revert)), clear([](TypedPropertyRow*, Structure&, entt::entity) {})
    {
    }

    void refresh(Structure& structure, entt::entity entity) override
    {
        valid = true;
        modified = false;
        edited = false;
        load(this, structure, entity);
    }
    void draw(Structure& structure, entt::entity entity) override;
    void commit(Structure& structure, entt::entity entity) override
    {
        if (!edited && !commitsEveryFrame)
            return;
        edited = false;
        apply(this, structure, entity);
    }
    // The Undo button's action: the snapshot written back, Undo no longer offered; a change like
    // any other, so it is an edit.
    void undo(Structure& structure, entt::entity entity)
    {
        revert(this, structure, entity);
        modified = false;
        edited = true;
    }

    T snapshot{};
    RowCallback load;
    RowCallback drawValue;   // the value widget(s); writes changes at once and sets the marks
    RowCallback apply;
    RowCallback revert;
    RowCallback clear;
};

// Only the draw callback, nothing else: a hidden self-drawn row.
template <typename T>
void drawRowCallbackOnly(const typename TypedPropertyRow<T>::RowCallback& callback, TypedPropertyRow<T>* row,
                         Structure& structure, entt::entity entity)
{
    callback(row, structure, entity);
}

// Draws the label column, the value widget one icon button short of the right edge and then
// the Undo button or the read-only marker (PropertyRow.cpp has the layout).
void drawTypedRowFrame(PropertyRow& row, const std::function<void()>& drawValue, const std::function<void()>& undo);

template <typename T>
void TypedPropertyRow<T>::draw(Structure& structure, entt::entity entity)
{
    if (!shown && selfDrawn) {
        drawRowCallbackOnly<T>(drawValue, this, structure, entity);
        return;
    }
    drawTypedRowFrame(
        *this, [&] { drawValue(this, structure, entity); }, [&] { undo(structure, entity); });
}

struct BondColorValue {
    ColorRgba first;
    ColorRgba second;
    std::int32_t mode = 0;
};
struct OutlineValue {
    ColorRgb color;
    std::int32_t width = 0;
};
// Per-axis repeat ranges of a surface: lower and upper cell per axis.
struct RepeatValue {
    std::array<std::int32_t, 6> range{};
};

using Vec2f = std::array<float, 2>;
using Vec3fValue = std::array<float, 3>;
using Vec3dValue = std::array<double, 3>;
using ColorPair = std::array<ColorRgba, 2>;
using AxesColors = std::array<ColorRgba, 3>;
using RgbPair = std::array<ColorRgb, 2>;

// The row classes of the tabs; they differ only in their snapshot type.
#define QUORVIN_TYPED_ROW(Name, Type)                         \
    class Name final : public TypedPropertyRow<Type> {        \
    public:                                                   \
        using TypedPropertyRow<Type>::TypedPropertyRow;       \
    };
QUORVIN_TYPED_ROW(FloatRow, float)
QUORVIN_TYPED_ROW(IntRow, std::int32_t)
QUORVIN_TYPED_ROW(OptionalFloatRow, OptionalValue<float>)
QUORVIN_TYPED_ROW(OxidationStateRow, OptionalValue<std::int8_t>)
QUORVIN_TYPED_ROW(HybridizationRow, OptionalValue<std::uint8_t>)
QUORVIN_TYPED_ROW(HydrogenCountRow, OptionalValue<std::uint8_t>)
QUORVIN_TYPED_ROW(ColorRow, ColorRgba)
QUORVIN_TYPED_ROW(ByteRow, std::uint8_t)
QUORVIN_TYPED_ROW(Vec2Row, Vec2f)
QUORVIN_TYPED_ROW(AxesColorsRow, AxesColors)
QUORVIN_TYPED_ROW(DVec3Row, Vec3dValue)
QUORVIN_TYPED_ROW(BondColorRow, BondColorValue)
QUORVIN_TYPED_ROW(DoubleRow, double)
QUORVIN_TYPED_ROW(Vec3Row, Vec3fValue)
QUORVIN_TYPED_ROW(ColorPairRow, ColorPair)
QUORVIN_TYPED_ROW(RgbPairRow, RgbPair)
QUORVIN_TYPED_ROW(OptionalRgbPairRow, OptionalValue<RgbPair>)
QUORVIN_TYPED_ROW(OptionalColorRow, OptionalValue<ColorRgba>)
QUORVIN_TYPED_ROW(OutlineRow, OutlineValue)
QUORVIN_TYPED_ROW(OptionalIntRow, OptionalValue<std::int32_t>)
QUORVIN_TYPED_ROW(RepeatRow, OptionalValue<RepeatValue>)
#undef QUORVIN_TYPED_ROW

} // namespace Tolmerand::UI
