// A page of the settings window: drawn inside the window each frame, reloaded from the
// current settings when selected, applied or reverted as a whole. ui/settings/ may use the
// main window, the renderer and every layer below them, never the reverse.
#pragma once

#include <string_view>  // name and category

class SettingsPage
{
public:
    virtual ~SettingsPage() = default;
    virtual std::string_view name() const = 0;      // sidebar entry and content title
    virtual std::string_view category() const = 0;  // sidebar group; empty: none
    // Draws the controls; edits only the working copy unless the page says otherwise.
    virtual void draw() = 0;
    // Reads the current settings into both copies, unless the page holds unapplied edits.
    virtual void reload() = 0;
    virtual void onDeselect() {}  // the page lost the selection
    // Writes the working copy back (store, per-element data or rule list, and their file)
    // when modified; the saved copy then equals the working one.
    virtual void apply() = 0;
    virtual void revert() = 0;  // the working copy becomes the saved one
    virtual bool isModified() const = 0;
};

// A page whose two copies are one record each, compared with ==.
template <class Record>
class RecordSettingsPage : public SettingsPage
{
public:
    void revert() override { working = saved; }
    bool isModified() const override { return !(working == saved); }

    Record saved;
    Record working;
};
