// A page of the settings window: drawn inside the window each frame, reloaded from the
// current settings, applied or reverted as a whole. ui/settings/ may use the main window, the
// renderer and every layer below them, never the reverse.
#pragma once

class SettingsPage
{
public:
    virtual ~SettingsPage() = default;
    virtual const char* name() const = 0;
    virtual const char* category() const = 0;
    virtual void draw() = 0;
    virtual void reload() = 0;
    virtual void onShow() {}  // a hook for pages that prepare something when shown
    virtual void apply() = 0;
    virtual void revert() = 0;
    virtual bool isModified() const = 0;
};
