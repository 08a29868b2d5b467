/*
 * Gives the application tests their surroundings: scratch files, child processes with captured
 * output, X11 window handling, log polling and idle detection. A child is forked with its own
 * environment and output files and polled until it ends or its time is up, while a callback
 * receives its pid for other helpers to use. Windows are found by the pid stored on them and
 * closed by a polite request, through an X library loaded at run time. Waiting is done by polling
 * against a steady-clock deadline, so changes to the system time do not disturb it.
 */
#include "AppTestSupport.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <QApplication>

#include <X11/Xlib.h>  // types only: the library is loaded at run time
#include <X11/Xatom.h>  // XA_CARDINAL
#undef Bool
#undef Status
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; runProgram copies the inherited
// environment from it.
extern char** environ;

namespace fs = std::filesystem;

namespace app_test {

// The pid keeps parallel test processes apart and the counter separates calls within one process,
// as in child-4711-1 and child-4711-2. Anything left under the same name by an earlier process
// with that pid is removed first, so the directory starts empty. Nothing here deletes it
// afterwards.
fs::path scratchDirectory(const std::string& name)
{
    static int counter = 0;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = fs::path(tmp ? tmp : "/tmp") /
                         (name + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Creates missing parent directories and replaces existing content. Binary mode keeps the bytes
// exactly as given.
void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A file that does not exist reads as an empty string, which lets the log waits start before the
// log has been created.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Installs a shell script that stands in for another program and writes its arguments to the
// record file. Each argument ends with a NUL, the one byte an argument cannot contain, so blanks
// and line breaks survive. The redirection truncates the file, so it holds the latest run only.
// The record path is placed in single quotes and must not contain one.
void writeRecordingProgram(const fs::path& dir, const std::string& name, const fs::path& record)
{
    const fs::path script = dir / name;
    writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record.string() + "'\nexit 0\n");
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
}

// Writes side³ carbon atoms in a cubic P 1 cell of edge step * side, so that neighbours are step
// apart. With side 2 and step 3 the edge is 6 and the fractions are 0 and 0.5, which gives 8
// atoms. A fraction never reaches 1, so no atom falls on the periodic image of another.
void writeCarbonGridCif(const std::filesystem::path& path, const std::string& name, int side, double step)
{
    std::string text = "data_" + name + "\n_symmetry_space_group_name_H-M 'P 1'\n";
    for (const char* axis : {"a", "b", "c"})
        text += std::string("_cell_length_") + axis + " " + std::to_string(step * side) + "\n";
    for (const char* angle : {"alpha", "beta", "gamma"})
        text += std::string("_cell_angle_") + angle + " 90\n";
    text += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    char line[64];
    int label = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k) {
                // The values must stay in the order of the loop_ column names written above.
                std::snprintf(line, sizeof line, "C%d C %.5f %.5f %.5f\n", ++label, double(i) / side, double(j) / side,
                              double(k) / side);
                text += line;
            }
    writeFile(path, text);
}

// The separator ends a piece rather than standing between two. Empty pieces are kept and text
// after the last separator is dropped: "a,,b" split at commas gives "a" and "".
std::vector<std::string> splitTerminated(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

// Reads back what the script of writeRecordingProgram stored. The result is empty both when the
// script never ran and when it ran without arguments.
std::vector<std::string> recordedArguments(const fs::path& record)
{
    return splitTerminated(readFile(record), '\0');
}

namespace {

// Resolves the Xlib functions at run time, so the tests need no link to the library and still
// start on a machine without it. The headers supply just the function types. The destructor
// unloads the library, so a display must be closed before this object goes, and it is passed by
// reference because a copy would unload it twice.
struct X11
{
    void* library = dlopen("libX11.so.6", RTLD_LAZY);
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFetchName) fetchName = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;

    X11()
    {
        if (!library)
            return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(library, "XCloseDisplay"));
        queryTree = reinterpret_cast<decltype(queryTree)>(dlsym(library, "XQueryTree"));
        fetchName = reinterpret_cast<decltype(fetchName)>(dlsym(library, "XFetchName"));
        free = reinterpret_cast<decltype(free)>(dlsym(library, "XFree"));
        internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(library, "XInternAtom"));
        sendEvent = reinterpret_cast<decltype(sendEvent)>(dlsym(library, "XSendEvent"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(library, "XFlush"));
        getWindowProperty =
            reinterpret_cast<decltype(getWindowProperty)>(dlsym(library, "XGetWindowProperty"));
        getWindowAttributes =
            reinterpret_cast<decltype(getWindowAttributes)>(dlsym(library, "XGetWindowAttributes"));
        setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    }
    ~X11()
    {
        if (library)
            dlclose(library);
    }
    // Does not cover getWindowAttributes and setErrorHandler; callers that need those two check
    // them separately.
    bool ok() const { return openDisplay && queryTree && fetchName && internAtom && sendEvent && getWindowProperty; }
};

// Returns -1 when the window carries no usable pid property, which matches no real process.
long windowPid(X11& x, Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Xlib hands out 32-bit property items as unsigned long, even where a long has 64 bits, hence
    // the cast. Type, count and format are checked before the data is read.
    if (x.getWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                            &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        x.free(data);
    return pid;
}

// Walks the whole tree below the window, because a window manager may put a program's window
// inside a frame of its own, so it need not be a direct child of the root. Matches are appended, a
// parent before its children.
void findWindows(X11& x, Display* display, Window window, long pid, Atom pidAtom, std::vector<Window>& out)
{
    if (windowPid(x, display, window, pidAtom) == pid)
        out.push_back(window);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (x.queryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            findWindows(x, display, children[i], pid, pidAtom, out);
        if (children)
            x.free(children);
    }
}

// A window that went away between two requests is no fault of the test: X errors are ignored
// (the default handler would end the test process).
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The process's windows (waiting up to the timeout for one to appear), asked to close when
// `askToClose`; `askedAt` gets the moment the requests went out.
std::vector<Window> findAndAsk(X11& x, Display* display, int pid, int timeoutSeconds, bool askToClose,
                               std::chrono::steady_clock::time_point* askedAt)
{
    const Atom pidAtom = x.internAtom(display, "_NET_WM_PID", False);
    std::vector<Window> windows;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // The wait ends with the first scan that finds a window, so windows the process opens later
    // are not in the result.
    while (windows.empty() && std::chrono::steady_clock::now() < deadline) {
        findWindows(x, display, DefaultRootWindow(display), pid, pidAtom, windows);
        if (windows.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const Atom protocols = x.internAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = x.internAtom(display, "WM_DELETE_WINDOW", False);
    // Taken before the first message is sent, so a time measured from here includes the sending.
    if (askedAt != nullptr)
        *askedAt = std::chrono::steady_clock::now();
    // The message is the same one a window manager sends for its close button. The program handles
    // it as a normal close and can still react to it, unlike when its connection is cut.
    for (Window window : askToClose ? windows : std::vector<Window>()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        x.sendEvent(display, window, False, NoEventMask, &event);
    }
    // Xlib buffers requests, so without this they could stay in the process while the caller
    // already waits for their effect.
    x.flush(display);
    return windows;
}

// IsViewable also requires the ancestors to be mapped. A window that has been destroyed fails the
// query and counts as not shown, provided the caller has installed ignoreXError.
bool shown(X11& x, Display* display, Window window)
{
    XWindowAttributes attributes{};
    return x.getWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

} // namespace

// Returns the number of windows found. A missing library, an unreachable display and a timeout
// without a window all give 0.
int windowsOfProcess(int pid, int timeoutSeconds, bool askToClose)
{
    X11 x;
    if (!x.ok())
        return 0;
    Display* display = x.openDisplay(nullptr);
    if (!display)
        return 0;
    // The error handler applies to the whole process, so the previous one is put back before
    // returning.
    const auto previousHandler = x.setErrorHandler != nullptr ? x.setErrorHandler(ignoreXError) : nullptr;
    const std::vector<Window> windows = findAndAsk(x, display, pid, timeoutSeconds, askToClose, nullptr);
    if (x.setErrorHandler != nullptr)
        x.setErrorHandler(previousHandler);
    x.closeDisplay(display);
    return static_cast<int>(windows.size());
}

// Measures from the close request until none of the windows that were visible before is visible
// any more. The result is -1 if X is unavailable, no visible window turns up in time, or one is
// still shown when the time to hide runs out.
double closeAndTimeUntilHidden(int pid, int findTimeoutSeconds, double hideTimeoutSeconds)
{
    X11 x;
    if (!x.ok() || x.getWindowAttributes == nullptr || x.setErrorHandler == nullptr)
        return -1.0;
    Display* display = x.openDisplay(nullptr);
    if (!display)
        return -1.0;
    const auto previousHandler = x.setErrorHandler(ignoreXError);
    std::vector<Window> windows;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(findTimeoutSeconds);
    while (windows.empty() && std::chrono::steady_clock::now() < deadline) {
        // A window can exist before it is mapped, so finding one is not enough. Searching for at
        // most 1 s at a time lets the outer deadline be checked in between.
        for (Window window : findAndAsk(x, display, pid, 1, false, nullptr))
            if (shown(x, display, window))
                windows.push_back(window);
        if (windows.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double seconds = -1.0;
    std::chrono::steady_clock::time_point asked{};
    // The request goes to all windows of the process found now, but only those seen on screen
    // before are watched.
    if (!windows.empty() && !findAndAsk(x, display, pid, 1, true, &asked).empty()) {
        const auto hideDeadline = asked + std::chrono::duration<double>(hideTimeoutSeconds);
        while (std::chrono::steady_clock::now() < hideDeadline) {
            bool anyShown = false;
            for (Window window : windows)
                anyShown = anyShown || shown(x, display, window);
            const auto now = std::chrono::steady_clock::now();
            if (!anyShown) {
                seconds = std::chrono::duration<double>(now - asked).count();
                break;
            }
            // The polling step limits the precision of the result to about 10 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    x.setErrorHandler(previousHandler);
    x.closeDisplay(display);
    return seconds;
}

// runProgram blocks until the child ends, so the close request has to come from a second thread,
// started as soon as the pid is known. The delay counts from the first window found, not from the
// start of the process.
ChildResult runProgramAndClose(const std::string& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& set, double delaySeconds,
                               int timeoutSeconds)
{
    std::thread closer;
    ChildResult result = runProgram(program, args, set, {}, timeoutSeconds, [&](int pid) {
        closer = std::thread([pid, delaySeconds] {
            if (windowsOfProcess(pid, 60, false) == 0)
                return;
            std::this_thread::sleep_for(std::chrono::duration<double>(delaySeconds));
            windowsOfProcess(pid, 5, true);
        });
    });
    // The thread was never started if the fork failed. Otherwise this can outlast the child: when
    // a child ends without opening a window, the search may still run for its full 60 s.
    if (closer.joinable())
        closer.join();
    return result;
}

// The child's environment is the inherited one with the entries of set added or replaced, then
// those of unset removed; a name in both ends up absent. The program is run by path, without a
// search through PATH.
ChildResult runProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& set, const std::vector<std::string>& unset,
                       int timeoutSeconds, const std::function<void(int pid)>& onStarted)
{
    const fs::path dir = scratchDirectory("child");
    const fs::path outPath = dir / "out.txt";
    const fs::path errPath = dir / "err.txt";

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : set)
        env[key] = value;
    for (const std::string& key : unset)
        env.erase(key);
    std::vector<std::string> envText;
    for (const auto& [key, value] : env)
        envText.push_back(key + "=" + value);
    // Pointers are taken only once envText is complete, because growing the vector could move the
    // strings. The same holds for argText and argv below, and both arrays must end with a null
    // pointer.
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // All strings and arrays are built before the fork. Other threads may hold the allocator's
    // lock at this moment, so the child restricts itself to plain system calls.
    const pid_t pid = fork();
    if (pid == 0) {
        // Output goes to files rather than pipes, so a child that writes a lot cannot block on a
        // reader that is busy waiting for it.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Returns only on failure. The code 127 then tells the test that the program could not be
        // started, and _exit skips the exit handlers and the stdio buffers copied from the parent.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // Runs before the waiting begins, so the callback should return quickly; the time it takes is
    // not counted against the timeout.
    if (onStarted && pid > 0)
        onStarted(static_cast<int>(pid));
    ChildResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // Only a hung child is ended this way; a test never ends the program by design.
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie remains, and fills in the status decoded
            // below.
            waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has code -1, and one that exited has signal 0, so the two cases
    // cannot be confused.
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

// Uses the test process's own XDG_CONFIG_HOME. For a child that was given a different one, pass
// its log path to waitForLog explicitly.
fs::path programLogPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return fs::path(config ? config : "") / "Quorvin" / "Logs" / "Quorvin.log";
}

// Matches do not overlap: "aa" occurs twice in "aaaa". The part must not be empty, since the
// search position would then never advance.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Counts from the start of the log, not from the moment of the call. To wait for one more entry,
// pass the count already present plus one.
bool waitForLog(const fs::path& log, const std::string& part, std::size_t count, int timeoutSeconds)
{
    return waitUntil(timeoutSeconds, [&] { return occurrences(readFile(log), part) >= count; });
}

bool waitForLog(const std::string& part, std::size_t count, int timeoutSeconds)
{
    return waitForLog(programLogPath(), part, count, timeoutSeconds);
}

// Does nothing if an application exists, so any test may call it first.
void ensureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 3;
    static char name[] = "quorvin-tests";
    static char option[] = "-platform";
    static char platform[16];
    std::snprintf(platform, sizeof platform, "%s", std::getenv("DISPLAY") ? "xcb" : "offscreen");
    static char* argv[] = {name, option, platform, nullptr};
    // Never destroyed: at static destruction the platform and thread storage it needs
    // may already be gone.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Total processor time in user and kernel mode since the process started; take the difference of
// two calls to measure an interval.
double cpuSeconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // the name may hold blanks
    std::string field;
    double ticks = 0.0;
    // The text after the name begins with field 3, the state, so counting starts there. Fields 14
    // and 15 are the user and system ticks.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The last check after the deadline catches a condition met during the final sleep, and means that
// even a wait of 0 s tests it once.
bool waitUntil(double seconds, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

namespace {

// Whether a thread of the process is running or waiting for a processor (or for the disk).
bool anyThreadRunnable(int pid)
{
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // The error code makes a process that has already gone an empty listing. A thread that ends
    // before its file is read leaves an empty line and counts as not runnable.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t close = stat.rfind(')');   // the thread's name may hold blanks
        if (close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'R' || stat[close + 2] == 'D'))
            return true;
    }
    return false;
}

} // namespace

// Succeeds when no thread was runnable for quietSeconds, when activity over a longer stretch was
// sparse, or when the process has ended. It returns false if the process is still busy when the
// time is up.
bool waitUntilIdle(int pid, double quietSeconds, double seconds)
{
    // For kill, 0 and negative values address process groups rather than a single process.
    if (pid <= 0)
        return false;
    // While a text field is edited the caret's blinks ask for a frame every 0.4 to 0.8 s: a
    // stretch (longer than the quiet asked for) in which a thread was runnable in only a few
    // samples counts as settled as well.
    const double kBlinkStretch = std::max(3.0, quietSeconds + 0.5);
    // At one sample about every 25 ms a 3 s stretch holds at most about 120 samples, so fewer than
    // 42 of them may be busy.
    constexpr double kBlinkShare = 0.35;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    auto quietSince = start;
    std::deque<std::pair<Clock::time_point, bool>> samples;
    std::size_t busy = 0;
    while (Clock::now() < end) {
        // Signal 0 delivers nothing and just tests whether the process exists.
        if (::kill(pid, 0) != 0)
            return true;   // ended: nothing more will happen
        const auto now = Clock::now();
        const bool runnable = anyThreadRunnable(pid);
        samples.emplace_back(now, runnable);
        busy += runnable ? 1 : 0;
        // Keeps a sliding window, with busy as the number of runnable samples in it. The sample
        // just added has age 0, so the queue never becomes empty here.
        while (std::chrono::duration<double>(now - samples.front().first).count() > kBlinkStretch) {
            busy -= samples.front().second ? 1 : 0;
            samples.pop_front();
        }
        if (runnable)
            quietSince = now;
        else if (std::chrono::duration<double>(now - quietSince).count() >= quietSeconds)
            return true;
        // A full stretch must have passed since the start; otherwise a single quiet first sample
        // would already count as a share of 0 and end the wait.
        if (std::chrono::duration<double>(now - start).count() >= kBlinkStretch
            && static_cast<double>(busy) < kBlinkShare * static_cast<double>(samples.size()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

std::string quorvinPath()
{
    return std::string(QUORVIN_PROGRAM_DIR) + "/quorvin";
}

} // namespace app_test
