#include "ScreenTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

QImage photographAtRest(const std::filesystem::path& file)
{
    xdotool({"mousemove", "5", "5"});
    pause(2);
    photograph(file);
    return loadImage(file);
}

void answerYesToExitQuestion()
{
    pause(2);
    for (const char* key : {"Left", "space"}) {
        xdotool({"keydown", key});
        pause(0.4);
        xdotool({"keyup", key});
        pause(0.8);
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

bool saveDialogShown()
{
    return windowShown("Save File");
}

void saveFileAs(const std::filesystem::path& file, bool confirmReplace)
{
    xdotool({"mousemove", "23", "20"});
    pause(0.5);
    xdotool({"click", "1"});
    pause(1.5);
    xdotool({"mousemove", "50", "212"});
    pause(0.5);
    xdotool({"click", "1"});
    pause(3);
    xdotool({"type", "--delay", "20", QString::fromStdString(file.string())});
    pause(0.5);
    xdotool({"key", "Return"});
    if (confirmReplace) {
        pause(1.5);
        xdotool({"key", "alt+y"});   // "… already exists. Do you want to replace it?"
    }
    pause(3);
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
    for (int round = 0; round < 6; ++round) {
        const std::vector<std::string> boxes = messageBoxes();
        if (boxes.empty() && round > 0)
            return;
        for (const std::string& id : boxes) {
            xdotool({"windowfocus", "--sync", QString::fromStdString(id)});
            xdotool({"key", "--window", QString::fromStdString(id), "Return"});
        }
        pause(1.5);
    }
}

ChildResult runDrivenProgram(const std::vector<std::string>& args, double settleSeconds,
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
            driver = std::thread([pid, settleSeconds, &drive, &found, &options] {
                if (windowsOfProcess(pid, 60, false) == 0)
                    return;
                pause(settleSeconds);
                Geometry window;
                found = windowGeometry(pid, window);
                if (found) {
                    (void)focusFirstWindow(pid);
                    drive(window);
                }
                windowsOfProcess(pid, 5, true);
                if (options.afterClose)
                    options.afterClose();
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
