#include "FuzzSupport.h"

#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

QString inputFolder()
{
    return vextest::sandboxRoot() + QStringLiteral("/fuzz-input");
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        qFatal("cannot write the fuzz input to %s", qPrintable(path));
    }
    return path;
}

void forgetMessages()
{
    notifier().clear();
}

} // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vextest::isolateEnvironment();
    static QCoreApplication app(*argc, *argv);
    static platform::TestClock clock;
    platform::setCurrentClock(&clock);
    platform::setCurrentNotifier(&notifier());
    QDir().mkpath(inputFolder());
    return 0;
}
