// An environment variable set for a scope and restored after it, for fixtures that choose Qt's
// platform while they make the process's Qt application: a variable left set would reach every
// later test of the process and the programs they start (the real program would run offscreen).
#pragma once

#include <cstdlib>   // getenv, setenv, unsetenv
#include <optional>
#include <string>

namespace testenv {

class ScopedEnvironment {
public:
    // Sets `name` to `value`; with `keepExisting`, a variable that already has a value keeps it.
    ScopedEnvironment(const char* name, const char* value, bool keepExisting = false) : name_(name)
    {
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (!(keepExisting && previous_ && !previous_->empty()))
            setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (previous_)
            setenv(name_.c_str(), previous_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace testenv
