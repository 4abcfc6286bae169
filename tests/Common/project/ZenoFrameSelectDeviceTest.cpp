// Binding a project to a device: the first pick, the same device again, a
// new device answered Yes or No, the signature and JTAG identity controls,
// and the end-of-refresh event also when a step throws.
#include "ZenoFrameFixture.h"

#include "Common/devices/DeviceList.h"
#include "Common/devices/SelectDevice.h"
#include "Common/project/FuseFile.h"
#include "Common/project/FuseFrame.h"

#include <QFileInfo>

#include <array>
#include <stdexcept>

using editortest::EditorFixture;

namespace {

// The user's pick in the device library dialog: a shipped device by name,
// or cancel (empty name). Records what the editor asked for.
class NamedDeviceChooser final : public TDeviceChooser
{
public:
    bool ChooseDevice(TDeviceList &, const QString &caption, bool allowLocked, int, qint64 signature,
                      TDevice &device) override
    {
        Captions << caption;
        AllowLocked << allowLocked;
        Signatures << signature;
        StartId = device.UniqueId;
        if (Pick.isEmpty())
            return false;
        TDeviceXmlDocument document;
        return LoadDeviceFile(document, editortest::shippedDevice(Pick), false, false, device)
            == DeviceLoadOutcome::Read;
    }
    QString Pick;
    QStringList Captions;
    QList<bool> AllowLocked;
    QList<qint64> Signatures;
    int StartId = -1;
};

// A message box that throws at the library's sector-alignment error.
class ThrowingNotifier final : public platform::Notifier
{
public:
    TModalResult showMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
    {
        if (text.startsWith(QLatin1String("ERROR - Invalid parameter")))
            throw std::runtime_error("box failed");
        return mrYes;
    }
};

class SelectDeviceTest : public EditorFixture
{
protected:
    SelectDeviceTest() { list.LoadDevices(true); }

    void SetUp() override
    {
        open(writeProject(QStringLiteral("Bind")));
        frame->FDeviceList = &list;
        frame->FDeviceChooser = &chooser;
        deviceChanges.clear();
        frame->OnDeviceChange = [this](const QString &sender) { deviceChanges << sender; };
        notifier.clear();
    }

    bool pick(const QString &name, quint64 filter = ~quint64(0))
    {
        chooser.Pick = name;
        return frame->SelectDevice(filter);
    }

    TSettingEntry &S(TEditorControl name) { return frame->S(name); }

