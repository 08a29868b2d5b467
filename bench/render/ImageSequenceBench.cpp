// A 36-frame image sequence at 1920 × 1080 of the 10,000-atom bonded grid on lavapipe, run as the
// program runs it: the Export Image Sequence window posts one frame per GUI frame, and each frame
// is placed (the camera turned by 10°) and rendered by exportImage, as the sequence listener does.
// One exportImage of the same size is measured after each frame of the sequence, so that both
// see the same load of a shared machine; "per_frame_ms" of the sequence (its 36 images, the
// window's GUI frame and the camera placement included) should stay within 1.2× of the mean
// plain export, "single_export_ms" ("ratio"). "total_s" sums the sequence's own frames.
// Run as SceneFrameBench says (xvfb-run -a -s "-screen 0 1920x1080x24", lavapipe),
// with --benchmark_filter=ImageSequence.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <imgui.h>

#include "RenderBenchHost.h"
#include "actions/commands/ImageExportCommands.h"        // placeSequenceCamera, sequenceFrameRequest
#include "render/ImageExport.h"                          // exportImage
#include "ui/settings/ImGuiLayerExportImageSequence.h"  // ImGuiLayerExportImageSequence
#include "ui/settings/ImageExportSettings.h"            // imageExportRequest

namespace {

using namespace renderbench;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A GUI context of the benchmark's own for the export window, current while it lives.
struct HeadlessGui {
    HeadlessGui() : previous(ImGui::GetCurrentContext()), context(ImGui::CreateContext())
    {
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~HeadlessGui()
    {
        ImGui::DestroyContext(context);
        ImGui::SetCurrentContext(previous);
    }
    ImGuiContext* previous;
    ImGuiContext* context;
};

void BM_ImageSequence(benchmark::State& state)
{
    Host& h = host();
    if (!readyFor(state, h))
        return;
    BenchScene& s = scene(state.range(0));
    Vk::ImageExportRequest single;
    single.width = 1920;
    single.height = 1080;
    single.structure = s.structure;
    // Targets and transparency store sized, and the view's data gathered, before any timing.
    for (int i = 0; i < 2; ++i)
        (void)Vk::exportImage(h.renderer->exporter, single);

    HeadlessGui gui;
    Tolmerand::UI::ImGuiLayerStack windows;
    double totalSeconds = 0.0;   // the sequence's own frames
    double singleSeconds = 0.0;  // the plain exports between them
    std::int64_t images = 0;
    std::int64_t singles = 0;
    for (auto _ : state) {
        RenderImageSequenceSettings settings;
        settings.width = 1920;
        settings.height = 1080;
        settings.fps = 1;
        settings.degreesPerSecond = 10.0f;   // one turn in 36 frames of 10°
        std::vector<RenderImageSequenceEvent> posted;
        Tolmerand::UI::ImageSequenceServices services;
        services.postFrame = [&](RenderImageSequenceEvent e) { posted.push_back(std::move(e)); };
        Tolmerand::UI::ImGuiLayerExportImageSequence window(&windows, s.structure, std::move(settings),
                                                            SequenceMode::Render, std::move(services));
        if (window.sequenceSettings.frameCount != 36) {
            state.SkipWithError("the sequence does not have 36 frames");
            return;
        }
        while (!window.closeRequested) {
            const auto start = std::chrono::steady_clock::now();
            ImGui::NewFrame();
            window.draw();
            ImGui::Render();
            for (const RenderImageSequenceEvent& e : posted) {
                if (!placeSequenceCamera(*s.structure, e.settings) ||
                    Vk::exportImage(h.renderer->exporter, imageExportRequest(sequenceFrameRequest(e.structure, e.settings)))
                            .status != Vk::ExportImageStatus::Success) {
                    state.SkipWithError("a frame failed");
                    return;
                }
                ++images;
            }
            totalSeconds += secondsSince(start);
            // The plain export of the same view right after the frame: both see the same load.
            if (!posted.empty()) {
                const auto singleStart = std::chrono::steady_clock::now();
                if (Vk::exportImage(h.renderer->exporter, single).status != Vk::ExportImageStatus::Success) {
                    state.SkipWithError("export failed");
                    return;
                }
                singleSeconds += secondsSince(singleStart);
                ++singles;
            }
            posted.clear();
        }
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double perFrameMs = images > 0 ? 1000.0 * totalSeconds / static_cast<double>(images) : 0.0;
    const double singleMs = singles > 0 ? 1000.0 * singleSeconds / static_cast<double>(singles) : 0.0;
    state.counters["total_s"] = totalSeconds / runs;
    state.counters["images"] = static_cast<double>(images) / runs;
    state.counters["per_frame_ms"] = perFrameMs;
    state.counters["single_export_ms"] = singleMs;
    state.counters["ratio"] = singleMs > 0.0 ? perFrameMs / singleMs : 0.0;
}

} // namespace

BENCHMARK(BM_ImageSequence)->Arg(10000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
