// What reaches the desktop's opener.
#include "base/DesktopOpener.h"

#include <gtest/gtest.h>

#include <filesystem>

// Text with quotes, "$(rm -rf)" and ";" comes back unchanged, since quoting would alter the name
// that the opener receives.
TEST(DesktopOpenerTest, TargetsAreOneArgumentAndNeverAnOption)
{
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* target;
        std::string expected;   // empty: refused
    };
    // A relative target gets the current folder put in front: "./-rf" then starts with a slash and
    // can't be read as an option, while "-x" begins with a dash and is refused.
    const Case cases[] = {
        {"", ""},
        {"--help", ""},
        {"-x", ""},
        {"https://www.crystallography.net/cod/2104737.html", "https://www.crystallography.net/cod/2104737.html"},
        {"http://example.org/a b", "http://example.org/a b"},
        {"file:///tmp/x.pdf", "file:///tmp/x.pdf"},
        {"javascript:alert(1)", ""},
        {"/tmp/it's \"quoted\" $(rm -rf) ; x", "/tmp/it's \"quoted\" $(rm -rf) ; x"},
        {"docs/manual.pdf", cwd + "/docs/manual.pdf"},
        {"./-rf", cwd + "/./-rf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopTarget(c.target), c.expected) << c.target;
}
