// The process's own memory figures for the benchmarks that count bytes per atom.
#pragma once

#include <fstream>  // /proc/self/status and clear_refs
#include <string>   // its words

namespace benchio {

// "VmRSS" or "VmHWM" of this process, in bytes; 0 when the line is absent.
inline double statusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word.starts_with(key)) {
            double kilobytes = 0;
            in >> kilobytes;
            return kilobytes * 1024.0;
        }
    return 0.0;
}

// Starts a new peak: writing 5 to clear_refs resets VmHWM to the current resident set.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace benchio
