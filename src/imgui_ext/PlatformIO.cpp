/*
 * Keeps one heap-allocated record per GUI context in a mutex-guarded map and forwards 1.86's
 * clipboard callbacks, which receive only a user pointer, to hooks that take the context. The lock
 * covers the map alone: callers use the returned record after it is released, so a pointer holds
 * only until destroyPlatformIO runs for that context.
 */
#include "imgui_ext/PlatformIO.h"

#include <imgui.h>          // the current context, its IO
#include <mutex>            // the records' map
#include <unordered_map>    // records by context

namespace ImGuiExt {

namespace {

// Contexts are made and destroyed on the GUI thread, but the UI worker looks its record up.
std::mutex& recordsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<ImGuiContext*, std::unique_ptr<ImGuiPlatformIO>>& records()
{
    static std::unordered_map<ImGuiContext*, std::unique_ptr<ImGuiPlatformIO>> map;
    return map;
}

const char* getClipboard(void*)
{
    // The hook is looked up on each call, so one set after installClipboardHooks still takes
    // effect; without one the answer is an empty string, not null.
    ImGuiPlatformIO* io = getPlatformIO();
    if (io == nullptr || io->Platform_GetClipboardTextFn == nullptr)
        return "";
    return io->Platform_GetClipboardTextFn(ImGui::GetCurrentContext());
}

void setClipboard(void*, const char* text)
{
    ImGuiPlatformIO* io = getPlatformIO();
    if (io != nullptr && io->Platform_SetClipboardTextFn != nullptr)
        io->Platform_SetClipboardTextFn(ImGui::GetCurrentContext(), text);
}

} // namespace

ImGuiPlatformIO* getPlatformIO()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return nullptr;
    std::lock_guard lock(recordsMutex());
    // operator[] inserts an empty pointer for an unknown context, which the test below fills. A
    // rehash moves the pointers, not the records they own.
    std::unique_ptr<ImGuiPlatformIO>& record = records()[context];
    if (!record)
        record = std::make_unique<ImGuiPlatformIO>();
    return record.get();
}

void installClipboardHooks()
{
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = getClipboard;
    io.SetClipboardTextFn = setClipboard;
    io.ClipboardUserData = nullptr;
}

bool openInShell(const char* path)
{
    ImGuiPlatformIO* io = getPlatformIO();
    if (io == nullptr || io->Platform_OpenInShellFn == nullptr || path == nullptr)
        return false;
    return io->Platform_OpenInShellFn(ImGui::GetCurrentContext(), path);
}

void destroyPlatformIO(ImGuiContext* context)
{
    // Declared outside the locked block, so the record and its textures are destroyed after the
    // mutex is released.
    std::unique_ptr<ImGuiPlatformIO> record;
    {
        std::lock_guard lock(recordsMutex());
        auto it = records().find(context);
        if (it == records().end())
            return;
        record = std::move(it->second);
        records().erase(it);
    }
}

} // namespace ImGuiExt
