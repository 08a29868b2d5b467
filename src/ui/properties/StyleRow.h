// A row of three buttons that copy an object's style to the clipboard, paste one from it and open
// the popup that applies the style to other objects. It keeps no snapshot and offers no Undo.
#pragma once

#include <functional>                   // RowCallback
#include <string>                       // the popup ID
#include <string_view>                  // constructor arguments

#include "ui/properties/PropertyRow.h"  // PropertyRow

namespace Tolmerand::UI {

class StyleRow final : public PropertyRow {
public:
    using RowCallback = std::function<void(StyleRow*, Structure&, entt::entity)>;

    // `kind` names the object kind with a capital ("Atom"): the label is "Style", the object ID
    // "obj{kind}Style", the input ID "input{kind}Style", the popup "##tag{kind}StylePopup".
    StyleRow(std::string_view kind, std::string_view description, RowCallback copy, RowCallback paste,
             RowCallback popup, RowCallback apply);

    void refresh(Structure& structure, entt::entity entity) override;
    void draw(Structure& structure, entt::entity entity) override;
    void commit(Structure& structure, entt::entity entity) override;

    std::string popupId;
    RowCallback copy;
    RowCallback paste;
    RowCallback popup;   // begins the popup with popupId itself, every frame
    RowCallback apply;
};

} // namespace Tolmerand::UI
