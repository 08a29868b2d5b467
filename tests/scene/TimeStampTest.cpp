/*
 * Checks that time stamps are written in UTC with a +00:00 offset, whatever the local time zone
 * is.
 */
#include "scene/TimeStamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

TEST(TimeStamp, FormatsUtcWithColonOffset)
{
    // 2026-12-21T05:35:30Z
    EXPECT_EQ(formatUtcTimeStamp(1797831330), "2026-12-21T05:35:30+00:00");
    EXPECT_EQ(formatUtcTimeStamp(0), "1970-01-01T00:00:00+00:00");
}

TEST(TimeStamp, IgnoresLocalTimeZone)
{
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned; the copy is needed to
    // restore the variable at the end.
    const std::string saved = old ? old : "";
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    EXPECT_EQ(formatUtcTimeStamp(1797831330), "2026-12-21T05:35:30+00:00");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TimeStamp, CurrentTimeHasTheDocumentForm)
{
    const std::regex form(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\+00:00$)");
    EXPECT_TRUE(std::regex_match(currentUtcTimeStamp(), form));
}
