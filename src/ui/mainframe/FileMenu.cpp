// Index: the example listing; the menu and its submenus.
#include "ui/mainframe/FileMenu.h"

#include <algorithm>  // std::sort
#include <string>     // labels

#include <fmt/format.h>  // labels
#include <imgui.h>       // Dear ImGui

#include "actions/events/AppEvents.h"       // ShowExitDialogEvent
#include "actions/events/DocumentEvents.h"  // CloseFileEvent
#include "actions/events/FileEvents.h"      // ShowImportStructureDialogEvent, …
#include "base/AppDirectories.h"        // appDirectories, DirectoryKind::Examples
#include "documents/DocumentList.h"     // DocumentList
#include "settings/RendererSettings.h"      // rendererSettings, the recent-file list
#include "ui/mainframe/DocumentSaving.h"    // saveDocumentAs
#include "ui/mainframe/EditMenu.h"          // model3dExportAvailable
#include "ui/mainframe/Icons.h"             // glyphs
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"  // hoverTooltip
#include "ui/mainframe/MenuPosters.h"       // posters, postOpenFile

namespace Tolmerand::UI {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The example listing
// ---------------------------------------------------------------------------------------------

bool comparePaths(const fs::path& a, const fs::path& b)
{
    // The native strings compare byte by byte (std::string's compare is unsigned-char wise
    // through char_traits<char>::compare, which uses memcmp).
    const std::string x = a.has_filename() ? a.filename().string() : std::string();
    // A path without a file name counts as the empty string and therefore sorts before all named
    // ones.
    const std::string y = b.has_filename() ? b.filename().string() : std::string();
    // Plain character order, not natural order: "Z.qvn" comes before "a.qvn", and "s10.qvn" before
    // "s2.qvn".
    return x < y;
}

// Lists the regular files directly in the folder, without descending into subfolders. Iteration
// and status errors are taken as codes, so a missing or unreadable folder gives an empty list
// instead of an exception in the middle of drawing a menu.
std::vector<fs::path> listExampleFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return files;
    // increment(ec) stands in for ++, which would throw when reading the next entry fails.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        // Kept apart from ec, so an entry whose status cannot be read is skipped alone and does
        // not end the listing. A dangling link drops out too, by the error or by not being a
        // regular file.
        std::error_code statusError;
        // status() follows links: a link counts when its target is a regular file.
        const fs::file_status status = it->status(statusError);
        if (statusError)
            continue;
        if (fs::is_regular_file(status))
            files.push_back(it->path());
    }
    // Needed after the loop as well, because a failed increment may leave the iterator equal to
    // end and finish the loop normally. The files found so far are then returned in directory
    // order, unsorted.
    if (ec)
        return files;
    std::sort(files.begin(), files.end(), comparePaths);
    return files;
}

// ---------------------------------------------------------------------------------------------
// The menu
// ---------------------------------------------------------------------------------------------

namespace {

// Returns a temporary string; the c_str() taken from it in the calls below stays valid until the
// MenuItem or BeginMenu call has returned.
std::string iconLabel(const char* icon, const char* text)
{
    return fmt::format("{:s} {:s}", icon, text);
}

// Works on a copy of the list, so the mutex is not held while items are drawn or a file is opened,
// and changes to the list meanwhile cannot disturb the loop.
void drawRecentFiles(MainFrameContext& context)
{
    std::vector<std::string> paths;
    {
        RecentFileList& list = rendererSettings().recentFiles;
        std::lock_guard lock(list.mutex);
        paths = list.paths;
    }
    // A disabled entry stands in for the empty list, so the submenu says why there is nothing to
    // choose.
    if (paths.empty())
        ImGui::MenuItem("No recent files!", nullptr, false, false);
    for (std::size_t n = 0; n < paths.size(); ++n) {
        const std::string name = fs::path(paths[n]).filename().string();
        // ImGui shows only the part before ## but builds the item's id from the whole label. Files
        // /a/x.qvn and /b/x.qvn thus both read "x.qvn" yet stay distinct as "x.qvn##FileEntry0"
        // and "x.qvn##FileEntry1".
        if (ImGui::MenuItem(fmt::format("{:s}##FileEntry{:d}", name, n).c_str()))
            postOpenFile(context, paths[n]);
        // The full path tells apart entries that share a file name.
        hoverTooltip(paths[n]);
    }
    ImGui::Separator();
    // Clears the stored list, not the copy drawn above, so the entries disappear with the next
    // frame that draws this submenu.
    if (ImGui::MenuItem("Clear List"))
        rendererSettings().recentFiles.clear();
}

// Reads the folder anew on each frame the submenu is open, so added or removed files show without
// a restart.
void drawExamples(MainFrameContext& context)
{
    const std::optional<fs::path> folder = appDirectories().path(DirectoryKind::Examples, LookupMode::ProgramOnly);
    // Without an examples folder the submenu opens with no entries.
    if (!folder)
        return;
    for (const fs::path& path : listExampleFiles(*folder)) {
        // The bare file name is enough as an id here, since all entries come from one folder,
        // where names are unique.
        if (ImGui::MenuItem(path.filename().string().c_str()))
            postOpenFile(context, path.string());
        hoverTooltip(path.string());
    }
}

void drawExport(MainFrameContext& context, const std::weak_ptr<Structure>& active, bool anyStructure)
{
    if (ImGui::MenuItem(iconLabel(Icon::kFileImage, "Render Image to File…").c_str(), nullptr, false, anyStructure))
        openRenderImageWindow(context, active);
    if (ImGui::MenuItem(iconLabel(Icon::kFileVideo, "Render Image Sequence…").c_str(), nullptr, false, anyStructure))
        openRenderImageSequenceDialog(context, active);
    ImGui::Separator();
    // Takes no enabling flag of its own; the Export submenu around it opens only when there is a
    // structure.
    if (ImGui::MenuItem(iconLabel(Icon::kFileImage, "Export Image to File").c_str()))
        postExportImageToFile(context, active);
    if (ImGui::MenuItem("… with Black Background", nullptr, false, anyStructure))
        postExportImageToFile(context, active, ImageBackground::Black);
    if (ImGui::MenuItem("… with Transparent Background", nullptr, false, anyStructure))
        postExportImageToFile(context, active, ImageBackground::Transparent);
    if (ImGui::MenuItem("… with White Background", nullptr, false, anyStructure))
        postExportImageToFile(context, active, ImageBackground::White);
    ImGui::Separator();
    // The availability test covers both the structure and the callback, so the direct call below
    // never meets an empty one.
    if (ImGui::MenuItem(iconLabel(Icon::kCubes, "Export 3D Model…").c_str(), nullptr, false,
                        model3dExportAvailable(context, active)))
        context.export3dModel(active, Model3dDestination::File);
}

} // namespace

