#pragma once
// A fuse set as the project editor hosts it: a device read from its device
// file, a project work file in a private folder, scripted value dialogs and
// file dialogs, and a test notifier that records every message.

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"
#include "Common/project/FuseFrame.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace fusetest {

inline QString shippedDevice(const QString &name)
{
    return QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib/")) + QStringLiteral("/") + name
                           + QStringLiteral(".xml"));
}

inline QString testDevice(const QString &name)
{
    return vextest::fixturePath(QStringLiteral("devices/") + name + QStringLiteral(".xml"));
}

inline std::unique_ptr<TDevice> loadDevice(const QString &path)
{
    auto device = std::make_unique<TDevice>();
    TDeviceXmlDocument document;
    EXPECT_EQ(LoadDeviceFile(document, path, false, false, *device), DeviceLoadOutcome::Read) << path.toStdString();
    return device;
}

// Answers the frame's dialogs from queues; an empty queue means Cancel.
class ScriptedChoosers : public TFuseValueChooser, public TFuseFileChooser
{
public:
    std::deque<QString> filesToOpen, filesToSave;
    // Each takes the value shown and returns the value chosen, or nothing for Cancel.
    std::deque<std::function<std::optional<QString>(const QString &)>> valueAnswers;
    QStringList titles;

    bool EditFuseValue(const QString &title, const QString &, const QString &, const TFuseData &,
                       QString &value) override
    {
        return answer(title, value);
    }
    bool EditSigmaFuseValue(const QString &title, int &value, TDevice &, quint8, const QString &) override
    {
        QString text = QString::number(value);
        if (!answer(title, text))
            return false;
        value = text.toInt();
        return true;
    }
    bool EnterFuseEnumeration(bool, TDevice &, QString &value, int, int) override
    {
        return answer(QStringLiteral("enumeration"), value);
    }
    bool EnterFuseValues(bool, TDevice &, QString &values, int) override
    {
        return answer(QStringLiteral("hex"), values);
    }
    QString ChooseFileToOpen(const QString &title, const QString &, const QString &, const QString &) override
    {
        return take(title, filesToOpen);
    }
    QString ChooseFileToSave(const QString &title, const QString &, const QString &) override
    {
        return take(title, filesToSave);
    }

private:
    bool answer(const QString &title, QString &value)
    {
        titles.append(title);
        if (valueAnswers.empty())
            return false;
        const std::optional<QString> chosen = valueAnswers.front()(value);
        valueAnswers.pop_front();
        if (chosen)
            value = *chosen;
        return chosen.has_value();
    }
    QString take(const QString &title, std::deque<QString> &queue)
    {
        titles.append(title);
        if (queue.empty())
            return {};
        QString path = queue.front();
        queue.pop_front();
        return path;
    }
};

class FuseFrameFixture : public ::testing::Test
{
protected:
    static QString sectionOf(int fuseSet)
    {
        static const QString sections[] = {QStringLiteral("Pre Erase Fuses"), QStringLiteral("Post Erase Fuse Bytes"),
                                           QStringLiteral("Pre Lock Fuse Bytes"), QStringLiteral("Lock Bytes")};
        return sections[fuseSet];
    }

    QString projectPath() const { return folder.filePath(QStringLiteral("Project.ZEN~")); }

    // The host's order for a device just chosen (defaults stored) or a
    // project being loaded.
    void open(const QString &devicePath, int fuseSet, bool deviceJustChosen = true)
    {
        device = loadDevice(devicePath);
        work = std::make_unique<TVXIniFile>(projectPath());
        frame = std::make_unique<TFuseFrame>();
        frame->FSection = sectionOf(fuseSet);
        frame->SetFuseType(fuseSet);
        frame->FValueChooser = &choosers;
        frame->FFileChooser = &choosers;
        frame->FWorkFile = work.get();
        frame->SetSelectedDevice(device.get());
        frame->AddFuseItems(deviceJustChosen, QString());
        frame->ReadData(folder.path(), device->MicroType, true);
    }

    // Reopens the project from what its work file holds.
    void reload()
    {
        work = std::make_unique<TVXIniFile>(projectPath());
        frame->FWorkFile = work.get();
        frame->AddFuseItems(false, QString());
        frame->ReadData(folder.path(), device->MicroType, true);
    }

    int rowOf(const QString &caption) const
    {
        for (int r = 0; r < frame->Rows().size(); ++r)
            if (frame->Rows()[r].Caption == caption)
                return r;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return -1;
    }

    QString formatted() { return frame->GetFuseStringValue(); }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : notifier.messages())
            texts.append(m.text);
        return texts;
    }

    QTemporaryDir tempDir;
    QDir folder{tempDir.path()};
    platform::TestNotifier notifier;
    platform::ScopedNotifier scopedNotifier{notifier};
    ScriptedChoosers choosers;
    std::unique_ptr<TDevice> device;
    std::unique_ptr<TVXIniFile> work;
    std::unique_ptr<TFuseFrame> frame;
};

} // namespace fusetest
