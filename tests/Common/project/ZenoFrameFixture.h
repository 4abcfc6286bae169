#pragma once
// The project editor as the console program hosts it: a frame on a project
// source in a private folder, a device read from the shipped library, and a
// test notifier that records every message the frame shows.

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace editortest {

inline QString shippedDevice(const QString &name)
{
    return QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib/")) + QStringLiteral("/") + name
                           + QStringLiteral(".xml"));
}

inline const QStringList &shippedDeviceNames()
{
    static const QStringList names = {QStringLiteral("ATmega2560"), QStringLiteral("ATmega328P"),
                                      QStringLiteral("ATtiny85"),   QStringLiteral("W25Q128JV"),
                                      QStringLiteral("W25Q64JV"),   QStringLiteral("ZM5101")};
    return names;
}

// A project saved by the current program version, so loading it warns of nothing.
inline const QByteArray kCurrentProject =
    "[Project Header]\r\nUnique Id=TEST\r\n[History]\r\nVextools Version=2.0.0.0\r\n";

class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture() : scoped(notifier) {}

    // A project source in the private folder; the frame is set up on it.
    QString writeProject(const QString &name, const QByteArray &content = kCurrentProject)
    {
        const QString path = folder.filePath(name + QStringLiteral(".ZENO"));
        vextest::writeFile(path, content);
        return path;
    }

    void open(const QString &fileName, bool vdsMode = false)
    {
        frame = std::make_unique<TZenoFrame>();
        frame->Init(fileName, vdsMode);
        frame->FormShow();
    }

    void loadDevice(const QString &name)
    {
        TDeviceXmlDocument document;
        ASSERT_EQ(LoadDeviceFile(document, shippedDevice(name), false, false, *frame->FDevice),
                  DeviceLoadOutcome::Read)
            << name.toStdString();
    }

    // The programmer model and project type as the page sets them.
    void choose(int model, int type)
    {
        TSettingEntry &programmer = frame->S(ectl::cbTargetProgrammer);
        programmer.SetItems({QStringLiteral("model")}, {model});
        programmer.Select(0);
        frame->FProgrammer = model;
        frame->SetProjectTypes();
        frame->S(ectl::cbProjectType).SelectCode(type);
        frame->EnableProjectTypeOptions();
        frame->UpdateDevicePanel(false, false, false, false);
        frame->ShowTabs();
        frame->CanPowerTarget();
    }

    bool shown(TEditorControl name) const { return frame->S(name).Shown; }

    // A key of the work copy as written to disk.
    QString storedIn(const char *section, const char *key) const
    {
        frame->FWorkFile->UpdateFile();
        return TVXIniFile(frame->FWorkFile->FileName()).ReadString(QLatin1String(section), QLatin1String(key),
                                                                   QStringLiteral("<missing>"));
    }
    QString lastMessage() const
    {
        return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text;
    }

    QTemporaryDir folder;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    std::unique_ptr<TZenoFrame> frame;
};

} // namespace editortest