    // The shipped library, as the project loader finds its device.
    TDeviceList list{nullptr, QFileInfo(editortest::shippedDevice(QStringLiteral("ATmega328P"))).path(), true};
    NamedDeviceChooser chooser;
    QStringList deviceChanges;
};

TEST_F(SelectDeviceTest, EveryShippedDeviceBindsOnFirstPickAndAgainWithoutRefresh)
{
    for (const QString &name : editortest::shippedDeviceNames()) {
        SCOPED_TRACE(name.toStdString());
        SetUp();
        ASSERT_TRUE(pick(name));
        const TDevice &d = *frame->FDevice;
        EXPECT_TRUE(notifier.messages().isEmpty()) << "a first pick asks nothing: "
                                                   << lastMessage().toStdString();
        EXPECT_EQ(chooser.Captions.last(), "Select Target Device...");
        EXPECT_FALSE(chooser.AllowLocked.last());
        EXPECT_EQ(chooser.Signatures.last(), -1);
        EXPECT_EQ(deviceChanges, QStringList{"btnSelectDevice"});
        EXPECT_EQ(storedIn("Target", "UniqueId"), QString::number(d.UniqueId));
        EXPECT_EQ(storedIn("Target", "Device Name"), name);
        EXPECT_EQ(storedIn("Target", "Device Version"), d.Version);
        EXPECT_EQ(storedIn("Signature1", "Value"), frame->SignatureText(1));
        EXPECT_EQ(storedIn("Signature1", "Value").isEmpty(), d.Signature1 == 0);
        EXPECT_EQ(storedIn("Signature3", "Value"), "");
        EXPECT_EQ(storedIn("JTAG", "ReadJTAGID"), d.ReadJTAGId ? "1" : "0");
        EXPECT_EQ(storedIn("JTAG", "ReadJTAGIDCommand"), QString::number(d.ReadJTAGCommandID));
        EXPECT_EQ(storedIn("JTAG", "heIRLength"), QString::number(d.JTAGIRLength));
        EXPECT_EQ(storedIn("JTAG", "ID"), QString::number(int(d.JTAGID)));
        EXPECT_EQ(storedIn("Target", "PollingMethod"), d.ReadyBusy ? "1" : "0");
        EXPECT_EQ(storedIn("Config Structure", "Hardware SPI"), S(ectl::radHardwareSPI).Checked ? "1" : "0");
        EXPECT_EQ(frame->FSignature[0], d.Signature1);

        // The main fuse set, once ticked, programs the library's factory values.
        TFuseFrame *set = TZenoFrame::GetDefaultFuseTab(d.MicroType) == "tsPreLock" ? frame->fFusePreLock
                                                                                  : frame->fFusePostErase;
        if (name.startsWith(QLatin1String("AT"))) {
            set->SetProgramChecked(true);
            QByteArray defaults;
            for (const TDeviceFuseBytes &fuse : d.FuseBytes)
                if (fuse.Enabled)
                    defaults.append(char(fuse.DefaultValue));
            EXPECT_EQ(set->GetFuseStringValue(), FuseFile::hexValues(defaults));
        }

        // The same device again: identity rewritten, nothing refreshed.
        frame->FWorkFile->WriteString("Signature3", "Value", "0x123456");
        frame->FWorkFile->WriteString("Target", "Device Name", "stale");
        S(ectl::spPsuVoltage).SetValue(4.2);
        notifier.clear();
        EXPECT_FALSE(pick(name));
        EXPECT_EQ(chooser.StartId, d.UniqueId) << "the dialog starts on the project device";
        EXPECT_EQ(storedIn("Target", "Device Name"), name);
        EXPECT_EQ(storedIn("Signature3", "Value"), "");
        EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, 4.2) << "no page refreshed";
        EXPECT_EQ(deviceChanges.size(), 1);
        EXPECT_TRUE(notifier.messages().isEmpty());
    }
}

TEST_F(SelectDeviceTest, TheDevelopmentSuiteKeepsOnlyTheDevicesMainFusePage)
{
    open(writeProject(QStringLiteral("Suite")), true);
    frame->FDeviceList = &list;
    frame->FDeviceChooser = &chooser;
    ASSERT_TRUE(pick(QStringLiteral("ATmega328P")));
    const TDevice &d = *frame->FDevice;
    EXPECT_EQ(storedIn("Options", "Pre-Erase Fuse Settings"), "0");
    EXPECT_EQ(storedIn("Options", "Pre-Lock Fuse Settings"), "0");
    EXPECT_EQ(storedIn("Options", "Post-Erase Fuse Settings"),
              !frame->fFusePostErase->Rows().isEmpty() && d.bPostEraseFuseEnabled ? "1" : "0");
    EXPECT_FALSE(S(ectl::tsPreErase).Shown || S(ectl::tsPreLock).Shown);
}

TEST_F(SelectDeviceTest, ACancelWritesNothing)
{
    ASSERT_TRUE(pick(QStringLiteral("ATmega328P")));
    deviceChanges.clear();
    const QString before = storedIn("Target", "UniqueId");
    EXPECT_FALSE(pick(QString()));
    EXPECT_EQ(storedIn("Target", "UniqueId"), before);
    EXPECT_EQ(frame->FDevice->DeviceName, "ATmega328P");
    EXPECT_TRUE(deviceChanges.isEmpty());
}

