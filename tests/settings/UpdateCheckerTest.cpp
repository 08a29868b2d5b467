// The update check against a local HTTP server on 127.0.0.1; nothing else is reached.
#include "app/UpdateChecker.h"

#include "SettingsTestEnv.h"
#include "base/Notifications.h"
#include "ui/settings/UpdatesSettingsPage.h"
#include "settings/SettingDefinitions.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace settings_test;

namespace {

// Answers every request with one fixed body, counting the requests.
class LocalService
{
public:
    // The server lives on the test's own thread, so it accepts and answers only while the test
    // runs the event loop.
    LocalService()
    {
        // Port 0 lets the system choose a free port; endpoint() reads the chosen one back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // With the socket as context object, the connection ends when the socket is
                // destroyed.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces, so they are collected until it is complete.
                    // The buffer is shared by all sockets, which works as long as requests come
                    // one after another.
                    received_ += socket->readAll();
                    const int end = received_.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // Header names are case-insensitive. The lower-case copy is only searched; its
                    // positions also hold for the original bytes. Without the header the length
                    // counts as 0.
                    const int lengthAt = received_.toLower().indexOf("content-length:");
                    // 15 is the length of "content-length:". For "Content-Length: 42" the text up
                    // to the line end is " 42", which is trimmed and read as 42.
                    const int length = lengthAt < 0 ? 0 : received_.mid(lengthAt + 15, received_.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toInt();
                    // The 4 covers the blank line's "\r\n\r\n"; until the whole body is there, the
                    // next readyRead continues.
                    if (received_.size() < end + 4 + length)
                        return;
                    lastBody = received_.mid(end + 4, length);
                    received_.clear();
                    ++requests;
                    // The body is read at answer time, so a test may set or change it after the
                    // service was built.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the answer is not cut
                    // off.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/check").arg(server_.serverPort()); }

    QByteArray body;
    QByteArray lastBody;
    int requests = 0;

private:
    QTcpServer server_;
    QByteArray received_;
};

class UpdateCheckerTest : public ::testing::Test
{
protected:
    // The settings store and the notifications are shared by the process, so each test starts from
    // a last check of 0, a daily frequency of 86400 s and no toasts. The CVars must be defined
    // before they are set.
    void SetUp() override
    {
        setUpDirectories();
        defineUpdateCVars();
        ASSERT_EQ(settings().setCVar("Updates.LastCheck", CVarValue(std::uint64_t{0})), CVarResult::Ok);
        ASSERT_EQ(settings().setCVar("Updates.Frequency", CVarValue(std::uint64_t{86400})), CVarResult::Ok);
        // The last check is held both as a CVar and in the settings group, so both are reset.
        setSettingUInt64(settings(), "Updates", "LastCheck", 0);
        // Each fixture has its own server on its own port, so the endpoint is written anew for
        // every test.
        setSettingString(settings(), "Updates", "Endpoint", service_.endpoint().toStdString());
        clearNotifications();
    }
    // The server goes away with the fixture, so its address must not stay in the shared store.
    void TearDown() override { setSettingString(settings(), "Updates", "Endpoint", ""); }

    // Runs the event loop until the checker is no longer waiting (5 s at most).
    void waitForReply(UpdateChecker& checker)
    {
        QElapsedTimer timer;
        timer.start();
        while (checker.state() == UpdateChecker::InFlight && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A few more turns after the state has changed, so that work still queued shows up in the
        // request and toast counts.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::uint64_t lastCheck() { return settings().getCVarUInt64("Updates.LastCheck").value; }

    LocalService service_;
};

} // namespace

TEST_F(UpdateCheckerTest, NoUpdateGivesAnInfoToastAndStoresTheTime)
{
    service_.body = R"({"success": true, "updateAvailable": false})";
    UpdateChecker checker;
    ASSERT_TRUE(checker.checkNow());
    waitForReply(checker);
    ASSERT_EQ(service_.requests, 1);
    EXPECT_NE(service_.lastBody.indexOf("\"version\":\"2026.11.1\""), -1);
    const auto toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].type, ToastType::Info);
    EXPECT_EQ(toasts[0].durationMs, 5000u);
    EXPECT_GT(lastCheck(), 0u);
    EXPECT_EQ(getSettingUInt64(settings(), "Updates", "LastCheck", 0), lastCheck());
    EXPECT_EQ(checker.state(), UpdateChecker::Idle);
}

TEST_F(UpdateCheckerTest, BrokenAnswersGiveTheProtocolErrorAndKeepLastCheck)
{
    // In order: a month 13, a download page on a foreign host, a host that merely begins with the
    // endpoint's host, a reported failure, a missing "updateAvailable", and text that does not
    // parse.
    const char* bodies[] = {
        R"({"success": true, "updateAvailable": true, "releaseDate": "2026-13-01"})",
        R"({"success": true, "updateAvailable": true, "downloadPage": "https://evil.example/get"})",
        R"({"success": true, "updateAvailable": true, "downloadPage": "https://127.0.0.1.evil.example/"})",
        R"({"success": false, "updateAvailable": false})",
        R"({"success": true})",
        "this is no json",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        clearNotifications();
        service_.body = body;
        // A new checker for each body, since the one before is left in the Handled state.
        UpdateChecker checker;
        ASSERT_TRUE(checker.checkNow());
        waitForReply(checker);
        const auto toasts = notifications();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].type, ToastType::Error);
        EXPECT_EQ(toasts[0].flags, 1u);
        // A broken answer does not count as a check, so the stored time stays at the 0 written by
        // SetUp().
        EXPECT_EQ(lastCheck(), 0u);
        EXPECT_EQ(checker.state(), UpdateChecker::Handled);
    }
}

