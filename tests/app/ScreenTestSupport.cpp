#include "ScreenTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>  // kill(pid, 0): whether the process still runs

namespace app_test {

bool haveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

const char* drivenDisplayMissing()
{
    if (std::getenv("DISPLAY") == nullptr)
        return "needs the test display";
    if (!haveTool("import") || !haveTool("xdotool") || !haveTool("Xvfb"))
        return "needs ImageMagick's import, xdotool and Xvfb";
    return "";
}

void xdotool(const QStringList& args) { (void)QProcess::execute(QStringLiteral("xdotool"), args); }

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool fileWritten(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::file_size(file, error) > 0 && !error;
}

namespace {

// One driven program at a time per test process: the drive runs while runDrivenProgram waits.
std::atomic<int> drivenPid{0};

} // namespace

int drivenProcess() { return drivenPid.load(); }

bool settle(double quietSeconds) { return waitUntilIdle(drivenProcess(), quietSeconds); }

void photograph(const std::filesystem::path& file)
{
    (void)std::system(("import -window root '" + file.string() + "'").c_str());
}

QImage loadImage(const std::filesystem::path& file)
{
    QImage image;
    image.load(QString::fromStdString(file.string()));
    return image;
}

// The longest stretch the program rests between frames that time alone asks for: the tool strip
// fades 2.5 s after a movement, a toast stands 2 or 3 s. A picture waits for a rest longer than
// that, so that what was going to change by itself has changed.
constexpr double kTimedFramesRest = 3.5;

QImage photographSettled(const std::filesystem::path& file, double seconds)
{
    return photographUntil(file, [](const QImage&) { return true; }, seconds);
}

QImage photographUntil(const std::filesystem::path& file, const std::function<bool(const QImage&)>& done,
                       double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    QImage previous, image;
    for (;;) {
        (void)settle(kTimedFramesRest);
        photograph(file);
        previous = image;
        image = loadImage(file);
        if ((!previous.isNull() && image == previous && done(image)) || std::chrono::steady_clock::now() >= end)
            return image;
        pause(0.2);
    }
}

QImage photographAtRest(const std::filesystem::path& file)
{
    xdotool({"mousemove", "5", "5"});
    return photographSettled(file);
}

void answerYesToExitQuestion()
{
    // The question logs its showing and its answer; keys count once it has been drawn. A program
    // that asks nothing ends.
    const auto questionOpen = [] {
        const std::string log = readFile(programLogPath());
        return occurrences(log, "Exit question shown") > occurrences(log, "Exit question answered");
    };
    const int pid = drivenProcess();
    if (!waitUntil(60, [&] { return questionOpen() || ::kill(pid, 0) != 0; }) || !questionOpen())
        return;
    (void)settle();
    for (const char* key : {"Left", "space"}) {
        xdotool({"keydown", key});
        pause(0.4);
        xdotool({"keyup", key});
        (void)settle();
    }
}

bool windowShown(const std::string& titleStart)
{
    const std::string command = "xdotool search --onlyvisible --name '^" + titleStart + "' 2>/dev/null";
    FILE* search = ::popen(command.c_str(), "r");
    if (search == nullptr)
        return false;
    char line[64] = {};
    const bool found = std::fgets(line, sizeof line, search) != nullptr;
    ::pclose(search);
    return found;
}

bool waitForWindow(const std::string& titleStart, double seconds)
{
    return waitUntil(seconds, [&] { return windowShown(titleStart); }) && (settle(), true);
}

bool saveDialogShown()
{
    return windowShown("Save File");
}

void saveFileAs(const std::filesystem::path& file, bool confirmReplace)
{
    xdotool({"mousemove", "23", "20"});
    pause(0.5);
    xdotool({"click", "1"});
    (void)settle();
    xdotool({"mousemove", "50", "212"});
    pause(0.5);
    xdotool({"click", "1"});
    if (!waitForWindow("Save File"))
        return;
    xdotool({"type", "--delay", "20", QString::fromStdString(file.string())});
    (void)settle();
    xdotool({"key", "Return"});
    (void)settle();
    if (confirmReplace) {
        xdotool({"key", "alt+y"});   // "… already exists. Do you want to replace it?"
        (void)settle();
    }
    // The dialog gone, the file written (or refused) and its frames drawn.
    (void)waitUntil(60, [] { return !saveDialogShown(); });
    (void)settle();
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    const QRect clipped = area.intersected(a.rect()).intersected(b.rect());
    int count = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
    return count;
}

bool isViewBackground(QRgb pixel)
{
    // The default "Spherical Gradient" runs from the first colour (0.8 grey) in the middle to
    // the second at the corners: a background pixel lies on the line between the two.
    constexpr double first[3] = {204.0, 204.0, 204.0};
    constexpr double second[3] = {139.0, 144.0, 148.0};
    const double seen[3] = {static_cast<double>(qRed(pixel)), static_cast<double>(qGreen(pixel)),
                            static_cast<double>(qBlue(pixel))};
    double along = 0.0, length = 0.0;
    for (int i = 0; i < 3; ++i) {
        along += (seen[i] - first[i]) * (second[i] - first[i]);
        length += (second[i] - first[i]) * (second[i] - first[i]);
    }
    const double t = std::clamp(along / length, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        if (std::abs(seen[i] - (first[i] + t * (second[i] - first[i]))) > 4.0)
            return false;
    return true;
}

int drawnViewPixels(const QImage& image)
{
    const Box view = viewImageArea(image);
    int drawn = 0;
    for (int y = view.top; y <= view.bottom; ++y)
        for (int x = view.left; x <= view.right; ++x)
            drawn += isViewBackground(image.pixel(x, y)) ? 0 : 1;
    return drawn;
}

void Box::add(int x, int y)
{
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

Box viewImageArea(const QImage& image)
{
    // Only runs of background pixels count: antialiased interface text has greys of the
    // gradient's range, but never many of them in a row or a column.
    constexpr int kRun = 16;
    const int width = image.width(), height = image.height();
    std::vector<char> background(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            background[static_cast<std::size_t>(y) * width + x] = isViewBackground(image.pixel(x, y)) ? 1 : 0;
    const auto at = [&](int x, int y) { return background[static_cast<std::size_t>(y) * width + x] != 0; };
    std::vector<int> rows(static_cast<std::size_t>(height)), columns(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0, run = 0; x <= width; ++x) {
            if (x < width && at(x, y)) {
                ++run;
                continue;
            }
            if (run >= kRun)
                rows[static_cast<std::size_t>(y)] += run;
            run = 0;
        }
    for (int x = 0; x < width; ++x)
        for (int y = 0, run = 0; y <= height; ++y) {
            if (y < height && at(x, y)) {
                ++run;
                continue;
            }
            if (run >= kRun)
                columns[static_cast<std::size_t>(x)] += run;
            run = 0;
        }
    Box area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rows[static_cast<std::size_t>(y)] >= 50 && columns[static_cast<std::size_t>(x)] >= 50)
                area.add(x, y);
    return area;
}

QRect noticeBox(const Box& view)
{
    return QRect(view.left + view.width() / 2 - 80, view.top + view.height() * 80 / 100, 160, view.height() * 15 / 100);
}

QRect toolStripBox(const Box& view) { return QRect(view.left, view.top, 70, 250); }

namespace {

std::string output(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return process.readAllStandardOutput().toStdString();
}

} // namespace

double changedShareOfMiddleRow(const QImage& a, const QImage& b, const Geometry& g)
{
    const int y = g.y + g.height / 2;
    int changed = 0, total = 0;
    for (int x = g.x; x < g.x + g.width && x < a.width() && x < b.width(); ++x, ++total)
        if (a.pixel(x, y) != b.pixel(x, y))
            ++changed;
    return total == 0 ? 0.0 : static_cast<double>(changed) / total;
}

void clickInWindow(const Geometry& g, QPoint p)
{
    xdotool({"mousemove", QString::number(g.x + p.x()), QString::number(g.y + p.y())});
    pause(0.7);
    xdotool({"click", "1"});
}

std::string firstWindowOf(int pid)
{
    // The pid comes last: "search" reads the argument after its options as the name pattern, so
    // a command chained after it would be taken for one.
    std::istringstream ids(output(QStringLiteral("xdotool"), {"search", "--pid", QString::number(pid)}));
    std::string id;
    ids >> id;
    return id;
}

bool focusFirstWindow(int pid)
{
    const std::string id = firstWindowOf(pid);
    if (id.empty())
        return false;
    xdotool({"windowfocus", "--sync", QString::fromStdString(id)});
    return true;
}

bool windowGeometry(int pid, Geometry& g)
{
    const std::string id = firstWindowOf(pid);
    if (id.empty())
        return false;
    std::istringstream shell(output(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::fromStdString(id)}));
    for (std::string line; std::getline(shell, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g.width > 0 && g.height > 0;
}

// The shown message boxes of the program (a refused file, a file read with remarks).
namespace {

std::vector<std::string> messageBoxes()
{
    std::vector<std::string> ids;
    FILE* search = ::popen("xdotool search --onlyvisible --name 'Fatal Error!|Warning!' 2>/dev/null", "r");
    if (search == nullptr)
        return ids;
    char line[64] = {};
    while (std::fgets(line, sizeof line, search) != nullptr) {
        std::string id(line);
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
            id.pop_back();
        if (!id.empty())
            ids.push_back(id);
    }
    ::pclose(search);
    return ids;
}

} // namespace

void answerMessageBoxes()
{
    (void)waitUntil(10, [] { return !messageBoxes().empty(); });
    for (int round = 0; round < 6; ++round) {
        const std::vector<std::string> boxes = messageBoxes();
        if (boxes.empty())
            return;
        // Return typed on the keyboard, as a person answers: keys sent to the box's window
        // alone (XSendEvent) once left the program drawing frames without end.
        for (const std::string& id : boxes) {
            xdotool({"windowfocus", "--sync", QString::fromStdString(id)});
            xdotool({"key", "Return"});
        }
        // The next box, if any, comes once the answered one is gone.
        if (!boxes.empty())
            (void)waitUntil(10, [&] { return messageBoxes() != boxes; });
        (void)settle();
    }
}

ChildResult runDrivenProgram(const std::vector<std::string>& args,
                             const std::function<void(const Geometry&)>& drive, bool& found,
                             const DrivenRunOptions& options)
{
    found = false;
    std::thread driver;
    std::vector<std::string> all = {"--software-GPU"};
    all.insert(all.end(), args.begin(), args.end());
    std::string program = quorvinPath();
    if (options.addressSpaceBytes > 0) {
        // prlimit sets the limit and becomes the program (exec), so the process id stays its own.
        all.insert(all.begin(), {"--as=" + std::to_string(options.addressSpaceBytes), "--", program});
        program = "/usr/bin/prlimit";
    }
    std::map<std::string, std::string> environment = options.environment;
    environment["VK_ICD_FILENAMES"] = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
    const ChildResult result = runProgram(
        program, all, environment, {}, options.timeoutSeconds, [&](int pid) {
            driver = std::thread([pid, &drive, &found, &options] {
                if (windowsOfProcess(pid, 60, false) == 0)
                    return;
                drivenPid = pid;
                // The import, the first frame data, the first frames and the start-up toasts
                // have ended.
                (void)waitUntilIdle(pid, kTimedFramesRest);
                Geometry window;
                found = windowGeometry(pid, window);
                if (found) {
                    (void)focusFirstWindow(pid);
                    drive(window);
                }
                windowsOfProcess(pid, 5, true);
                if (options.afterClose)
                    options.afterClose();
                drivenPid = 0;
            });
        });
    if (driver.joinable())
        driver.join();
    return result;
}

OwnDisplay::OwnDisplay(const char* screen)
{
    previous_ = qgetenv("DISPLAY");
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({"-displayfd", "1", "-screen", "0", QString::fromLatin1(screen), "-nolisten", "tcp"});
    server_.start();
    if (!server_.waitForStarted(10000))
        return;
    QByteArray number;
    for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
        server_.waitForReadyRead(100);
        number += server_.readAllStandardOutput();
    }
    if (number.trimmed().isEmpty())
        return;
    qputenv("DISPLAY", ":" + number.trimmed());
    ready_ = true;
}

OwnDisplay::~OwnDisplay()
{
    qputenv("DISPLAY", previous_);
    server_.terminate();
    server_.waitForFinished(5000);
}

} // namespace app_test
