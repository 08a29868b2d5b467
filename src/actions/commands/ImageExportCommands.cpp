// Index: sizes, angles and names · listeners.
#include "actions/commands/ImageExportCommands.h"

#include "actions/ActionContext.h"          // ActionContext
#include "actions/ActionServices.h"         // hasRenderView
#include "actions/PlatformServices.h"       // image export, the export windows and dialogs
#include "actions/events/DocumentEvents.h"  // CloseFileEvent
#include "base/Notifications.h"         // addNotification
#include "documents/Document.h"         // Document, its structures
#include "documents/DocumentList.h"     // DocumentList::findDocumentOf
#include "io/document/DocumentReaders.h"    // documentToJson, encodeQvn
#include "scene/Structure.h"                // Structure, getActiveCamera
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/camera/CameraMath.h"        // updateViewVector
#include "scene/camera/CameraOperations.h"  // translateBy
#include "scene/camera/CameraEntity.h"  // CameraEntity

#include <fmt/format.h>

#include <mutex>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <shared_mutex>

// Shrinks a picture so that its longer side is 1024 and keeps its aspect; smaller pictures pass
// unchanged. 1920 x 1080 has the ratio 1.778 and becomes 1024 x 576, while 1000 x 2000 takes the
// height branch and becomes 512 x 1024.
ImageSize clipboardImageSize(std::uint32_t width, std::uint32_t height)
{
    // An empty size goes back as it came, which keeps the ratio below from dividing by zero.
    if (width == 0 || height == 0)
        return {width, height};
    const double w = width;
    const double h = height;
    const auto rounded = [](double v) { return static_cast<std::uint32_t>(std::min(std::floor(v + 0.5), 1024.0)); };
    if (width >= 1025) {
        if (height >= width)
            return {rounded(w / h * 1024.0), 1024};
        return {1024, rounded(1024.0 / (w / h))};
    }
    if (height >= 1025)
        return {rounded(w / h * 1024.0), 1024};
    return {width, height};
}

// Gives the frame's turn in degrees, measured from the start orientation and not from the previous
// frame. An empty result means the settings describe no playable sequence, and placeSequenceCamera
// then fails without touching the camera.
std::optional<double> sequenceFrameAngle(const RenderImageSequenceSettings& s)
{
    constexpr double kPi = 3.14159265358979323846;
    const double i = s.currentFrame;
    const double n = s.frameCount;
    switch (s.animationType) {
    case 0:
    case 1: {
        const double total = 360.0 * s.cycles;
        if (!(total > 0.0))
            return std::nullopt;
        // Speed mode 1 fixes the duration, the others derive it from the angular speed. One cycle
        // at 36 degrees per second lasts 10 s; at 30 fps that is 300 frames, so frame 75 stands at
        // 90 degrees.
        const double duration = s.speedMode == 1 ? static_cast<double>(s.totalSeconds) : total / s.degreesPerSecond;
        const double frames = std::ceil(s.fps * duration);
        // A zero speed makes the duration infinite and a zero rate leaves no frames or NaN; the
        // negated comparison and isfinite together refuse all of these.
        if (!(frames / total > 0.0) || !std::isfinite(frames))
            return std::nullopt;
        // The divisor is the frame number derived here, not frameCount, so frameCount has no
        // influence on a full rotation.
        const double angle = i * total / frames;
        return s.animationType == 1 ? -angle : angle;
    }
    case 2:
    case 3: {
        // Without frames there is no phase: the sequence fails rather than divide by zero.
        if (s.frameCount < 1)
            return std::nullopt;
        const double a = s.startAngle;
        const double e = s.endAngle;
        // Both swings stay between the start and end angle. From -30 to 30 degrees with one cycle
        // over 120 frames, the sine starts at 0 and reaches 30 at frame 30, while the cosine
        // starts at -30 and reaches 30 at frame 60.
        const double phase = 2.0 * kPi * s.cycles * i / n;
        if (s.animationType == 2)
            return (a + e) / 2.0 + (e - a) / 2.0 * std::sin(phase);
        return (a + e) / 2.0 + (a - e) / 2.0 * std::cos(phase);
    }
    case 4:
    case 5:
    case 6:
        // These types do not rotate, yet they need a value: an empty result would be taken as a
        // failure.
        return 0.0;
    default:
        return std::nullopt;
    }
}

