// A row of two buttons, copy and paste, without a popup: the surface tab's style row.
#pragma once

#include <functional>                   // RowCallback
#include <string_view>                  // constructor arguments

#include "ui/properties/PropertyRow.h"  // PropertyRow

namespace Tolmerand::UI {

class CopyPasteRow final : public PropertyRow {
public:
    using RowCallback = std::function<void(CopyPasteRow*, Structure&, entt::entity)>;

    CopyPasteRow(std::string_view label, std::string_view objectId, RowCallback copy, RowCallback paste,
                 RowCallback apply, std::string_view description, std::string_view inputId);

    void refresh(Structure& structure, entt::entity entity) override;
    void draw(Structure& structure, entt::entity entity) override;
    void commit(Structure& structure, entt::entity entity) override;

    RowCallback copy;
    RowCallback paste;
    RowCallback apply;
};

} // namespace Tolmerand::UI
