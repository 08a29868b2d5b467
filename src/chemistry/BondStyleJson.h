// The look of one bond as the clipboard's "bondStyle" object: style, both colours (floats 0 to 1,
// unlike the byte colours elsewhere), radius, fragment count and lighting. Copied from one bond
// and applied to others by the copy and paste commands and the bond tab.
#pragma once

#include <nlohmann/json.hpp>          // nlohmann::json

#include "chemistry/BondManager.h"    // BondEntity

// {"bondStyle": {"firstColor", "fragments", "lighting", "radius", "secondColor", "style"}}; every
// key is always written. The colours are those getFirstColor and getSecondColor answer, so a bond
// of style 0 writes its atoms' colours. Takes the structure lock shared; the caller holds none.
// A handle that is not a live bond gives an empty "bondStyle" object.
nlohmann::json bondStyleToJson(const BondEntity& bond);

// Applies what it finds under value["bondStyle"]: colours as arrays of at least four numbers,
// taken as they are; fragments (any number, cut to an integer, 1 to 255); radius (floating-point
// numbers only, 0 to 5); style (any number, cut, 0 to 3); lighting (booleans only). Keys that are
// absent or of another type change nothing. The geometry is recomputed in every case; the bond's
// type and atoms are never touched. Answers true. Takes the structure lock exclusively once; the
// caller holds none.
bool bondStyleFromJson(BondEntity& bond, const nlohmann::json& value);
