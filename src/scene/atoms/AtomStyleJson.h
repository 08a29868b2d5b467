// The look of one atom as the clipboard's "atomStyle" object: colour (floats 0 to 1), lighting,
// radius and style. Copied from one atom and pasted onto another by the atom tabs.
#pragma once

#include <nlohmann/json.hpp>    // nlohmann::json

#include "scene/atoms/AtomEntity.h" // AtomEntity

// {"atomStyle": {"color", "lighting", "radius", "style"}}, read under one shared hold of the
// structure lock. The caller holds no structure lock.
nlohmann::json atomStyleToJson(const AtomEntity& atom);

// Applies what it finds under "atomStyle" (keys of the wrong type are skipped; style clamped to
// 0 to 6 and applied first, then radius, clamped to 0 to 1000, only when it is a floating-point
// number; colour clamped to 0 to 1), recomputes the model matrix and answers true. Takes the
// structure lock exclusively once; the caller holds none.
bool atomStyleFromJson(AtomEntity& atom, const nlohmann::json& value);
