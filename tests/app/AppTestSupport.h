// Helpers of the shell's tests: scratch program directories, fake dialog programs and
// running a program as a child with its output captured.
#pragma once

#include <filesystem>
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
ChildResult runProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& set = {},
                       const std::vector<std::string>& unset = {}, int timeoutSeconds = 60);

// Asks every top-level window whose title contains `title` to close, the way a window
// manager does (WM_DELETE_WINDOW), on the display of $DISPLAY. Waits up to the timeout
// for such a window to appear; answers how many were asked.
int closeWindowsTitled(const std::string& title, int timeoutSeconds);
// The same search; asks them to close only with `askToClose`.
int windowsTitled(const std::string& title, int timeoutSeconds, bool askToClose);

// Runs the program like runProgram, and once its window is up asks it to close after
// `delaySeconds`. The child's output is captured as by runProgram.
ChildResult runProgramAndClose(const std::string& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& set, double delaySeconds,
                               int timeoutSeconds = 90);

// One QApplication for the process, on the offscreen platform (chosen by argument, so
// that child programs do not inherit it).
void ensureQtApplication();

// The program directory of the build, with the executable "quorvin".
std::string quorvinPath();

} // namespace app_test
