// The process's resident set, for tests that bound what a hostile or merely large input makes
// the program hold.
#pragma once

#include <fstream>
#include <string>

// VmRSS of this process in kilobytes, 0 when it cannot be read.
inline long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}