std::string sequenceFileName(const RenderImageSequenceSettings& s)
{
    // Any format other than 1 and 2 falls back to PNG. The number is the start index plus the
    // current frame, padded to five digits: start 10 and frame 5 end in "_00015". Longer numbers
    // are not cut.
    const char* extension = s.imageFormat == 1 ? "jpg" : s.imageFormat == 2 ? "bmp" : "png";
    // The separator follows the prefix even when it ends in "_" ("Seq_" gives "Seq__00000.png").
    return fmt::format("{:s}{}{:s}_{:05d}.{:s}", s.outputFolder, '/', s.filePrefix, s.startIndex + s.currentFrame,
                       extension);
}

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------


namespace {

void toast(ToastType type, std::string text, std::uint32_t durationMs = 0, std::string title = {})
{
    Toast t;
    t.type = type;
    t.title = std::move(title);
    t.text = std::move(text);
    t.durationMs = durationMs;
    // Error toasts carry no duration: they stay until the user closes them.
    if (type == ToastType::Error)
        t.flags = kToastSticky;
    addNotification(std::move(t));
}

// The viewport's size in pixels, as the viewport last gave it to the active camera's record:
// the render view lies in a layer above this one.
bool viewportSize(Structure& structure, std::uint32_t& width, std::uint32_t& height)
{
    // Without an active camera the outputs keep the caller's values, so they are usable just when
    // the result is true.
    const entt::entity camera = getActiveCamera(structure);
    if (camera == entt::null)
        return false;
    return CameraEntity(&structure, camera).withLockedData([&](Scene::CameraData& r) {
        width = r.viewportWidth;
        height = r.viewportHeight;
    });
}

ImageRenderRequest renderRequest(const std::weak_ptr<Structure>& structure, std::uint32_t width,
                                 std::uint32_t height, std::int32_t depth, std::int32_t background,
                                 std::int32_t axes, std::int32_t index, std::int32_t count, bool store)
{
    ImageRenderRequest request;
    request.structure = structure;
    request.width = width;
    request.height = height;
    request.colourMode = depth;
    request.backgroundMode = background;
    request.axesMode = axes;
    request.imageIndex = index;
    request.imageCount = count;
    request.rememberSettings = store;
    return request;
}

// Only PNG files carry a document chunk; the extension decides the format, as for the writer.
bool isPngPath(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    // The casts matter because tolower is undefined for negative char values, which bytes of a
    // non-ASCII name can be. Upper and lower case both match.
    return extension.size() == 4 && extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'p'
           && std::tolower(static_cast<unsigned char>(extension[2])) == 'n'
           && std::tolower(static_cast<unsigned char>(extension[3])) == 'g';
}

} // namespace

ImageRenderRequest imageFileRequest(const RenderImageEvent& e, std::uint32_t width, std::uint32_t height,
                                    StructureList* document)
{
    ImageRenderRequest request = renderRequest(e.structure, width, height, e.colorDepth, e.backgroundMode, e.axesMode, 0, 1, true);
    request.embedChoice = e.skipEmbedding != 0 ? 1 : 0;
    // The document is serialised just when the file will carry it: embedding is on, the document
    // is known and the path is a PNG. Otherwise the field keeps its default.
    if (e.skipEmbedding == 0 && document != nullptr && isPngPath(e.path))
        request.embeddedDocument = encodeQvn(documentToJson(*document));
    return request;
}

