// The "Vulkan.*" settings the platform reads, and the hooks through which it reaches the
// application shell, the dispatcher and the settings file without depending on them.
// The shell fills both when it builds the Application; tests fill them directly.
#pragma once
#include <cstdint>     // int32_t, uint64_t
#include <functional>  // std::function
#include <string>      // std::string

class QSettings;

namespace Tolmerand::Vulkan {

struct VulkanSettings {
    int32_t deviceSelectionPolicy = 0;      // "Vulkan.DeviceSelectionPolicy"
    bool enableValidationLayer = false;     // "Vulkan.EnableValidationLayer"
    bool probeVulkanLibrary = true;         // "Vulkan.ProbeVulkanLibrary"
    bool enableVideoMemoryCheck = true;     // "Vulkan.EnableVideoMemoryCheck" (read, no effect)
    bool enablePipelineCache = true;        // "Vulkan.EnablePipelineCache"
    bool waitForPresent = false;            // "Vulkan.WaitForPresent"
    bool enableAtomic64 = true;             // "Vulkan.EnableAtomic64"
    bool fixIntelMesaAtomic64 = true;       // "Vulkan.FixIntelMesaAtomic64"
    bool enableFloat16 = true;              // "Vulkan.EnableFloat16"
    int32_t fixIntelFloat16 = 1;            // "Vulkan.FixIntelFloat16", clamped to 0..2 when read
    bool enableThreadedRecording = true;    // "Vulkan.EnableThreadedCommandBufferRecording"
    bool enableAdaptiveResize = true;       // "Vulkan.EnableAdaptiveResize"
    float uiScale = 0.0f;                   // "UIScale" of group "Quorvin"
    uint64_t updateFrequency = 86400;       // "Updates.Frequency" in seconds; 0 disables the check
    uint64_t lastUpdateCheck = 0;           // "LastCheck" of group "Updates"
    std::string cacheDirectory;             // the cache directory ("PipelineCache.bin" goes there)
    QSettings* settingsFile = nullptr;      // the settings file for the window placement; none: not saved
    // With "Render on Demand" on, the window stops its frames while nothing changes (the shell
    // sets this; hosts that drive frames themselves leave it off and get a frame after each).
    bool framesOnDemand = false;
};

// Every hook may be empty; the comment says what happens then.
struct PlatformHooks {
    std::function<void(const std::string& text)> showFatalError;   // empty: logged as critical
    std::function<void(const std::string& text)> showWarning;      // empty: logged as warning
    std::function<void()> requestExit;          // ShowExitDialogEvent; empty: quitRequested is set at once
    std::function<void()> recreateUiBackend;    // RecreateUiBackendEvent, at once and at the end of the frame
    std::function<void()> resetDocuments;       // ResetDocumentsEvent (window-state change)
    std::function<void()> checkForUpdates;      // CheckForUpdatesEvent
    std::function<void()> openPendingFiles;     // first expose, before the renderer is made: the command line's files
    std::function<void()> importPendingCodEntry; // first expose, once the renderer exists: the command line's COD id
    std::function<void(const std::string& path)> openFile;  // OpenFileEvent, triggered on a pool worker
    std::function<void()> allRenderDataChanged; // AllRenderDataChangedEvent, at the end of bring-up
    std::function<void()> createInputActions;   // the viewport's input actions, at the end of bring-up
    std::function<void()> beginUiFrame;         // before the UI windows draw (their focus and hover are reset)
    std::function<void()> saveRendererSettings; // at shutdown
    std::function<void()> saveUpdateSettings;   // at shutdown, when "Updates.LastCheck" is registered
    std::function<void()> installPresetFiles;   // between release and re-init of the scene renderer
    std::function<void()> checkPipelineCacheFile; // likewise
    // Whether the shell still has work that needs frames (queued events, job popups, timed
    // toasts); empty: none. Asked after every frame and on every tick, beside the views' own.
    std::function<bool()> frameWorkPending;
    // Whether time alone has changed the picture since the last frame (a toast ending or
    // counting down): one more frame, without the settling time an event gets. Asked on ticks.
    std::function<bool()> timedRedrawDue;
};

} // namespace Tolmerand::Vulkan
