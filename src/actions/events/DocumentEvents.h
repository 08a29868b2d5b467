// Events that manage open documents and structures (duplicate, remove, close, step through
// them) and the desktop-side events (links, the manual, the render views' time marks).
#pragma once

#include <cstdint>   // payload bytes
#include <memory>    // std::weak_ptr
#include <string>    // targets

struct Document;
class Structure;

struct DuplicateStructureEvent { std::weak_ptr<Structure> structure; };
// Frees the render view at once and takes the structure out of its document.
struct RemoveStructureEvent { std::weak_ptr<Structure> structure; };
// Closes the structure's viewport window only.
struct CloseStructureEvent { std::weak_ptr<Structure> structure; };

struct CloseFileEvent
{
    std::weak_ptr<Document> document;
    std::uint8_t force = 0;   // 1: close without the save question
};

// Tab (0) and Shift+Tab (1) in the 3D view.
struct SelectNextStructureEvent { std::uint8_t backwards = 0; };

// A URL, a file or a folder for the desktop's opener.
struct OpenUrlEvent { std::string target; };
struct OpenManualEvent {};
struct ResetRenderViewTimeMarksEvent {};
