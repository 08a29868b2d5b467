// "--import-COD": the identifier check, the address rules and the retrieval against a
// local HTTP server on 127.0.0.1 (nothing else is reached).
#include "app/CodImport.h"
#include "app/startup/CommandLine.h"

#include "AppTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Answers every GET with one fixed raw response and remembers the request line.
class LocalCod
{
public:
    // Port 0 lets the system pick a free port, which address() reads back afterwards. The server
    // has no thread of its own: it accepts and answers only while the test runs the Qt event loop,
    // as retrieve() does.
    LocalCod()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket is also the context object, so this handler goes away with it.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces, so the bytes are gathered until the blank
                    // line that ends the headers. The buffer is shared by all connections and is
                    // not emptied here; a test clears it before looking at a later request.
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The response is read at this moment, so a test must set it before it starts
                    // the retrieval.
                    socket->write(response);
                    socket->flush();
                    if (closeAfterResponse)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/cod").arg(server_.serverPort()); }

    QByteArray response;
    QByteArray request;
    // When false, the connection stays open after the response, so the client cannot take a close
    // as the end of the body.
    bool closeAfterResponse = true;

private:
    QTcpServer server_;
};

struct Outcome
{
    bool ok = false;
    QString text;
};

// Runs one download to its end. Client and server share this thread, so the loop must keep
// processing events for either to advance. Gives nullopt if the callback has not come within 10
// seconds, which callers assert on first.
std::optional<Outcome> retrieve(LocalCod& cod, const QString& id, const QString& directory)
{
    // Declared before the download, and so destroyed after it, because the callback writes to it
    // by reference.
    std::optional<Outcome> outcome;
    CodDownload download;
    download.start(id, cod.address(), directory, [&](bool ok, const QString& text) { outcome = Outcome{ok, text}; });
    QElapsedTimer timer;
    timer.start();
    while (!outcome && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return outcome;
}

// Content-Length is computed from the body, so the answer is complete and well formed whatever the
// body holds.
QByteArray httpOk(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: chemical/x-cif\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST(CodImport, OnlySevenDigitsAreAnIdentifier)
{
    for (const char* good : {"1000041", "9999999", "0000000"})
        EXPECT_TRUE(isValidCodId(QString::fromLatin1(good))) << good;
    // The last entry is seven full-width digits: digits to Unicode but not ASCII, hence fromUtf8
    // here.
    for (const char* bad : {"", "123456", "12345678", "12a4567", "+123456", "123456 ", "../1234", "１２３４５６７"})
        EXPECT_FALSE(isValidCodId(QString::fromUtf8(bad))) << bad;
}

TEST(CodImport, AddressMustBeHttpsOrLoopback)
{
    // An empty url means the address must be refused: an invalid QUrl turns into an empty string.
    struct Case { const char* address; const char* url; };
    const Case cases[] = {
        {"https://www.crystallography.net/cod/", "https://www.crystallography.net/cod/1000041.cif"},
        {"https://www.crystallography.net/cod", "https://www.crystallography.net/cod/1000041.cif"},
        {"http://127.0.0.1:8080/c", "http://127.0.0.1:8080/c/1000041.cif"},
        {"http://example.org/cod/", ""},
        {"ftp://example.org/cod/", ""},
        {"https:///nohost/", ""},
        {"https://example.org/cod/?q=", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codStructureUrl(QString::fromLatin1(c.address), QStringLiteral("1000041")).toString(),
                  QString::fromLatin1(c.url)) << c.address;
    // A valid address does not help a bad identifier: one that could climb out of the path gives
    // no URL.
    EXPECT_FALSE(codStructureUrl(QString::fromLatin1(kDefaultCodAddress), QStringLiteral("1/../2")).isValid());
}

TEST(CodImport, CommandLineTakesOnlyASevenDigitIdentifier)
{
    app_test::ensureQtApplication();
    {
        CommandLine commandLine;
        buildCommandLineParser(commandLine);
        QString error;
        EXPECT_EQ(evaluateCommandLine(commandLine, {"quorvin", "--import-COD", "1000041"}, error),
                  CommandLineResult::Continue);
        EXPECT_EQ(commandLine.codId, QStringLiteral("1000041"));
    }
    {
        CommandLine commandLine;
        buildCommandLineParser(commandLine);
        QString error;
        EXPECT_EQ(evaluateCommandLine(commandLine, {"quorvin", "--import-COD", "10000/../x"}, error),
                  CommandLineResult::Error);
        EXPECT_EQ(error, QStringLiteral("Error! The given COD identifier '10000/../x' is not a 7-digit number!"));
        // The refused value must not be left behind in the result.
        EXPECT_TRUE(commandLine.codId.isEmpty());
    }
}

TEST(CodImport, RetrievalSavesTheCifAndReportsFailures)
{
    app_test::ensureQtApplication();
    // Nothing in this test creates the inner COD folder before the first download is asked to save
    // there.
    const QString directory = QString::fromStdString((app_test::scratchDirectory("cod") / "COD").string());
    LocalCod cod;

    const QByteArray cif = "data_1000041\n_cell_length_a 5.0\n";
    cod.response = httpOk(cif);
    const auto saved = retrieve(cod, QStringLiteral("1000041"), directory);
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->ok) << saved->text.toStdString();
    EXPECT_EQ(saved->text, QDir(directory).filePath(QStringLiteral("1000041.cif")));
    EXPECT_EQ(QString::fromStdString(app_test::readFile(saved->text.toStdString())), QString::fromLatin1(cif));
    // The address has no trailing slash, so this also checks that one is put before the file name.
    EXPECT_TRUE(cod.request.startsWith("GET /cod/1000041.cif HTTP/1.1\r\n")) << cod.request.left(60).toStdString();

    // Without this the new request would be appended to the previous one.
    cod.request.clear();
    cod.response = "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    const auto missing = retrieve(cod, QStringLiteral("9999999"), directory);
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->text, QStringLiteral("The structure 9999999 could not be retrieved from the COD: no such entry."));
    EXPECT_FALSE(QFile::exists(QDir(directory).filePath(QStringLiteral("9999999.cif"))));

    // An announced body above the limit is refused while it streams in.
    cod.response = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 1073741824\r\n\r\n"
                   + QByteArray(4096, 'x');
    // 1073741824 bytes is 1 GiB, sixteen times the limit, yet only 4096 are sent and the
    // connection stays open. A client that waited for the whole body would run into the 10-second
    // limit of retrieve(), and has_value() would fail.
    cod.closeAfterResponse = false;
    const auto huge = retrieve(cod, QStringLiteral("1234567"), directory);
    ASSERT_TRUE(huge.has_value());
    EXPECT_FALSE(huge->ok);
    EXPECT_EQ(huge->text, QStringLiteral("The structure 1234567 could not be retrieved from the COD: the answer is larger than 64 MiB."));
    EXPECT_FALSE(QFile::exists(QDir(directory).filePath(QStringLiteral("1234567.cif"))));

    // Back to closing for the last case. Its body is four bytes of white space, so Content-Length
    // is not zero and the answer must still count as empty.
    cod.closeAfterResponse = true;
    cod.response = httpOk("   \n");
    const auto empty = retrieve(cod, QStringLiteral("7654321"), directory);
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->ok);
    EXPECT_EQ(empty->text, QStringLiteral("The structure 7654321 could not be retrieved from the COD: the answer is empty."));
}

TEST(CodImport, RefusedBeforeAnyRequest)
{
    app_test::ensureQtApplication();
    LocalCod cod;
    std::optional<Outcome> outcome;
    CodDownload download;
    EXPECT_FALSE(download.start(QStringLiteral("1000041"), QStringLiteral("http://example.org/"), QStringLiteral("/tmp"),
                                [&](bool ok, const QString& text) { outcome = Outcome{ok, text}; }));
    // No events are processed after start(), so the callback must already have run inside that
    // call, besides its returning false.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->text, QStringLiteral("The structure 1000041 could not be retrieved from the COD: the service "
                                            "address 'http://example.org/' is not an https address."));
}
