// The settings-file groups that mirror setting variables: "DefaultView" for the
// "Default.View.*" variables, "Selection" and "Renderer" for the highlight variables;
// the default background of new structures; and the main window's saved geometry.
#pragma once

#include "settings/DocumentServices.h"  // BackgroundRecord

class QWindow;

// Reads each key of "DefaultView" with its variable's default and sets the variable.
void loadViewDefaults();
void saveViewDefaults();
// Reads the highlight variables from "Selection" and "Renderer".
void loadHighlightSettings();
void saveHighlightSettings();

// The "Default.View" colours with alpha 1 and "Default.View.BackgroundType".
BackgroundRecord getDefaultBackground();

// Screen and geometry from group "MainWindow"; an unusable value leaves the window as
// it is. The caller then shows it full-screen, maximised or normally. The renderer's shutdown
// writes the group (saveWindowPlacement).
void restoreMainWindowGeometry(QWindow& window);
