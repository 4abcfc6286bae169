#pragma once
// The uploader's state on simulated programmers: its own engine and panels,
// the link on COM31 mapped to the simulator's pseudo-terminal, collections
// written from the byte builder, and message boxes answered by a test notifier.

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/StoredProjectsOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/ZNCReader.h"
#include "components/channel/KelvoFrame.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/PrjBuilder.h"
#include "support/SkippingClock.h"
#include "support/TestSupport.h"
#include "uploader/core/Vexupload.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace uploadertest {

constexpr int kCom = 31;

using vextest::SkippingClock;

// A project the uploader accepts: built with 3.0, version 1.2.0.7.
inline vextest::ProjectSpec acceptedProject(const QByteArray &id, int flashPages = 2)
{
    vextest::ProjectSpec spec = enginetest::storedProjectSpec(id);
    spec.flashPages = flashPages;
    spec.headerPatches << vextest::BytePatch{239, QByteArray("3.0\0", 4)}
                       << vextest::BytePatch{40, QByteArray("\x01\x02\x00\x07", 4)}
                       << vextest::BytePatch{54, QByteArray("Line Engineer\0", 14)};
    return spec;
}

// Programmers on the simulated line at COM31, settings of the uploader's
// own, message boxes answered by a test notifier.
class UploaderLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TZenoScript::ClearCache();
        platform::TRegIniFile settings(TVexupload::kSettingsKey);
        settings.EraseSection(QStringLiteral("General"));
        settings.EraseSection(QStringLiteral("Startup"));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("COM Port"), QStringLiteral("COM%1").arg(kCom));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("Timeout"), QStringLiteral("150"));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("Retry"), QStringLiteral("1"));
    }

    // Starts the line with programmers at the nodes, each with that version.
    void startLine(const QList<int> &nodes, const QByteArray &version = "610k")
    {
        for (int node : nodes) {
            sim.addNode(node);
            sim.setVersion(node, version);
        }
        sim.start();
        programmertest::mapComPort(kCom, sim.portPath());
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    QTemporaryDir folder;
    vextest::SimProgrammer sim;
};

// The uploader's state on that line.
class UploaderOnSim : public UploaderLine {
protected:

    // Reads settings and the command line; the channels are nodes 0 .. n-1
    // (a set-up file names them unless the arguments say otherwise).
    void readSettings(QStringList arguments = {})
    {
        state.PortList = {QStringLiteral("COM%1").arg(kCom)};
        state.ReadSettings(arguments);
    }

    // Sets up n channels at nodes 0 .. n-1, as the search leaves them.
    void attachChannels(int n)
    {
        for (int i = 0; i < n; ++i) {
            state.Channel(i)->SetAddressNode(i);
            state.Channel(i)->SetEnabled(true);
        }
        state.Engine()->iNumZeno = n;
    }

    // A collection file of the projects; chained: each chained to the next.
    QString writeCollection(const QList<vextest::ProjectSpec> &specs, const QString &name = QStringLiteral("set.ZNC"),
                            bool chained = false)
    {
        TZNCReader collection;
        enginetest::fillCollection(collection, specs);
        if (chained) {
            for (int i = 0; i + 1 < collection.NumProjects(); ++i)
                collection.ChainProject(i, true);
        }
        const QString path = folder.filePath(name);
        EXPECT_TRUE(collection.SaveToFile(path));
        return path;
    }

    // The programmer image of the collection in that file.
    static QByteArray storeImageOf(const QString &path)
    {
        TZNCReader collection;
        EXPECT_TRUE(collection.LoadFromFile(path, false));
        return collection.CreateUploadBuffer();
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &message : notifier.messages())
            texts << message.text;
        return texts;
    }

    TVexupload state;
};

} // namespace uploadertest