TEST_F(SelectDeviceTest, ANewDeviceAsksWhetherToApplyItsDefaults)
{
    const struct
    {
        TModalResult Answer;
        bool DefaultsApplied;
    } cases[] = {{mrNo, false}, {mrYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Answer));
        SetUp();
        ASSERT_TRUE(pick(QStringLiteral("ATmega328P")));
        S(ectl::spErasePause).SetValue(777);
        frame->SPISettingChange(ectl::spErasePause);
        ASSERT_EQ(storedIn("Config Structure", "ErasePause"), "777");
        deviceChanges.clear();
        notifier.clear();
        notifier.queueAnswer(c.Answer);
        EXPECT_TRUE(pick(QStringLiteral("ATtiny85")));
        ASSERT_GE(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].text,
                  "The project device has changed from 'ATmega328P' to ATtiny85\nWould you like to re-initialise the "
                  "following options to their default values?\n\n- Target Voltage\n- Target Oscillator and SPI "
                  "Settings\n- Pre-Program State Machine\n- All fuses");
        EXPECT_EQ(frame->FDevice->DeviceName, "ATtiny85");
        EXPECT_EQ(S(ectl::edName).Text, "ATtiny85") << "the pages show the new device either way";
        EXPECT_EQ(storedIn("Target", "Device Name"), "ATtiny85");
        EXPECT_EQ(storedIn("Config Structure", "ErasePause") != "777", c.DefaultsApplied);
        EXPECT_EQ(deviceChanges.size(), c.DefaultsApplied ? 1 : 0);
    }
}

TEST_F(SelectDeviceTest, TheDeviceChangeEventFiresAlsoWhenARefreshStepThrows)
{
    ASSERT_TRUE(pick(QStringLiteral("ATmega328P")));
    deviceChanges.clear();
    // A serial-flash library entry without a sector alignment is reported
    // during the refresh through a box; that box throws.
    ThrowingNotifier throwing;
    platform::ScopedNotifier scopedThrowing(throwing);
    struct TBrokenChooser final : TDeviceChooser
    {
        bool ChooseDevice(TDeviceList &, const QString &, bool, int, qint64, TDevice &device) override
        {
            TDeviceXmlDocument xml;
            LoadDeviceFile(xml, editortest::shippedDevice(QStringLiteral("W25Q64JV")), false, false, device);
            device.EraseSectorAlign = 0;
            return true;
        }
    } brokenChooser;
    frame->FDeviceChooser = &brokenChooser;
    EXPECT_THROW(frame->SelectDevice(~quint64(0)), std::runtime_error);
    EXPECT_EQ(deviceChanges, QStringList{"btnSelectDevice"});
    EXPECT_FALSE(frame->FLoading) << "the handlers store again";
}

TEST_F(SelectDeviceTest, SignatureBoxesFormAChainAndStoreAtOnce)
{
    ASSERT_TRUE(pick(QStringLiteral("ATmega328P")));
    QStringList signatureChanges;
    frame->OnSignatureChange = [&](const QString &sender) { signatureChanges << sender; };
    frame->FDevice->bAllowSignatureEdit = true;
    constexpr std::array signatures{ectl::chSignature1, ectl::chSignature2, ectl::chSignature3};
    for (int n = 1; n <= 3; ++n) {
        S(ControlAt(signatures, n - 1)).Checked = true;
        frame->chSignatureClick(n);
    }
    EXPECT_EQ(storedIn("Signature3", "Enabled"), "1");
    EXPECT_TRUE(S(ectl::heSignature3).Enabled && S(ectl::sbtnSig3).Enabled);

    // Unticking the first unticks the others, each storing its key.
    frame->FWorkFile->UpdateFile();
    S(ectl::chSignature1).Checked = false;
    frame->chSignatureClick(1);
    for (const char *section : {"Signature1", "Signature2", "Signature3"})
        EXPECT_EQ(storedIn(section, "Enabled"), "0") << section;
    EXPECT_FALSE(S(ectl::chSignature2).Checked || S(ectl::chSignature3).Checked);
    EXPECT_FALSE(S(ectl::chSignature2).Enabled);
    EXPECT_FALSE(S(ectl::heSignature1).Enabled);
    EXPECT_EQ(signatureChanges.size(), 6) << "each box's handler fires the event";

    // Signatures 2 and 3 hold the three bytes the compiled image keeps.
    TSettingEntry &second = S(ectl::heSignature2);
    second.Digits = 6;
    second.SetNumber(0xFFFFFF);
    EXPECT_EQ(second.Number, 0xFFFFFF);
    frame->heSignature1Exit(2);
    EXPECT_EQ(storedIn("Signature2", "Value"), "0xFFFFFF");
    EXPECT_EQ(frame->FSignature[1], 0xFFFFFFu);
    TSettingEntry &first = S(ectl::heSignature1);
    first.SetNumber(0xFFFFFFFFFFFFFFll);
    EXPECT_EQ(first.Number, 0xFFFFFFFFFFFFFFll) << "seven bytes";

    // A device without edit rights keeps every edit and button disabled.
    frame->FDevice->bAllowSignatureEdit = false;
    S(ectl::chSignature1).Checked = true;
    frame->chSignatureClick(1);
    EXPECT_FALSE(S(ectl::heSignature1).Enabled || S(ectl::sbtnSig1).Enabled);
}