namespace {

void onCopyImageToClipboard(ActionContext& context, CopyImageToClipboardEvent& e)
{
    const std::shared_ptr<Structure> structure = e.structure.lock();
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    // The null test has to stay first, since viewportSize dereferences the structure.
    if (!structure || !context.services->hasRenderView(e.structure) || !viewportSize(*structure, w, h)) {
        toast(ToastType::Error, "An image could not be written to the clipboard.");
        return;
    }
    const ImageSize size = clipboardImageSize(w, h);
    // Unlike the file and sequence requests, this one is built with rememberSettings off.
    const ImageRenderRequest request =
        renderRequest(e.structure, size.width, size.height, 0, e.backgroundMode, e.axesMode, 0, 1, false);
    if (context.platform->copyImageToClipboard(request) != ImageExportStatus::Success) {
        toast(ToastType::Error, "An image could not be written to the clipboard.");
        return;
    }
    toast(ToastType::Success, "Image copied to the clipboard.", 3000);
}

void onRenderImage(ActionContext& context, RenderImageEvent& e)
{
    // The strong reference is held to the end of the function, because the structure is used again
    // after the image has been written.
    const std::shared_ptr<Structure> structure = e.structure.lock();
    std::weak_ptr<Document> document;
    if (structure)
        document = context.documents.findDocumentOf(e.structure);
    std::uint32_t w = e.width;
    std::uint32_t h = e.height;
    std::uint32_t viewW = 0;
    std::uint32_t viewH = 0;
    if (!structure || document.expired() || !context.services->hasRenderView(e.structure) ||
        !viewportSize(*structure, viewW, viewH)) {
        toast(ToastType::Error, "The image file could not be written.");
        return;
    }
    // One missing dimension replaces both: a request for 800 x 0 takes the full viewport size, not
    // a width of 800.
    if (w == 0 || h == 0) {
        w = viewW;
        h = viewH;
    }
    // Owning the document here keeps its structure list alive while the request is built from it.
    // If it has closed since the check above, the image goes out with no embedded document.
    const std::shared_ptr<Document> owner = document.lock();
    const ImageExportStatus status =
        context.platform->writeImageFile(imageFileRequest(e, w, h, owner ? owner->structures.get() : nullptr), e.path);
    if (status == ImageExportStatus::Failed) {
        toast(ToastType::Error, "The image file could not be written: Vulkan error.");
        return;
    }
    if (status == ImageExportStatus::TransparencyStoreFailed) {
        toast(ToastType::Error, "The image file could not be written: alpha buffer error.");
        return;
    }
    // These two results differ from the other failures: they do not return yet, so the aspect
    // below is still stored before the error is handled.
    const bool notWritten = status == ImageExportStatus::NotWritten || status == ImageExportStatus::WriteFailed;
    if (status != ImageExportStatus::Success && !notWritten) {
        toast(ToastType::Error, "The image file could not be written.");
        return;
    }
    // A rendered image keeps its aspect setting, whether or not the file took it.
    {
        // The lock is taken only now, after the platform call has returned, and is dropped before
        // any toast or window call.
        std::unique_lock hold(structure->lock);
        getSceneContext(*structure).imageAspect = e.aspect;
    }
    if (notWritten) {
        if (status == ImageExportStatus::NotWritten)   // a write failure was reported with its reason
            toast(ToastType::Error, "The image file could not be written.");
        return;
    }
    toast(ToastType::Success, "Image was successfully written to file.", 2000);
    if (e.closeWindow != 0)
        context.platform->closeRenderImageWindow(e.path);
    // Queued instead of closed here, so this listener finishes with its document still in place.
    if (e.closeDocument != 0)
        // Without force: a document with unsaved changes still asks before it closes.
        context.enqueue<CloseFileEvent>(CloseFileEvent{document, 0});
}

// The Export Image Sequence window puts the view back and closes, then the toast (unless the
// failed write was reported with its reason already).
void failSequence(ActionContext& context, bool reported = false)
{
    context.platform->abortImageSequence();
    if (!reported)
        toast(ToastType::Error, "The image file could not be written.", 0, "Export Image Sequence");
}

Vec3f normalisedOrZero(Vec3f v)
{
    // The limit applies to the squared length, so vectors shorter than 0.0001 become zero and are
    // never divided by a vanishing length.
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared < 1e-8f)
        return {0.0f, 0.0f, 0.0f};
    const float length = std::sqrt(squared);
    return {v.x / length, v.y / length, v.z / length};
}

Vec3f transformed(const float m[16], const Vec3f& v)
{
    Mat4f matrix;
    std::copy(m, m + 16, matrix.m);
    const Vec4f p = transformPointPerspective(matrix, Vec4f{v.x, v.y, v.z, 1.0f});
    return {p.x, p.y, p.z};
}

} // namespace

