// A test's way to "run out of memory" on a machine with plenty: the address-space limit
// (RLIMIT_AS) set to the present virtual size plus `headroom` bytes while the object lives. Keep
// its life short: every thread of the test process meets the limit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace test_support {

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::uint64_t headroom)
    {
        ::getrlimit(RLIMIT_AS, &saved_);
        std::ifstream status("/proc/self/status");
        std::uint64_t used = 0;
        for (std::string line; std::getline(status, line);)
            if (std::strncmp(line.c_str(), "VmSize:", 7) == 0)
                used = std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
        rlimit lowered = saved_;
        lowered.rlim_cur = used + headroom;
        active_ = used > 0 && ::setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (active_)
            ::setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_ {};
    bool active_ = false;
};

} // namespace test_support
