/*
 * Gives the fuzz targets a common process setup and prepares their inputs. LLVMFuzzerInitialize
 * has to run before the first input, because it makes the folder writeInput needs and installs the
 * notifier that forgetMessages clears. Both reach that notifier through one function-local
 * instance.
 */
#include "FuzzSupport.h"

#include "Common/files/PRJReader.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QString inputFolder()
{
    return vextest::sandboxRoot() + QStringLiteral("/fuzz-input");
}

// Qt's warnings (a file name with a NUL byte, a malformed document) are the
// inputs' doing and would flood the run; a fatal message is shown (Qt then
// ends the program).
void dropWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

platform::TestNotifier &notifier()
{
    static platform::TestNotifier instance;
    return instance;
}

} // namespace

namespace fuzzing {

QString writeInput(const std::uint8_t *data, std::size_t size, const QString &fileName)
{
    const QString path = inputFolder() + u'/' + fileName;
    QFile file(path);
    // Inputs reuse the same file name, so truncation keeps the tail of a longer earlier input out
    // of a shorter one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        qFatal("cannot write the fuzz input to %s", qPrintable(path));
    }
    return path;
}

QByteArray withSealedBlocks(const std::uint8_t *data, std::size_t size, qsizetype offset)
{
    // Sealing works on a deep copy, since the caller's bytes are const.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto *raw = reinterpret_cast<quint8 *>(bytes.data());
    // A last block that is not full stays as it came: 600 bytes from offset 0 are sealed at 0 and
    // 259, and bytes 518 to 599 are untouched.
    for (qsizetype at = offset; at + TPRJReader::BlockSize <= bytes.size(); at += TPRJReader::BlockSize)
        TPRJReader::ValidateData(raw + at, true, TPRJReader::BlockSize);
    return bytes;
}

void forgetMessages()
{
    notifier().clear();
}

} // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vextest::isolateEnvironment();
    qInstallMessageHandler(dropWarnings);
    // Static, so the application and the clock outlive this call.
    static QCoreApplication app(*argc, *argv);
    static platform::TestClock clock;
    platform::setCurrentClock(&clock);
    platform::setCurrentNotifier(&notifier());
    QDir().mkpath(inputFolder());
    return 0;
}
