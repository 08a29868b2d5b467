/*
 * Formats a time as UTC text in whole seconds; the current time goes through the same formatter.
 */
#include "scene/TimeStamp.h"

#include <chrono>
#include <fmt/chrono.h>

std::string formatUtcTimeStamp(std::time_t time)
{
    const std::tm utc = fmt::gmtime(time);
    return fmt::format("{:%FT%T}+00:00", utc);
}

std::string currentUtcTimeStamp()
{
    return formatUtcTimeStamp(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}
