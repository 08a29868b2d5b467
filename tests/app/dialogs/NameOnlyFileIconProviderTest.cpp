// The file dialogs' entries are typed by name and kind and never opened: a pipe is named a pipe,
// a file without an extension stays unread (Qt's own provider reads it, and one of /proc can
// block for ever), a text file is named by its extension.
#include "app/dialogs/NameOnlyFileIconProvider.h"

#include "PipeProbe.h"
#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMimeDatabase>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The names of the folder's entries that were opened since the watch began.
std::vector<std::string> openedEntries(int watch)
{
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                names.emplace_back(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    return names;
}

std::string comment(const char* mimeName)
{
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mimeName)).comment().toStdString();
}

} // namespace

TEST(NameOnlyFileIconProvider, TypesEntriesByNameAndKindWithoutOpeningThem)
{
    app_test::ensureQtApplication();
    const fs::path dir = app_test::scratchDirectory("entry-types");
    const fs::path pipe = dir / "pipe", notes = dir / "notes", text = dir / "readme.txt";
    ASSERT_TRUE(app_test::makePipe(pipe));
    app_test::writeFile(notes, "plain text without an extension\n");
    app_test::writeFile(text, "read me\n");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_OPEN), 0);

    const NameOnlyFileIconProvider& provider = nameOnlyFileIconProvider();
    struct Entry {
        fs::path path;
        std::string type;
    };
    std::vector<Entry> entries = {{pipe, {}}, {notes, {}}, {text, {}}, {"/proc/self/status", {}}, {"/dev/null", {}}};
    const bool free = app_test::runWithoutOpeningPipe(pipe, [&] {
        for (Entry& entry : entries) {
            const QFileInfo info(QString::fromStdString(entry.path.string()));
            (void)provider.icon(info);
            entry.type = provider.type(info).toStdString();
        }
    });
    EXPECT_TRUE(free) << "the pipe was opened";
    EXPECT_EQ(openedEntries(watch), std::vector<std::string>{}) << "entries were opened";
    ::close(watch);

    const std::string unknown = comment("application/octet-stream");
    EXPECT_EQ(entries[0].type, comment("inode/fifo"));
    EXPECT_EQ(entries[1].type, unknown) << "read to be typed";
    EXPECT_EQ(entries[2].type, comment("text/plain"));
    // Read, its bytes would make it a text document.
    EXPECT_EQ(entries[3].type, unknown);
    EXPECT_EQ(entries[4].type, comment("inode/chardevice"));
}
