// The active structure's 3D model sent where the menus ask: a file chosen in the save dialog
// (GLB or USDA by the chosen extension or filter), or the clipboard as GLB or USD.
#pragma once

#include <functional>  // the poster of the save dialog
#include <memory>      // std::weak_ptr
#include <string>      // the cache directory
#include <vector>      // the model's bytes

#include "actions/events/FileEvents.h"   // SaveFileDialogRequest
#include "io/document/model3d/Model3dFormat.h"    // Model3dDestination, Model3dFormat, Model3dStatus

class Structure;
class QMimeData;

// The save request of "Export 3D Model…": the GLB and USDA filters, the selected one's extension
// added by the dialog to a name typed without one; the model is written after the choice, from
// the structure as it is then, in the format of the chosen extension or else the chosen filter.
// A structure gone by then writes nothing; a model past the size limit writes nothing and says
// "3D model too large.".
SaveFileDialogRequest model3dSaveRequest(const std::weak_ptr<Structure>& structure);

// The clipboard's content for a model's bytes: the bytes under the format's MIME type, and
// `file` (already written) as a text/uri-list for programs that paste files. Owned by the caller.
QMimeData* model3dMimeData(const std::vector<char>& bytes, Model3dFormat format, const std::string& file);

// Writes the model and puts it on the clipboard, its file in `cacheDirectory`/Clipboard. GUI
// thread. TooLarge is reported with the toast; NoStructure does nothing.
Model3dStatus copyModel3dToClipboard(const std::weak_ptr<Structure>& structure, Model3dFormat format,
                                     const std::string& cacheDirectory);

// The main frame's export callback: the save dialog through `postSave`, or the clipboard.
void export3dModel(const std::weak_ptr<Structure>& structure, Model3dDestination destination,
                   const std::function<void(SaveFileDialogRequest)>& postSave, const std::string& cacheDirectory);
