/*
 * Downloads from a LocalHttpServer with GetInetFile and checks both its result and the file on
 * disk. Server and caller share one thread, so GetInetFile must keep events running while it
 * waits, or no reply could arrive. A failed download has to leave the target as it was.
 */
#include "components/QorWinInet.h"

#include "components/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using vextest::LocalHttpServer;

namespace {

class QorWinInetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running without a server.
        ASSERT_TRUE(server.isListening());
        target = dir.filePath("Vextron.ini");
    }

    LocalHttpServer server;
    QTemporaryDir dir;
    QString target;
};

// 22 bytes times 400 make 8800, so the reply cut short ends after 4400.
const QByteArray body = QByteArray("[History]\r\nVersion=7\r\n").repeated(400);

} // namespace

TEST_F(QorWinInetTest, WholeReplyIsWrittenAndAsksForAFreshCopy)
{
    server.serve("/update.ini", LocalHttpServer::Answer::Whole, body);
    // The existing file shows that a good download replaces the contents and does not append.
    vextest::writeFile(target, "old");
    ASSERT_TRUE(GetInetFile(server.url("/update.ini"), target));
    EXPECT_EQ(vextest::readAll(target), body);
    EXPECT_TRUE(server.lastRequest().contains("User-Agent: Vextools\r\n"));
    EXPECT_TRUE(server.lastRequest().contains("no-cache"));
}

TEST_F(QorWinInetTest, FailedDownloadsLeaveTheOldFile)
{
    server.serve("/cut.ini", LocalHttpServer::Answer::CutShort, body);
    server.serve("/silent.ini", LocalHttpServer::Answer::Silence);
    struct Case {
        const char *what;
        QString url;
    };
    // /missing.ini was never given to serve(), which yields the 404. The last case counts on
    // nothing listening on port 1.
    const Case cases[] = {
        {"reply cut short", server.url("/cut.ini")},
        {"404", server.url("/missing.ini")},
        {"server that never answers", server.url("/silent.ini")},
        {"refused connection", "http://127.0.0.1:1/update.ini"},
    };
    for (const Case &c : cases) {
        vextest::writeFile(target, "old");
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(GetInetFile(c.url, target, 500)) << c.what;
        // The limit passed is 500, while the check allows ten seconds, so a slow machine does not
        // fail the test.
        EXPECT_LT(timer.elapsed(), 10000) << c.what;
        EXPECT_EQ(vextest::readAll(target), "old") << c.what;
    }
}

TEST_F(QorWinInetTest, OnlyWebAddressesAreFetched)
{
    vextest::writeFile(dir.filePath("source.ini"), body);
    for (const QString &url : {QString("file://" + dir.filePath("source.ini")), QString("ftp://127.0.0.1/x.ini"),
                               QString("127.0.0.1/x.ini"), QString()}) {
        EXPECT_FALSE(GetInetFile(url, target)) << url.toStdString();
        // The target does not exist beforehand, so even an empty file left behind would show.
        EXPECT_FALSE(QFile::exists(target)) << url.toStdString();
    }
}

TEST_F(QorWinInetTest, AFileThatCannotBeWrittenIsAFailure)
{
    server.serve("/update.ini", LocalHttpServer::Answer::Whole, body);
    // The server sends the whole body, so the missing folder is the only reason to fail.
    EXPECT_FALSE(GetInetFile(server.url("/update.ini"), dir.filePath("missing-folder/Vextron.ini")));
}
