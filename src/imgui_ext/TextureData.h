// The texture protocol of later Dear ImGui releases, kept for the one texture 1.86 has: a
// record per font-atlas build with its status, that the GUI's renderer backend creates, updates
// and destroys. Layering: imgui_ext/ sits on Dear ImGui alone and knows no window of ours.
#pragma once
#include <cstdint>  // sizes, counters
#include <memory>   // the records' owners
#include <vector>   // the pixels, the list of records

namespace ImGuiExt {

enum class ImTextureStatus : std::uint8_t {
    OK,           // the backend's copy is current
    Destroyed,    // the backend holds nothing
    WantCreate,   // the backend is to create it and upload every pixel
    WantUpdates,  // the backend is to upload `updateRect`
    WantDestroy,  // the backend is to destroy it once no frame in flight uses it
};

struct ImTextureRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// One GUI texture, RGBA8. Draw commands name it by its address (as their texture id), so that
// the backend finds its identifier at recording time, after it has created it that frame.
struct ImTextureData {
    ImTextureStatus status = ImTextureStatus::WantCreate;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    std::vector<unsigned char> pixels;
    ImTextureRect updateRect;          // the part to upload for WantUpdates
    void* texId = nullptr;             // the backend's identifier (a descriptor set); null while none
    void* backendUserData = nullptr;   // the backend's own record
    int unusedFrames = 0;              // frames since the texture was last used (counted while WantDestroy)
    int refCount = 1;                  // holders: the atlas while it uses the texture, and the list
    bool wantDestroyNextFrame = false; // set when the record is retired for good (no re-creation)

    const unsigned char* pixelsAt(int x, int y) const
    {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
            * static_cast<std::size_t>(bytesPerPixel);
    }
};

// The current GUI context's textures, oldest first. Pointers stay valid until the record leaves
// the list (after it was destroyed, see newFrameTextures).
std::vector<std::unique_ptr<ImTextureData>>& textures();
// The texture a draw command's texture id names, or null when it names none of the list (an
// image of the program's own, whose id is the identifier itself).
ImTextureData* findTexture(const void* textureId);
// Takes the current font atlas's pixels into a new record (WantCreate) and points the atlas at it;
// the record of the previous build is retired (WantDestroy). Call after the fonts are built.
void updateFontAtlasTexture();
// Once per frame before the GUI frame starts: retired records count a frame without use, and
// destroyed ones leave the list.
void newFrameTextures();
// Forgets every record of the current context (the backend destroyed them, or the context ends).
void clearTextures();

} // namespace ImGuiExt