// Takes the current document and the active structure once at the top, and all items of this frame
// work from them. BeginMenu returns true only while a submenu is open, so the file listing and the
// recent-file copy cost nothing otherwise, and each EndMenu belongs inside its own if.
void drawFileMenu(MainFrameContext& context)
{
    ImGui::PopStyleVar();
    DocumentList& documents = context.actions.documents;
    const bool anyStructure = documents.hasStructures();
    const std::weak_ptr<Document> current = documents.currentDocument();
    const bool hasCurrent = !current.expired();
    // Locked into an owning pointer, so the structure cannot be destroyed while the menu is drawn;
    // the export functions receive it as a weak pointer again.
    const std::shared_ptr<Structure> active = documents.activeStructure().lock();

    if (ImGui::MenuItem(iconLabel(Icon::kFile, "New File").c_str(), "Ctrl+N"))
        postNewFile(context);
    if (ImGui::MenuItem(iconLabel(Icon::kUpload, "Open File…").c_str(), "Ctrl+O"))
        postShowOpenStructureDialog(context);
    if (ImGui::BeginMenu(iconLabel(Icon::kHistory, "Recent Files…").c_str())) {
        drawRecentFiles(context);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Examples…")) {
        drawExamples(context);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Import…")) {
        // A structure is imported into a document and needs only that, while volumetric data needs
        // an active structure to belong to.
        if (ImGui::MenuItem("Import Structure…", nullptr, false, hasCurrent))
            context.enqueue<ShowImportStructureDialogEvent>(ShowImportStructureDialogEvent{current});
        if (ImGui::MenuItem("Import Volumetric Data…", nullptr, false, active != nullptr))
            context.enqueue<ShowImportVolumetricDataDialogEvent>(ShowImportVolumetricDataDialogEvent{active});
        ImGui::Separator();
        // Only the callback's presence is tested, so it may be called with an expired document
        // pointer.
        if (ImGui::MenuItem("Import Structure from COD…", nullptr, false, context.importStructureFromCod != nullptr))
            context.importStructureFromCod(current);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    // Saving goes through a callback that may be unset, hence the second condition; Save File As
    // calls its function directly and needs only the document.
    const bool canSave = hasCurrent && context.saveDocument != nullptr;
    if (ImGui::MenuItem(iconLabel(Icon::kDownload, "Save File").c_str(), "Ctrl+S", false, canSave))
        (void)context.saveDocument(current);
    // The status is dropped because this call only requests the dialog; the file is written later,
    // once the user has chosen a name.
    if (ImGui::MenuItem("Save File As…", nullptr, false, hasCurrent))
        (void)saveDocumentAs(context, current);
    if (ImGui::BeginMenu("Export…", anyStructure)) {
        drawExport(context, active, anyStructure);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Close File", nullptr, false, hasCurrent))
        context.enqueue<CloseFileEvent>(CloseFileEvent{current, 0});
    ImGui::Separator();
    // Queues the exit dialog instead of quitting here, so the frame is drawn to its end.
    if (ImGui::MenuItem(iconLabel(Icon::kSignIn, "Exit").c_str(), "Alt+F4"))
        context.enqueue<ShowExitDialogEvent>();
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