TEST_F(SelectDeviceTest, TheDotsButtonTakesAnotherDevicesFirstSignature)
{
    ASSERT_TRUE(pick(QStringLiteral("ATmega328P")));
    const struct
    {
        int N;
        bool AllowLocked;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto &c : cases) {
        chooser.Pick = QStringLiteral("ATtiny85");
        frame->sbtnSigClick(c.N);
        EXPECT_EQ(chooser.Captions.last(), QStringLiteral("Select Target Device Signature %1").arg(c.N));
        EXPECT_EQ(chooser.AllowLocked.last(), c.AllowLocked);
        EXPECT_EQ(chooser.StartId, frame->FDevice->UniqueId);
        EXPECT_EQ(storedIn(qPrintable(QStringLiteral("Signature%1").arg(c.N)), "Value"), "0x1E930B");
    }
    EXPECT_EQ(frame->FDevice->DeviceName, "ATmega328P") << "the project device stays";
    chooser.Pick.clear();
    frame->sbtnSigClick(1);
    EXPECT_EQ(storedIn("Signature1", "Value"), "0x1E930B") << "cancel changes nothing";

    // A signature wider than 32 bits is kept whole and read back so.
    frame->FSignature[0] = 0x00A1B2C3D4E5F6ull;
    S(ectl::heSignature1).Number = qint64(frame->FSignature[0]);
    frame->heSignature1Exit(1);
    ASSERT_TRUE(frame->ReadData(true));
    EXPECT_EQ(frame->FSignature[0], 0x00A1B2C3D4E5F6ull);
}

TEST_F(SelectDeviceTest, JtagIdentityAddressAndAmsChoiceStoreAtOnce)
{
    ASSERT_TRUE(pick(QStringLiteral("ATmega2560")));
    S(ectl::heJTAGID).Number = 0x4980203E;
    frame->chJTAGSignatureClick(ectl::heJTAGID);
    EXPECT_EQ(S(ectl::heJTAGID).Number, 0x4980203F) << "a JTAG identity always ends in 1";
    EXPECT_EQ(storedIn("JTAG", "ID"), QString::number(0x4980203F));
    S(ectl::heReadJTAGID).Number = 0x1234;
    frame->chJTAGSignatureClick(ectl::heReadJTAGID);
    EXPECT_EQ(storedIn("JTAG", "ReadJTAGIDCommand"), QString::number(0x1234));
    S(ectl::heIRLength).Number = 9;
    frame->chJTAGSignatureClick(ectl::heIRLength);
    EXPECT_EQ(storedIn("JTAG", "heIRLength"), "9");
    S(ectl::chReadJTAGID).Checked = false;
    frame->chJTAGSignatureClick(ectl::chReadJTAGID);
    EXPECT_EQ(storedIn("JTAG", "ReadJTAGID"), "0");

    // These two store also during a refresh, flushed each time.
    frame->FLoading = true;
    S(ectl::cbAMSDevice).Select(1);
    frame->cbAMSDeviceChange();
    S(ectl::cbSignature).SetItems({QStringLiteral("0xA0, I2C address: 7")});
    S(ectl::cbSignature).Select(0);
    frame->cbSignatureChange();
    frame->FLoading = false;
    const TVXIniFile disk(frame->FWorkFile->FileName());
    EXPECT_EQ(disk.ReadString("Target", "AMSDevice", ""), "1");
    EXPECT_EQ(disk.ReadString("Signature 1", "I2CValue", ""), "0xA0, I2C address: 7");
}

} // namespace
