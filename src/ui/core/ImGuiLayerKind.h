// The fixed kind numbers of the in-window windows and the draw order each kind's windows use
// (lower draws first). Numbers missing from the list are not used.
#pragma once
#include <cstdint>  // the underlying type

namespace Tolmerand::UI {

enum class ImGuiLayerKind : std::uint8_t {
    About = 1,
    AddVector = 2,
    AtomList = 3,
    ExportImageSequence = 4,
    ImportingFiles = 5,
    LoadingFiles = 6,
    SavingFiles = 8,
    BondAngleList = 9,
    BondList = 10,
    BVS = 11,
    CalculateCharges = 12,
    CalculateElectronDensity = 13,
    CalculateSurface = 14,
    CenterOfRotation = 15,
    CHN = 16,
    CreateBox = 18,
    CShM = 19,
    DetermineBonds = 26,
    Distances = 28,
    ExitConfirmation = 29,
    ToolBar = 33,
    FillCellRange = 34,
    Navigator = 36,
    Inspector = 41,
    Dockspace = 42,
    MainMenu = 43,
    Metadata = 44,
    Paste = 45,
    PasteView = 46,
    PowderPattern = 47,
    Previews = 48,
    RenderImage = 49,
    RenderImageSequence = 50,
    ResetStructure = 51,
    SaveFileConfirmation = 52,
    SelectBySOF = 53,
    Settings = 54,
    SetViewDirection = 55,
    ShowRelease = 56,
    MainFrame = 57,
    StartupFocus = 59,
    SceneViewport = 60,
    VSA = 61,
    // Not among the fixed kinds above: the number is the program's own.
    ImportFromCod = 100,
    Calculating = 101,
};

// The kind as the windows store it.
constexpr std::uint32_t kindNumber(ImGuiLayerKind kind) { return static_cast<std::uint32_t>(kind); }

// The draw order of the kind's windows: a plain number, not derived from the kind.
constexpr int defaultDrawOrder(ImGuiLayerKind kind)
{
    switch (kind) {
    case ImGuiLayerKind::AtomList: return 96;
    case ImGuiLayerKind::ExportImageSequence: return 996;
    case ImGuiLayerKind::ImportingFiles: return 997;
    case ImGuiLayerKind::LoadingFiles: return 998;
    case ImGuiLayerKind::SavingFiles: return 994;
    case ImGuiLayerKind::Calculating: return 995;
    case ImGuiLayerKind::BondAngleList: return 104;
    case ImGuiLayerKind::BondList: return 101;
    case ImGuiLayerKind::BVS: return 210;
    case ImGuiLayerKind::CHN: return 212;
    case ImGuiLayerKind::CShM: return 211;
    case ImGuiLayerKind::ExitConfirmation: return 99;
    case ImGuiLayerKind::ToolBar: return 15;
    case ImGuiLayerKind::Navigator: return 97;
    case ImGuiLayerKind::Inspector: return 49;
    case ImGuiLayerKind::Dockspace: return 20;
    case ImGuiLayerKind::MainMenu: return 10;
    case ImGuiLayerKind::Metadata: return 151;
    case ImGuiLayerKind::Previews: return 145;
    case ImGuiLayerKind::ResetStructure: return 101;
    case ImGuiLayerKind::SaveFileConfirmation: return 99;
    case ImGuiLayerKind::Settings: return 222;
    case ImGuiLayerKind::MainFrame: return 5;
    case ImGuiLayerKind::StartupFocus: return 31337;
    case ImGuiLayerKind::SceneViewport: return 50;
    case ImGuiLayerKind::VSA: return 213;
    default: return 100;
    }
}

} // namespace Tolmerand::UI
