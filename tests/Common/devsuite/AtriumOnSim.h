/*
 * Lets a test drive a suite whose script engine talks to a separate simulator process. SetUp makes
 * the host on a temporary data folder, startProgrammer launches the simulator and gives the host
 * its engine, and open writes a project and shows a suite on it. The host has no engine until
 * startProgrammer has run. The host's tick connects the two: it gets the engine when the timer is
 * switched and the suite in open. Both are borrowed pointers to objects the fixture owns, so
 * TearDown clears the tick's suite before destroying it, and then ends the simulator.
 */
#pragma once
// A development suite on real files whose engine talks to a simulated
// programmer: vexsim as a program on its pseudo-terminal, mapped to COM30.
// The device library holds a radio chip (ZM5101), one with too little flash
// for the Tx power bytes, an AVR, one with a production-signature row
// (RowTest) and an AMS sensor made from the XMEGA fixture (AmsTest). The
// host's main timer runs channel 0.

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/devsuite/AtriumTestHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/FuseFrame.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "support/AmsSensor.h"
#include "support/TestSupport.h"
#include "support/VexsimProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

namespace atriumtest {

// Built at the first call and shared by the later ones, so a change made to a device in one test
// is seen by the next. The folder is declared before the list because the initialiser writes into
// it.
inline TDeviceList &library()
{
    static QTemporaryDir folder;
    static TDeviceList *devices = [] {
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        for (const char *name : {"ATmega328P", "ZM5101"})
            QFile::copy(shipped + u'/' + QLatin1String(name) + QStringLiteral(".xml"),
                        folder.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        // A replace that finds no match changes nothing, so these edits rely on the exact spelling
        // in the shipped XML. The new id and name keep the copy apart from the ZM5101 in the same
        // folder. The Tx power write covers 6 bytes from 32690, up to address 32695, and so needs
        // 32696 bytes of flash: 32695 is one too few.
        QByteArray small = vextest::readAll(shipped + QStringLiteral("/ZM5101.xml"));
        small.replace("<UniqueId>301</UniqueId>", "<UniqueId>64301</UniqueId>")
            .replace("<DeviceName>ZM5101</DeviceName>", "<DeviceName>ZM5101Small</DeviceName>")
            .replace("<FlashSize>131072</FlashSize>", "<FlashSize>32695</FlashSize>");
        vextest::writeFile(folder.filePath(QStringLiteral("ZM5101Small.xml")), small);
        // The row is 64 bytes long at 28672 (0x7000), and the entries start at 0x08, 0x20 and 0x30
        // inside it. The RCOSC entry gives no datasize, unlike the other two.
        QByteArray rowPart = vextest::readAll(shipped + QStringLiteral("/ATmega328P.xml"));
        rowPart.replace("<UniqueId>101</UniqueId>", "<UniqueId>64101</UniqueId>")
            .replace("<DeviceName>ATmega328P</DeviceName>", "<DeviceName>RowTest</DeviceName>")
            .replace("<ProductSignatureSize>0</ProductSignatureSize>", "<ProductSignatureSize>64</ProductSignatureSize>")
            .replace("<ProductSignatureOffset>0</ProductSignatureOffset>",
                     "<ProductSignatureOffset>28672</ProductSignatureOffset>")
            .replace("\t</Device>", "<ProductionSignatureEnums>"
                                    "<enum name=\"LOTNUM\" offset=\"0x08\" datasize=\"4\" text=\"Lot number\"/>"
                                    "<enum name=\"ADCACAL\" offset=\"0x20\" datasize=\"2\" text=\"ADC calibration\"/>"
                                    "<enum name=\"RCOSC\" offset=\"0x30\" text=\"RC oscillator\"/>"
                                    "</ProductionSignatureEnums>\t</Device>");
        vextest::writeFile(folder.filePath(QStringLiteral("RowTest.xml")), rowPart);
        vextest::writeAmsDevice(QDir(folder.path()), "AmsTest", 903, 129);
        auto *list = new TDeviceList(nullptr, folder.path(), true);
        // Comes after the device files are written, since the list is filled from what the folder
        // holds.
        list->LoadDevices(false);
        return list;
    }();
    return *devices;
}

// Answers the suite's questions from plain fields that a test can set, and ignores the calls that
// concern the main window. It is its own file chooser, so openAnswer and saveAnswer decide what a
// file dialog returns.
class Host : public TAtriumHost, public TFuseFileChooser {
public:
    // The stored folder ends in a slash.
    explicit Host(const QString &data) : data(data + u'/'), settings(QStringLiteral("Software\\Vextron\\Tools")) {}
    QString DataFolder() override { return data; }
    TZenoScript *Engine() override { return engine; }
    platform::TRegIniFile *SettingsStore() override { return &settings; }
    TDeviceList *DeviceLibrary() override { return &library(); }
    bool AutoRun() override { return autoRun; }
    bool ClosingDown() override { return false; }
    void SetTimerRunning(bool running) override
    {
        // The engine is made after the host, so the tick picks it up here. One assigned later
        // reaches the tick at the next call.
        tick.engine = engine;
        tick.SetRunning(running);
    }
    void SetSuiteActive(bool) override {}
    void ClearStepRequest() override {}
    void ShowStatusText(int, const QString &) override {}
    TFuseFileChooser &FileChooser() override { return *this; }
    void OpenBaseProjectOnTimer(const QString &, const QString &, QObject *) override {}
    void NewFile(int) override {}
    bool OpenDocument(const QString &) override { return false; }
    void AddMRUEntry(const QString &) override {}
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return openAnswer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return saveAnswer; }

    QString data;
    platform::TRegIniFile settings;
    // Owned by the fixture; null until startProgrammer sets it.
    TZenoScript *engine = nullptr;
    QString openAnswer, saveAnswer;
    bool autoRun = false;
    // The main timer: each tick runs channel 0 and wakes the suite.
    MainTick tick;
};

class AtriumOnSim : public ::testing::Test {
protected:
    // Passed to the simulator and to the engine, which must agree on the port number.
    static constexpr int kCom = 30;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host = std::make_unique<Host>(dir.filePath(QStringLiteral("data")));
        QDir().mkpath(host->data);
    }

