// Helpers of the tests that drive the real program on a test display: an X server of the test's
// own, the X tools (xdotool, ImageMagick's import), and finding the view image on a screenshot.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"  // ChildResult

namespace app_test {

// Whether a program is on the PATH.
bool haveTool(const char* name);
// Why a test that drives the program on a display of its own cannot run here (no test display;
// xdotool, ImageMagick's import or Xvfb missing), for its skip message; empty when it can.
const char* drivenDisplayMissing();
// Runs xdotool with the arguments and waits for it.
void xdotool(const QStringList& args);
// Only to let the pointer rest before a press, or to space keys as a person types them: no
// check may depend on a pause being long enough (wait for what it looks for instead).
void pause(double seconds);
// Whether the file exists and holds something.
bool fileWritten(const std::filesystem::path& file);

// The program runDrivenProgram is driving while its drive and afterClose run; 0 otherwise.
int drivenProcess();
// waitUntilIdle for the driven program.
bool settle(double quietSeconds = 1.0);

// A screenshot of the whole display into the file.
void photograph(const std::filesystem::path& file);
QImage loadImage(const std::filesystem::path& file);
// Once the driven program has rested for longer than the frames that time alone asks for (a
// fading tool strip, a toast), photographs the display until two pictures in a row agree (what
// was presented reached the screen) or `seconds` pass; answers the last picture.
QImage photographSettled(const std::filesystem::path& file, double seconds = 120);
// Photographs the display as photographSettled does until `done` holds for the settled picture or
// `seconds` pass; answers the last picture.
QImage photographUntil(const std::filesystem::path& file, const std::function<bool(const QImage&)>& done,
                       double seconds = 120);
// Rests the pointer in the display's top-left corner and photographs the display into the file
// once the frames of the movement ended (photographSettled); answers the picture.
QImage photographAtRest(const std::filesystem::path& file);
// Answers the question about unsaved changes at the close with "Yes": its focus rests on "No",
// one step left.
void answerYesToExitQuestion();

// Whether a shown window whose title begins with `titleStart` (plain text) is on the display.
bool windowShown(const std::string& titleStart);
// Waits up to `seconds` for such a window, then for the driven program to settle (its first
// frames drawn, so that keys typed into it count).
bool waitForWindow(const std::string& titleStart, double seconds = 60);
// Whether a shown window titled "Save File..." is on the display.
bool saveDialogShown();

// File › Save File As… (the menu's place in a fresh layout, the window at the screen's corner),
// then the name typed into the dialog; `confirmReplace` answers "Yes" to replacing a file.
void saveFileAs(const std::filesystem::path& file, bool confirmReplace);

// Pixels that differ between two images of one size within the area (clipped to the images).
int differingPixels(const QImage& a, const QImage& b, const QRect& area);

struct Geometry;
// The share of the pixels along the window's middle row that differ between two pictures of the
// display (a modal question dims the whole window behind it).
double changedShareOfMiddleRow(const QImage& a, const QImage& b, const Geometry& g);

// A fresh installation's view background (its grey spherical gradient); the interface around
// it is darker.
bool isViewBackground(QRgb pixel);
// The pixels of the view's image area (viewImageArea) that are not its background: what it draws.
int drawnViewPixels(const QImage& image);

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void add(int x, int y);
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
// The view image: the rows and columns holding many background pixels in long runs
// (antialiased interface text has a few of its greys, never a long line of them).
Box viewImageArea(const QImage& image);

// Where the view's short notice ("Polyhedra: none created.") stands: centred at 85 % of its height.
QRect noticeBox(const Box& view);
// Where the view's tool strip stands while the pointer moves over the view: at its top left.
QRect toolStripBox(const Box& view);

// Answers each shown message box of the program ("Fatal Error!", "Warning!": a refused file, a
// file read with remarks) with its default button, as a user reading them one by one would;
// waits up to 10 s for the first.
void answerMessageBoxes();

// Where a window is on the screen.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
// A left click at a point of the window (from its top-left corner) once the pointer has rested
// there for a frame or two.
void clickInWindow(const Geometry& g, QPoint p);
// The X id of the first window of the process; empty while it has none.
std::string firstWindowOf(int pid);
// Gives that window the keyboard, as a window manager would on a click (the test displays have
// none); false while the process has no window.
bool focusFirstWindow(int pid);
// The first window of the process and its geometry; false while it has none.
bool windowGeometry(int pid, Geometry& g);

// What a driven run may need beyond the defaults.
struct DrivenRunOptions {
    std::map<std::string, std::string> environment;   // set beside the software GPU's
    int timeoutSeconds = 180;
    // Runs once the window was asked to close, e.g. to answer the question about unsaved changes.
    std::function<void()> afterClose;
    // The program's address-space limit (RLIMIT_AS, set by prlimit before it starts); 0: none.
    std::uint64_t addressSpaceBytes = 0;
};

// Runs the program with `args` on the software GPU. Once its window is up and the program has
// settled (import, first frame data and first frames on lavapipe), gives the window the keyboard
// (the test display has no window manager), runs `drive` with its geometry and asks it to close;
// `found` tells whether the geometry was found and `drive` ran.
ChildResult runDrivenProgram(const std::vector<std::string>& args,
                             const std::function<void(const Geometry&)>& drive, bool& found,
                             const DrivenRunOptions& options = {});

// A display of the test's own, so that no other test's pointer, keys or windows meet this one's;
// $DISPLAY names it while the object lives. `screen` is Xvfb's "WIDTHxHEIGHTxDEPTH".
class OwnDisplay {
public:
    explicit OwnDisplay(const char* screen = "1280x1024x24");
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    bool ready() const { return ready_; }

private:
    QProcess server_;
    QByteArray previous_;
    bool ready_ = false;
};

} // namespace app_test