TEST_F(UpdateCheckerTest, UpdateOpensTheReleaseNotesWithAShortenedVersion)
{
    service_.body = QByteArray(R"({"success": true, "updateAvailable": true, "latestVersion": "2027.1.1-abcdefghijk",)")
        + R"("releaseDate": "2027-01-31", "downloadPage": "https://downloads.127.0.0.1/get", "releaseNotes": "Faster."})";
    UpdateChecker checker;
    std::vector<ReleaseNotes> shown;
    checker.onUpdateAvailable = [&](const ReleaseNotes& notes) { shown.push_back(notes); };
    ASSERT_TRUE(checker.checkNow());
    waitForReply(checker);
    ASSERT_EQ(shown.size(), 1u);
    // The version is cut to 16 characters: "2027.1.1-" takes 9, which leaves room for the 7
    // letters "abcdefg".
    EXPECT_EQ(shown[0].latestVersion, "2027.1.1-abcdefg");
    EXPECT_EQ(shown[0].currentVersion, "v2026.11.1");
    EXPECT_EQ(shown[0].releaseDate, "(2027-01-31)");
    EXPECT_EQ(shown[0].synopsis, "Faster.");
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].type, ToastType::Success);
    EXPECT_GT(lastCheck(), 0u);
}

TEST_F(UpdateCheckerTest, TwoChecksInARowPostOneRequest)
{
    service_.body = R"({"success": true, "updateAvailable": false})";
    UpdateChecker checker;
    EXPECT_TRUE(checker.checkNow());
    // The event loop has not run since the first call, so its reply cannot have arrived and the
    // checker is still in flight.
    EXPECT_FALSE(checker.checkNow());
    waitForReply(checker);
    EXPECT_EQ(service_.requests, 1);
}

TEST_F(UpdateCheckerTest, AutomaticCheckHonoursTheFrequency)
{
    service_.body = R"({"success": true, "updateAvailable": false})";
    UpdateChecker checker;
    // A frequency of 0 switches the automatic check off, even though the last check is 0 and the
    // given time is far later.
    ASSERT_EQ(settings().setCVar("Updates.Frequency", CVarValue(std::uint64_t{0})), CVarResult::Ok);
    EXPECT_FALSE(checker.checkIfDue(1'000'000'000));
    // The time since the last check must exceed the frequency: 102 - 100 = 2 is more than 1 and
    // due, while 101 - 100 = 1 is not.
    EXPECT_TRUE(UpdateChecker::isDue(100, 1, 102));
    EXPECT_FALSE(UpdateChecker::isDue(100, 1, 101));
    EXPECT_FALSE(UpdateChecker::isDue(2'000'000'000, 86400, 1'000'000'000)) << "a check in the future waits";
    // Runs the loop so that a request posted by mistake would reach the server and be counted.
    waitForReply(checker);
    EXPECT_EQ(service_.requests, 0);
}

TEST_F(UpdateCheckerTest, OnlyHttpsOrLoopbackEndpointsAreUsed)
{
    // HTTPS is accepted for a remote host, plain HTTP only for the loopback address; another
    // scheme is refused even on loopback.
    EXPECT_TRUE(isAllowedUpdateEndpoint(QUrl("https://updates.example.org/v1/check")));
    EXPECT_TRUE(isAllowedUpdateEndpoint(QUrl("http://127.0.0.1:8080/check")));
    EXPECT_FALSE(isAllowedUpdateEndpoint(QUrl("http://updates.example.org/check")));
    EXPECT_FALSE(isAllowedUpdateEndpoint(QUrl("ftp://127.0.0.1/")));
    EXPECT_FALSE(isAllowedUpdateEndpoint(QUrl()));
    setSettingString(settings(), "Updates", "Endpoint", "");
    UpdateChecker checker;
    EXPECT_FALSE(checker.checkNow());
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].type, ToastType::Error);
    EXPECT_FALSE(checker.checkIfDue(1'000'000'000)) << "without a service the automatic check stays silent";
    // Still the one toast of the manual check; the automatic one added none.
    EXPECT_EQ(notifications().size(), 1u);
}

TEST_F(UpdateCheckerTest, SettingsPageShowsUnknownFrequenciesAndAppliesChoices)
{
    // 3600 has no label among the offered frequencies, yet the page must keep the value.
    ASSERT_EQ(settings().setCVar("Updates.Frequency", CVarValue(std::uint64_t{3600})), CVarResult::Ok);
    UpdatesSettingsPage page;
    page.reload();
    EXPECT_STREQ(updateFrequencyLabel(page.storedFrequency()), "Unknown");
    EXPECT_EQ(page.lastCheckedText(), "Never");
    EXPECT_FALSE(page.isModified());
    // An edit changes only the page; the store is written by apply(). 604800 s is a week.
    page.setEditedFrequency(604800);
    EXPECT_TRUE(page.isModified());
    page.reload();
    EXPECT_TRUE(page.isModified()) << "reload keeps an edit";
    page.apply();
    EXPECT_FALSE(page.isModified());
    EXPECT_EQ(settings().getCVarUInt64("Updates.Frequency").value, 604800u);
    // apply() has to reach the CVar and the settings group alike.
    EXPECT_EQ(getSettingUInt64(settings(), "Updates", "Frequency", 0), 604800u);
    // An edit that was never applied is dropped by revert(), so the stored week remains.
    page.setEditedFrequency(0);
    page.revert();
    EXPECT_EQ(page.storedFrequency(), 604800u);
    EXPECT_FALSE(page.isModified());
}