    void TearDown() override
    {
        // The tick must lose its pointer before the suite is destroyed, or a later tick would wake
        // a deleted object.
        host->tick.suite = nullptr;
        suite.reset();
        // A process that is not running has the id 0, and kill with 0 would signal the test's own
        // process group.
        if (vexsim.state() == QProcess::Running) {
            ::kill(pid_t(vexsim.processId()), SIGTERM);
            vexsim.waitForFinished(10000);
        }
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Board.ZENO for device and Board.VDS beside it.
    QString writeSuite(const QByteArray &device, const QByteArray &vdsExtra = {})
    {
        vextest::writeFile(path(QStringLiteral("Board.ZENO")),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle-MUX\r\n"
                           "[Target]\r\nDevice Name=" + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n");
        const QString vds = path(QStringLiteral("Board.VDS"));
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n" + vdsExtra);
        return vds;
    }

    TAtrium &open(const QByteArray &device, const QByteArray &vdsExtra = {})
    {
        // The assignment below destroys a suite left from an earlier call, so the tick lets go of
        // it first. The returned reference holds until the next open or TearDown.
        host->tick.suite = nullptr;
        suite = std::make_unique<TAtrium>(*host, writeSuite(device, vdsExtra));
        host->tick.suite = suite.get();
        suite->FormShow();
        return *suite;
    }

    // vexsim with these arguments behind COM30, and the engine on it.
    void startProgrammer(const QStringList &arguments)
    {
        QString port, error;
        // A failed ASSERT leaves this method but not the test that called it, and the host then
        // still has no engine.
        ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                         QStringList{QStringLiteral("--com"), QString::number(kCom)} + arguments, port,
                                         error))
            << error.toStdString();
        // The cache belongs to the class and not to one engine, so entries from an earlier test
        // could outlast that test's engine.
        TZenoScript::ClearCache();
        engine = std::make_unique<TZenoScript>();
        engine->Coms().SetComNumber(kCom);
        engine->Coms().SetTimeout(1000);
        kelvo.SetAddressNode(0);
        engine->SetChannelPanels(0, &kelvo);
        host->engine = engine.get();
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    std::unique_ptr<Host> host;
    std::unique_ptr<TAtrium> suite;
    QProcess vexsim;
    TKelvo kelvo;
    // Declared after the panel it points to, so it is destroyed before the panel.
    std::unique_ptr<TZenoScript> engine;
};

} // namespace atriumtest
