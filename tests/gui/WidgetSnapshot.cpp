#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace vextest {

QString snapshotFolder()
{
    // Test programs run from <build folder>/bin. Made here, since a test
    // may write its pictures there itself (a screenshot tool, say).
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../snapshots"));
    QDir().mkpath(folder);
    return folder;
}

QString saveSnapshot(QWidget *widget, const QString &name)
{
    widget->ensurePolished();
    if (widget->layout())
        widget->layout()->activate();
    // Views lay their scroll bars and items out in posted events.
    QCoreApplication::processEvents();
    const QPixmap picture = widget->grab();
    const QString folder = snapshotFolder();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    if (!QDir().mkpath(folder) || !picture.save(path, "PNG")) {
        ADD_FAILURE() << "cannot write the snapshot " << path.toStdString();
        return {};
    }
    return path;
}

} // namespace vextest
