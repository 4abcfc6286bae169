#pragma once
// A script builder window's test bench: an MDI area shown over a stand-in
// main window host whose device library holds copies of the named shipped
// devices, and the clicks a user makes on the task list and page boxes.
#include "Common/devices/DeviceList.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "platform/Notifier.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>

class ScriptBuilderWindowFixture : public ::testing::Test {
protected:
    ScriptBuilderWindowFixture(std::initializer_list<const char *> devices, QSize areaSize) : host(dir.filePath("data"))
    {
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        QDir().mkpath(dir.filePath("lib"));
        for (const char *device : devices)
            QFile::copy(shipped + "/" + device + ".xml", dir.filePath("lib/") + device + ".xml");
        host.state.DeviceLibrary = std::make_unique<TDeviceList>(nullptr, dir.filePath("lib"), true);
        host.state.DeviceLibrary->LoadDevices(false);
        area.resize(areaSize);
        vextest::showActive(&area);
    }
    ~ScriptBuilderWindowFixture() override { area.closeAllSubWindows(); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Clicks a task's row x pixels in: near the left ticks its box, further
    // in selects it by its text.
    void clickTask(int row, int x)
    {
        QListWidget *list = builder->lbOptions;
        list->scrollToItem(list->item(row));
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + x, rect.center().y()));
    }
    void toggleTask(int row) { clickTask(row, 10); }
    void selectTask(int row) { clickTask(row, 80); }
    // On its box: the row of a check box is wider than its text.
    static void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    vextest::StandInMainWindowHost host;
    QMdiArea area;
    TfScriptBuilder *builder = nullptr;
};
