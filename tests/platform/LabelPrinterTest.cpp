// The label printer layer: the port name's mapping in Tools.ini, a plain
// file, a FIFO that a reader empties, a FIFO nobody reads, and a raw queue
// through a stand-in lp on PATH that records what it was given.
#include "platform/LabelPrinter.h"

#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::LabelPrinter;
using platform::PrinterDestination;

namespace {

const QByteArray kLabel = "^XA\r\n^FDSN 12 34\r\n^XZ\r\n";

class LabelPrinterTest : public ::testing::Test {
protected:
    void map(const QString &port, const QString &target)
    {
        ASSERT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                        .WriteString(QStringLiteral("Printers"), port, target));
    }
    void TearDown() override
    {
        platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).EraseSection(QStringLiteral("Printers"));
    }

    QTemporaryDir folder;
    QString error;
};

} // namespace

TEST_F(LabelPrinterTest, PortNamesResolveThroughThePrintersSection)
{
    map(QStringLiteral("LPT1"), QStringLiteral("/dev/usb/lp0"));
    map(QStringLiteral("LPT2"), QStringLiteral("queue: Zebra_1"));
    EXPECT_EQ(LabelPrinter::Resolve(QStringLiteral("LPT1")).target, QStringLiteral("/dev/usb/lp0"));
    const PrinterDestination queue = LabelPrinter::Resolve(QStringLiteral("LPT2"));
    EXPECT_EQ(queue.kind, PrinterDestination::Kind::Queue);
    EXPECT_EQ(queue.target, QStringLiteral("Zebra_1"));
    EXPECT_EQ(LabelPrinter::Resolve(QStringLiteral("/tmp/label.prn")).kind, PrinterDestination::Kind::Path);

    // An unmapped port name is no printer: nothing is written anywhere.
    EXPECT_EQ(LabelPrinter::Resolve(QStringLiteral("LPT3")).kind, PrinterDestination::Kind::None);
    EXPECT_FALSE(LabelPrinter::Send(QStringLiteral("LPT3"), kLabel, error));
    EXPECT_TRUE(error.contains(QLatin1String("LPT3"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("LPT3")));
}

TEST_F(LabelPrinterTest, AFileReceivesTheBytesWhole)
{
    const QString path = folder.filePath(QStringLiteral("label.prn"));
    vextest::writeFile(path, "an older and longer label that must go");
    map(QStringLiteral("LPT1"), path);
    ASSERT_TRUE(LabelPrinter::Send(QStringLiteral("LPT1"), kLabel, error)) << error.toStdString();
    EXPECT_EQ(vextest::readAll(path), kLabel);

    // A port that is a folder cannot be written, and says so.
    map(QStringLiteral("LPT1"), folder.path());
    EXPECT_FALSE(LabelPrinter::Send(QStringLiteral("LPT1"), kLabel, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LabelPrinterTest, AFifoGetsTheBytesItsReaderTakes)
{
    const QString fifo = folder.filePath(QStringLiteral("printer"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    map(QStringLiteral("LPT1"), fifo);
    // A label larger than a pipe holds, so the writer has to wait for the reader.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "^FD" + QByteArray::number(i) + "\r\n";
    QByteArray received;
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        char chunk[4096];
        ssize_t count = 0;
        while ((count = ::read(fd, chunk, sizeof chunk)) > 0)
            received.append(chunk, count);
        ::close(fd);
    });
    const bool sent = LabelPrinter::Send(QStringLiteral("LPT1"), big, error);
    reader.join();
    EXPECT_TRUE(sent) << error.toStdString();
    EXPECT_EQ(received, big);
}

TEST_F(LabelPrinterTest, AFifoThatNobodyReadsFailsWithinTheStallTime)
{
    const QString fifo = folder.filePath(QStringLiteral("offline"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    map(QStringLiteral("LPT1"), fifo);
    EXPECT_FALSE(LabelPrinter::Send(QStringLiteral("LPT1"), kLabel, error, 200));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LabelPrinterTest, ARawQueueGetsTheBytesThroughLp)
{
    const QString bin = folder.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = folder.filePath(QStringLiteral("lp-args"));
    const QString input = folder.filePath(QStringLiteral("lp-input"));
    vextest::writeFile(bin + QStringLiteral("/lp"),
                       QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1'\necho -- >> '%1'\n"
                                      "cat >> '%2'\n"
                                      "[ \"$2\" = offline ] && { echo 'queue offline' >&2; exit 1; }\nexit 0\n")
                           .arg(record, input)
                           .toUtf8());
    QFile::setPermissions(bin + QStringLiteral("/lp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);

    map(QStringLiteral("LPT1"), QStringLiteral("queue:Zebra 1; rm -rf ~"));
    const bool sent = LabelPrinter::Send(QStringLiteral("LPT1"), kLabel, error);
    map(QStringLiteral("LPT2"), QStringLiteral("queue:offline"));
    QString offlineError;
    const bool offlineSent = LabelPrinter::Send(QStringLiteral("LPT2"), kLabel, offlineError);
    qputenv("PATH", savedPath);

    EXPECT_TRUE(sent) << error.toStdString();
    EXPECT_FALSE(offlineSent);
    EXPECT_EQ(offlineError, QStringLiteral("queue offline"));
    // The queue's name stays one argument: no shell reads it.
    EXPECT_EQ(vextest::readAll(record), "-d\nZebra 1; rm -rf ~\n-o\nraw\n--\n-d\noffline\n-o\nraw\n--\n");
    EXPECT_EQ(vextest::readAll(input), kLabel + kLabel);
}

TEST_F(LabelPrinterTest, AReaderThatGoesAwayFailsThePrintAndNotTheProgram)
{
    const QString fifo = folder.filePath(QStringLiteral("closing"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    map(QStringLiteral("LPT1"), fifo);
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        char first[16];
        (void)::read(fd, first, sizeof first);
        ::close(fd);
    });
    const bool sent = LabelPrinter::Send(QStringLiteral("LPT1"), QByteArray(1 << 20, 'x'), error);
    reader.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(error.isEmpty());
}
