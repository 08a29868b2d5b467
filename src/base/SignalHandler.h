// The report written when the process receives a fatal signal: the signal's name, a
// backtrace (not for SIGTERM), then an abort, so that the process always ends by SIGABRT.
#pragma once

// Does not return. Uses only what is safe inside a signal handler, except for a SIGSEGV while
// memory is all but spent, which shows the out-of-memory box first (reportOutOfMemoryIfShort).
[[noreturn]] void signalHandler(int signal);

// Installs signalHandler for SIGINT, SIGILL, SIGABRT, SIGFPE, SIGSEGV and SIGTERM, and ignores
// SIGXFSZ: a write over the file-size limit then fails with EFBIG and is reported as a failed write.
void installSignalHandlers();