// Sets the camera for one frame. The rotation is rebuilt from the start orientation every time, so
// rotating frames can be placed in any order. Translations are added to the camera's current
// position, so those frames must run in sequence, once each; repeating one moves the camera a step
// further.
bool placeSequenceCamera(Structure& structure, const RenderImageSequenceSettings& s)
{
    const entt::entity active = getActiveCamera(structure);
    if (!structure.cameraManager.isCamera(active))
        return false;
    const std::optional<double> angle = sequenceFrameAngle(s);
    if (!angle)
        return false;

    // Cell vectors a, b, c as the columns of the cell matrix.
    Vec3f cell[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (const Scene::UnitCellContext* context = getUnitCellContext(structure)) {
        std::shared_lock hold(structure.lock);
        const Mat3f& m = context->cellMatrices.orthogonalisationF;
        // The matrix is read as upper triangular: a lies along x and b in the xy plane. The shared
        // lock ends with this block, before the camera is changed.
        cell[0] = {m.at(0, 0), 0, 0};
        cell[1] = {m.at(0, 1), m.at(1, 1), 0};
        cell[2] = {m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    }
    Vec3f axis{0, 1, 0};
    // 0 to 2 are the fixed x, y and z axes, 3 to 5 come from the start orientation, 6 to 8 are the
    // cell vectors a, b and c. Axis 4 reads elements 4 to 6, axis 7 uses b. Anything else falls
    // back to 1, the y axis.
    const int motion = s.rotationAxis > 8 || s.rotationAxis < 0 ? 1 : s.rotationAxis;
    if (motion <= 2)
        axis = {motion == 0 ? 1.0f : 0.0f, motion == 1 ? 1.0f : 0.0f, motion == 2 ? 1.0f : 0.0f};
    else if (motion <= 5)
        axis = {s.startOrientation[4 * (motion - 3)], s.startOrientation[4 * (motion - 3) + 1],
                s.startOrientation[4 * (motion - 3) + 2]};
    else
        axis = transformed(s.startOrientation, normalisedOrZero(cell[motion - 6]));

    const CameraEntity camera(&structure, active);
    // sequenceFrameAngle has already refused types outside 0 to 6, so this leaves 0 to 3.
    const bool rotating = s.animationType <= 3;
    Mat4f start;
    std::copy(s.startOrientation, s.startOrientation + 16, start.m);
    Mat4f turn;
    if (rotating) {
        const Mat3f q = rotationMatrix3fAxisAngle(axis, static_cast<float>(*angle));
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                turn.at(r, c) = q.at(r, c);
    }
    // The turn multiplies from the left, onto the already oriented view. Its axis must therefore
    // be given in that frame, which is why the cell vectors were passed through the start
    // orientation above.
    const Mat4f orientation = rotating ? multiplyMatrix4(turn, start) : start;
    Mat3f rotation;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            rotation.at(r, c) = orientation.at(r, c);
    camera.setRotation(rotation);

    if (s.animationType == 4 || s.animationType == 5) {
        // An unknown direction falls back to 0, the positive first axis.
        const int t = s.translateAxis > 5 || s.translateAxis < 0 ? 0 : s.translateAxis;
        Vec3f direction;
        if (s.animationType == 4) {
            const Vec3f screen[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            direction = screen[t];
        } else {
            // Directions come in pairs: t / 2 picks the cell vector and an odd t reverses it, so t
            // = 3 moves along -b.
            const Vec3f v = normalisedOrZero(cell[t / 2]);
            direction = transformed(s.startOrientation, (t % 2) != 0 ? Vec3f{-v.x, -v.y, -v.z} : v);
        }
        // This is the share of a single frame: a distance of 10 over 50 frames gives 0.2 per call.
        // Without frames the step is zero instead of a division by zero.
        const float scale = s.frameCount < 1 ? 0.0f : s.distance / static_cast<float>(s.frameCount);
        const Vec3f step{direction.x * scale, direction.y * scale, direction.z * scale};
        const bool perspective = camera.getProjectionType() == 1;
        camera.modify([&](Scene::CameraData& r) {
            const float dx = r.position[0] - r.lookAt[0], dy = r.position[1] - r.lookAt[1], dz = r.position[2] - r.lookAt[2];
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float stepLength = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
            // Along the screen's depth axis a perspective camera moves alone and the look-at point
            // stays, so the distance between them changes.
            if (perspective && s.animationType == 4 && (t == 4 || t == 5)) {
                // At a distance of 0.6 a step of 0.2 would leave 0.4, so the camera stays at 0.6.
                // The return leaves just the lambda: updateCamera still runs and the frame counts
                // as placed.
                if (t == 5 && d - stepLength < 0.5f)
                    return;   // forward stops 0.5 Å before the look-at point
                r.position[0] += step.x;
                r.position[1] += step.y;
                r.position[2] += step.z;
            } else if (perspective && s.animationType == 5) {
                const float* v = r.viewVector;
                // Splits the step into a part along the view vector and a part p across it. The
                // look-at point follows p alone, so the view direction holds and just the distance
                // changes. This relies on a view vector of unit length that points from the
                // look-at point to the camera.
                const float along = step.x * v[0] + step.y * v[1] + step.z * v[2];
                const float p[3] = {step.x - along * v[0], step.y - along * v[1], step.z - along * v[2]};
                for (int i = 0; i < 3; ++i)
                    r.lookAt[i] += p[i];
                // Here the distance is clamped to exactly 0.5: with d = 0.6 and along = -0.2, the
                // camera moves by p and by -0.1 along the view vector.
                if (d + along < 0.5f) {
                    for (int i = 0; i < 3; ++i)
                        r.position[i] += p[i] + (0.5f - d) * v[i];
                } else {
                    r.position[0] += step.x;
                    r.position[1] += step.y;
                    r.position[2] += step.z;
                }
            } else {
                // Reached by cameras without perspective and by sideways or vertical screen moves
                // in perspective.
                const float offset[3] = {step.x, step.y, step.z};
                translateBy(r, offset);
            }
            // Has to follow the position change, because the next frame's split reads the view
            // vector again.
            updateViewVector(r);
        });
        camera.updateCamera();
    }
    // Type 6 arrives here with just the start orientation applied, which gives a still view.
    return true;
}

ImageRenderRequest sequenceFrameRequest(const std::weak_ptr<Structure>& structure, const RenderImageSequenceSettings& s)
{
    // Unknown background and axes modes become 0. Negative sizes are raised to 0 before the cast,
    // since -1 would otherwise turn into 4294967295.
    const std::int32_t background = s.backgroundMode >= 1 && s.backgroundMode <= 3 ? s.backgroundMode : 0;
    const std::int32_t axes = s.axesMode == 1 ? 1 : 0;
    return renderRequest(structure, static_cast<std::uint32_t>(std::max(s.width, 0)),
                         static_cast<std::uint32_t>(std::max(s.height, 0)), 0, background, axes, s.currentFrame,
                         s.frameCount, true);
}

namespace {

void onRenderImageSequence(ActionContext& context, RenderImageSequenceEvent& e)
{
    const RenderImageSequenceSettings& s = e.settings;
    const std::shared_ptr<Structure> structure = e.structure.lock();
    // Each event places a single frame, taken from currentFrame. The camera is moved in every
    // sequence mode, so modes other than Render show the frame in the view without writing a file.
    if (!structure || !context.services->hasRenderView(e.structure) || !placeSequenceCamera(*structure, s)) {
        failSequence(context);
        return;
    }
    if (e.sequenceMode != SequenceMode::Render)
        return;
    const ImageExportStatus status = context.platform->writeImageFile(sequenceFrameRequest(e.structure, s), sequenceFileName(s));
    // WriteFailed has already been reported with its reason, so the flag suppresses a second toast
    // while the sequence is still aborted.
    if (status != ImageExportStatus::Success)
        failSequence(context, status == ImageExportStatus::WriteFailed);
}

// The three dialogs open later on the GUI thread, from its event loop (listeners run inside a
// frame); their accept handlers queue the export or fill the waiting window.
void onShowExportImageDialog(ActionContext& context, ShowExportImageDialogEvent& e)
{
    context.platform->showExportImageDialog(e);
}

void onShowSaveRenderedImageDialog(ActionContext& context, ShowSaveRenderedImageDialogEvent& e)
{
    context.platform->showSaveRenderedImageDialog(e);
}

void onShowOutputFolderDialog(ActionContext& context, ShowOutputFolderDialogEvent& e)
{
    context.platform->showOutputFolderDialog(e);
}

} // namespace

void connectImageExportListeners(ActionContext& context)
{
    // The sinks keep a reference to the context, not a copy, so it must outlive these connections
    // or be disconnected first.
    entt::dispatcher& d = context.dispatcher;
    d.sink<ShowExportImageDialogEvent>().connect<&onShowExportImageDialog>(context);
    d.sink<ShowSaveRenderedImageDialogEvent>().connect<&onShowSaveRenderedImageDialog>(context);
    d.sink<ShowOutputFolderDialogEvent>().connect<&onShowOutputFolderDialog>(context);
    d.sink<CopyImageToClipboardEvent>().connect<&onCopyImageToClipboard>(context);
    d.sink<RenderImageEvent>().connect<&onRenderImage>(context);
    d.sink<RenderImageSequenceEvent>().connect<&onRenderImageSequence>(context);
}
