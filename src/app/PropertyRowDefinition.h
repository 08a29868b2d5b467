// FIXME-PROPERTIES: the least form of the property panels' shared rows: the name and
// note rows every object's inspector tab shows, built at static initialisation. The
// property framework replaces it with its PropertyRow objects and their accessors.
#pragma once

#include <string_view>

struct PropertyRowDefinition
{
    std::string_view label;
    std::string_view rowId;    // "obj" prefix
    std::string_view inputId;  // "input" prefix
    std::string_view tooltip;
};

inline constexpr PropertyRowDefinition kNamePropertyRow{"Name", "objName", "inputName", "The name of the object."};
inline constexpr PropertyRowDefinition kNotePropertyRow{"Note", "objNote", "inputNote",
                                                        "A user-defined note or tag attached to this object."};
