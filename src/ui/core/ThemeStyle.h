// The GUI side of the UI themes: the copy of a theme's colours into the immediate-mode GUI's
// style, installed as the settings layer's theme applier (ThemeList::applyCurrent).
#pragma once

#include "settings/ThemeList.h"  // Theme

namespace Tolmerand::UI {

// Copies the theme's colours of ids 0 … 62 into the current GUI context's style; ids the
// theme lacks keep their colour. Does nothing without a GUI context.
void applyThemeToGuiStyle(const Theme& theme);

// Makes applyThemeToGuiStyle the applier of ThemeList::applyCurrent; once per process is enough.
void installThemeStyle();

}  // namespace Tolmerand::UI
