// LabelEntity: the handle of labels, texts fixed on the view (type 0) or placed in the structure
// (types 1 and 2, the latter drawn on top). Switching between the two placements converts the
// stored position through the active camera. Also the label style record copied and pasted as
// JSON, and the two-float JSON helpers it shares with the document sections.
//
// Accessors take no lock unless stated: the caller holds the structure lock (exclusively for
// setters). A handle whose entity lacks the touched component reads the default and changes
// nothing.
#pragma once

#include <array>                  // triples
#include <cstdint>                // the type
#include <string>                 // text and font
#include <utility>                // pairs

#include <nlohmann/json.hpp>      // style records

#include "scene/EntityHandle.h"   // EntityHandle

class LabelEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    LabelEntity() = default;
    explicit LabelEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~LabelEntity() override = default;

    void setPivot(float x, float y);   // each clamped to [0, 1]
    std::pair<float, float> getPivot() const;
    void setFontSize(float size);      // Å, clamped to [0.01, 512]
    void setFontSizePx(float size);    // pixels, clamped to [4, 512]
    void setKerning(float factor);     // clamped to [0.5, 2]
    void setLineSpacing(float factor); // clamped to [0.5, 2]
    void setText(std::string text);
    std::string getText() const;

    // 0 on-screen, 1 in-structure, 2 in-structure on top; any value is stored.
    std::int32_t getType() const;
    // Takes the structure lock itself (the caller holds none): reads under the shared lock, then
    // writes the new type, with the re-projected position when the label moves between on-screen
    // (0) and in-structure placement. On-screen to in-structure puts a label with a live parent
    // that has a position on that position; otherwise the active camera's view-projection
    // converts the position, and its exact inverse converts it back, so a round trip returns to
    // the start. Without an active camera (or with a singular matrix) the position stays.
    void setType(std::int32_t type);

    ColorRgba getColor() const;
    void setPosition(float x, float y, float z);   // stored as doubles
    std::array<float, 3> getOffsetF() const;       // zeros when there is no offset
    std::array<double, 3> getOffset() const;
    // Removes the offset when x² + y² + z² < 1e-8: a zero offset is never stored.
    void setOffset(double x, double y, double z);
    float getRotation() const;                     // degrees; 0 when there is none
    void setRotation(float degrees);               // clamped to [0, 359.999]
};

// [x, y] as two floating-point numbers.
nlohmann::json vec2ToJson(float x, float y);
// True, with x and y set from the first two elements, when the value is an array of at least two
// elements that are all numbers; false leaves x and y unchanged.
bool jsonToVec2(const nlohmann::json& value, float& x, float& y);

// {"labelStyle": {"color", "font", "pivot", "fontSize", "kerning", "lineSpacing", "style"}} with
// every key; "fontSize" is the size in Å for in-structure labels and in pixels for on-screen ones.
// Takes the shared structure lock.
nlohmann::json labelStyleToJson(const LabelEntity& label);
// Applies value["labelStyle"] key by key, skipping keys that are absent or of another type; the
// font size only when "style" matches the label's type. Never changes the type or the text.
// Takes the exclusive structure lock. False when there is no "labelStyle" object.
bool labelStyleFromJson(LabelEntity& label, const nlohmann::json& value);
