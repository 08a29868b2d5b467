#include "base/SignalHandler.h"

#include "base/AtomicFile.h"  // ignoreFileSizeSignal
#include "base/MemoryHeadroom.h"  // reportOutOfMemoryIfShort

#include <csignal>
#include <cstdlib>  // std::abort
#include <initializer_list>
#include <cstring>

#include <execinfo.h>  // backtrace, backtrace_symbols_fd
#include <unistd.h>    // write

namespace {

void writeText(const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeRule(char c)
{
    char line[81];
    std::memset(line, c, 79);
    line[79] = '\n';
    line[80] = '\0';
    writeText(line);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGSEGV: return "SIGSEGV";
    case SIGTERM: return "SIGTERM";
    default: return "unknown";
    }
}

// Decimal digits of a signal number into a caller's buffer, without the C library's
// formatting (not safe in a handler).
void formatNumber(int value, char* out)
{
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 11);
    int i = 0;
    if (value < 0)
        out[i++] = '-';
    while (n > 0)
        out[i++] = digits[--n];
    out[i] = '\0';
}

} // namespace

void signalHandler(int signal)
{
    // A null from malloc written through where memory is spent: the user learns why in the box of
    // a failed allocation. That path is not safe in a handler, but the process ends either way.
    if (signal == SIGSEGV)
        reportOutOfMemoryIfShort();
    char line[160] = "Quorvin signal handler received signal ";
    char number[16];
    formatNumber(signal, number);
    std::strcat(line, signalName(signal));
    std::strcat(line, " (");
    std::strcat(line, number);
    std::strcat(line, ").\n");

    writeRule('=');
    writeText(line);
    if (signal != SIGTERM) {
        writeRule('-');
        writeText("Backtrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, STDERR_FILENO);
    }
    writeRule('-');
    writeText("Terminating...\n");
    writeRule('=');

    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void installSignalHandlers()
{
    // The first backtrace call may load the unwinder and allocate: do that here, not
    // inside the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    for (int signal : {SIGINT, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGTERM})
        std::signal(signal, signalHandler);
    ignoreFileSizeSignal();
}
