// Helpers of the shell's tests: scratch program directories, fake dialog programs and
// running a program as a child with its output captured.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

// A fresh directory below TMPDIR.
std::filesystem::path scratchDirectory(const std::string& name);

// Writes a file (parents created).
void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);

// A P 1 CIF (data block `name`) of carbon atoms on a cubic grid: side³ atoms `step` Å apart in a
// cell of side × step Å, so that the grid is periodic.
void writeCarbonGridCif(const std::filesystem::path& path, const std::string& name, int side, double step);

// The pieces of a text that each end with the separator (a trailing rest is dropped).
std::vector<std::string> splitTerminated(const std::string& text, char separator);

// An executable shell script `name` in `dir` that writes each of its arguments,
// followed by a NUL byte, to `record`, and exits with 0.
void writeRecordingProgram(const std::filesystem::path& dir, const std::string& name,
                           const std::filesystem::path& record);
// The NUL-separated arguments a recording program wrote.
std::vector<std::string> recordedArguments(const std::filesystem::path& record);

struct ChildResult
{
    bool exited = false;    // normal exit (then `code`)
    int code = -1;
    bool signalled = false; // ended by a signal (then `signal`)
    int signal = 0;
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs the program with the arguments. The environment is the test's own (its temp
// HOME and XDG directories) with `set` applied and `unset` removed.
// `onStarted` gets the child's process id right after it started.
ChildResult runProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& set = {},
                       const std::vector<std::string>& unset = {}, int timeoutSeconds = 60,
                       const std::function<void(int pid)>& onStarted = {});

// The windows of a process (by _NET_WM_PID) on the display of $DISPLAY: waits up to
// the timeout for one to appear and, with `askToClose`, asks each to close the way a
// window manager does (WM_DELETE_WINDOW). Answers how many were found. Other
// processes' windows on a shared test display are never touched.
int windowsOfProcess(int pid, int timeoutSeconds, bool askToClose);

// Waits up to `findTimeoutSeconds` for a shown window of the process, asks its windows to close
// (WM_DELETE_WINDOW) and waits until none of those shown is shown any more. Answers the seconds
// from the request to that moment, measured from the moment the requests went out, or a negative
// value when no window was found or one was still shown after `hideTimeoutSeconds`.
double closeAndTimeUntilHidden(int pid, int findTimeoutSeconds, double hideTimeoutSeconds);

// Runs the program like runProgram, and once it has a window asks its windows to close
// after `delaySeconds`. The child's output is captured as by runProgram.
ChildResult runProgramAndClose(const std::string& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& set, double delaySeconds,
                               int timeoutSeconds = 90);

// The program's log file in the test's own user directory (XDG_CONFIG_HOME).
std::filesystem::path programLogPath();
// Waits until the log holds `count` lines with `part` (every line reaches the file at once);
// the log is programLogPath() unless another is named.
bool waitForLog(const std::string& part, std::size_t count, int timeoutSeconds);
// How many times `part` occurs in `text` (without overlaps).
std::size_t occurrences(const std::string& text, const std::string& part);
bool waitForLog(const std::filesystem::path& log, const std::string& part, std::size_t count, int timeoutSeconds);

// User plus system CPU time of a process, in seconds.
double cpuSeconds(int pid);
// Polls `done` every 0.1 s until it holds or `seconds` pass; answers whether it held.
bool waitUntil(double seconds, const std::function<bool()>& done);
// Waits until no thread of the process has been runnable for `quietSeconds` in a row: the frames,
// jobs and fades that the input started have ended (a large structure goes on drawing its first
// frames for a while after the first image). A process starved on a loaded machine stays
// runnable, so it does not pass for idle as a low processor time would. False at the timeout;
// true once the process has ended.
bool waitUntilIdle(int pid, double quietSeconds = 1.0, double seconds = 120);

// One QApplication for the process: on the test display when there is one, else on the
// offscreen platform (chosen by argument, so that child programs do not inherit it).
void ensureQtApplication();

// The program directory of the build, with the executable "quorvin".
std::string quorvinPath();

} // namespace app_test
