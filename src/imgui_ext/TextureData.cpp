/*
 * Turns each font-atlas build into a record that the renderer backend uploads and later destroys.
 * The record's address serves as the atlas's texture id, which findTexture resolves again. A
 * rebuild marks the old record WantDestroy and appends a new one; newFrameTextures ages retired
 * records and drops those the backend has finished with.
 */
#include "imgui_ext/TextureData.h"

#include <algorithm>  // std::erase_if
#include <cstring>    // std::memcpy
#include <imgui.h>    // the font atlas

#include "imgui_ext/PlatformIO.h"  // the context's texture list

namespace ImGuiExt {

namespace {
std::vector<std::unique_ptr<ImTextureData>>& noTextures()
{
    static std::vector<std::unique_ptr<ImTextureData>> none;
    // Emptied on each call, so records added while no context was current do not carry over.
    none.clear();
    return none;
}
} // namespace

std::vector<std::unique_ptr<ImTextureData>>& textures()
{
    ImGuiPlatformIO* io = getPlatformIO();
    return io != nullptr ? io->Textures : noTextures();
}

ImTextureData* findTexture(const void* textureId)
{
    if (textureId == nullptr)
        return nullptr;
    // Only addresses are compared, so an id that is no record is never dereferenced.
    for (const auto& texture : textures())
        if (texture.get() == textureId)
            return texture.get();
    return nullptr;
}

void updateFontAtlasTexture()
{
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    auto& list = textures();
    // The previous build may still be drawn by frames in flight: the backend destroys it later.
    for (const auto& texture : list)
        if (texture->status != ImTextureStatus::Destroyed && texture->status != ImTextureStatus::WantDestroy
            && texture.get() == atlas->TexID) {
            texture->status = ImTextureStatus::WantDestroy;
            texture->wantDestroyNextFrame = true;
            texture->unusedFrames = 0;
        }
    // The old record is already retired here, so the atlas is left without a texture id.
    if (pixels == nullptr || width <= 0 || height <= 0) {
        atlas->SetTexID(nullptr);
        return;
    }
    auto record = std::make_unique<ImTextureData>();
    record->width = width;
    record->height = height;
    // Four bytes per pixel, so 512 x 64 takes 131072; widening before the product avoids int
    // overflow.
    record->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::memcpy(record->pixels.data(), pixels, record->pixels.size());
    record->updateRect = {0, 0, width, height};
    // The id stays right after the move below, which transfers ownership but leaves the record at
    // its address.
    atlas->SetTexID(record.get());
    list.push_back(std::move(record));
}

void newFrameTextures()
{
    auto& list = textures();
    for (const auto& texture : list)
        if (texture->status == ImTextureStatus::WantDestroy)
            ++texture->unusedFrames;
    // Destroyed alone is not enough: the backend must have cleared its own record, and the texture
    // must be retired for good.
    std::erase_if(list, [](const auto& texture) {
        return texture->status == ImTextureStatus::Destroyed && texture->backendUserData == nullptr
            && texture->wantDestroyNextFrame;
    });
}

void clearTextures() { textures().clear(); }

} // namespace ImGuiExt
