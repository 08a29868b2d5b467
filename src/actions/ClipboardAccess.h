// The system clipboard as the clipboard, view and style commands see it: plain UTF-8 text. The
// platform services hand out the application's (the actions use no Qt); a test may pass its own.
#pragma once

#include <cstddef>  // lengths
#include <string>   // texts

class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    // False while the program has no clipboard (no GUI).
    virtual bool available() = 0;
    // The text; `utf16Length` gets its length in UTF-16 code units (the unit of the size limits).
    virtual std::string text(std::size_t* utf16Length = nullptr) = 0;
    virtual void setText(const std::string& text) = 0;
};
