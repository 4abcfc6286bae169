// The script each suite operation composes for channel 0, per device
// family: the expected lines are typed out, and every line must be one the
// engine's parser knows.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/devsuite/AtriumTestHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/UtilsText.h"
#include "platform/Notifier.h"
#include "platform/TextTrim.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The shipped devices, and fixture families made from the XMEGA fixture.
TDeviceList &library()
{
    // Static, so that the folder lasts as long as the process and the lambda below can use it
    // without a capture.
    static QTemporaryDir folder;
    static TDeviceList *devices = [] {
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        for (const char *name : {"ATmega328P", "ZM5101", "W25Q128JV"})
            QFile::copy(shipped + u'/' + QLatin1String(name) + QStringLiteral(".xml"),
                        folder.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        const QByteArray xmega = vextest::readAll(vextest::fixturePath(QStringLiteral("devices/XmegaTest.xml")));
        // The values for one device made from the XMEGA file. The extra elements are inserted
        // right after SubSetAlgorithm.
        struct Variant {
            const char *name, *id, *microType, *subSet, *extra;
        };
        // TinyTest is given no EEPROM size, which the blank check test relies on. GeckoTest puts
        // its user signature at 266338304 (0xFE00000), far outside its flash, so reading it needs
        // an extended address.
        const Variant variants[] = {
            {"XmegaTest", "900", "20", "0", "<EepromSize>2048</EepromSize><UserSignatureSize>512</UserSignatureSize>"},
            {"TinyTest", "901", "20", "0", "<XMEGADataType>2</XMEGADataType>"},
            {"GeckoTest", "902", "18", "8",
             "<UserSignatureOffset>266338304</UserSignatureOffset><UserSignatureSize>2048</UserSignatureSize>"},
            {"AmsTest", "903", "24", "129", ""},
        };
        for (const Variant &v : variants) {
            // Starts from the unchanged XML each time: after one variant's edits the searched
            // values would be gone and the next replaces would find nothing.
            QByteArray xml = xmega;
            xml.replace("<UniqueId>900</UniqueId>", QByteArray("<UniqueId>") + v.id + "</UniqueId>")
                .replace("<DeviceName>XmegaTest</DeviceName>", QByteArray("<DeviceName>") + v.name + "</DeviceName>")
                .replace("<MicroType>20</MicroType>", QByteArray("<MicroType>") + v.microType + "</MicroType>")
                .replace("<SubSetAlgorithm>0</SubSetAlgorithm>",
                         QByteArray("<SubSetAlgorithm>") + v.subSet + "</SubSetAlgorithm>" + v.extra);
            vextest::writeFile(folder.filePath(QLatin1String(v.name) + QStringLiteral(".xml")), xml);
        }
        auto *list = new TDeviceList(nullptr, folder.path(), true);
        // The files must be in the folder by now, as the list is filled from it.
        list->LoadDevices(false);
        return list;
    }();
    return *devices;
}


// Every line of a composed script is a comment or a keyword the engine runs.
void expectKnownToEngine(const QStringList &lines)
{
    for (const QString &line : lines) {
        // Besides comments, this passes over lines shorter than four characters.
        if (line.size() < 4 || line.startsWith(u';'))
            continue;
        // The first two words are what the parser is given: "Wait State=NIMBO_MODE" is tested as
        // WAIT and STATE=NIMBO_MODE. Later arguments are not checked here, so the tests compare
        // them as text.
        const QString upper = line.toUpper();
        TScriptCommand code = 0;
        bool broadcast = false, check = false;
        EXPECT_TRUE(TZenoScript::ParseCommand(platform::trimBlanksAndControls(gGetWord(upper, 1, QStringLiteral(" "))),
                                              platform::trimBlanksAndControls(gGetWord(upper, 2, QStringLiteral(" "))),
                                              code, broadcast, check))
            << line.toStdString();
    }
}

// Composes scripts into channel 0 of a real engine and reads them back as text. The tests call
// ComposeLines and look at the result without running the script, so no programmer is needed. A
// test calls open first, queues the dialog answers it wants, composes, and then compares lines().
class AtriumOperationLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host works on the fixture's engine, the same one that lines() reads.
        host = std::make_unique<atriumtest::RecordingHost>(dir.filePath(QStringLiteral("data")), engine, library());
        QDir().mkpath(host->data);
        engine.SetChannelPanels(0, &kelvo);
    }

    // The suite on Board.ZENO for device, with the controls the preamble reads settled.
    TAtrium &open(const QByteArray &device)
    {
        vextest::writeFile(dir.filePath(QStringLiteral("Board.ZENO")),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Zeno3 MK2\r\n"
                           "[Target]\r\nDevice Name=" + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n");
        const QString vds = dir.filePath(QStringLiteral("Board.VDS"));
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        // Replaces the suite of an earlier open, so controls and fields changed on that one do not
        // carry over to the next case.
        suite = std::make_unique<TAtrium>(*host, vds);
        suite->FormShow();
        // Becomes the number in the first preamble line, "SetFlashAlign 128".
        suite->ProjectFrame->S(ectl::edFlashPage).Text = QStringLiteral("128");
        // With this button disabled the preamble says "CanPowerTarget NO".
        suite->C(dsctl::btnFlashPowerUp).Enabled = false;
        suite->C(dsctl::btnFlashCheckSig).Enabled = true;
        // The zero entries are left out of the signature line. The same signature is set for
        // whichever device is opened, so the CheckSignature text does not depend on the library.
        suite->ExpectedSignatures = {0x1E950F, 0, 0};
        // Takes the place of the block dialog: it records what the suite asked for and hands out
        // the queued answers in order. An empty queue acts as Cancel, so an operation that asks
        // for more ranges than the test queued fails to compose.
        suite->Dialogs.RangeDialog = [this](const TBlockFillRequest &request, TBlockFillResult &result) {
            requests << request;
            if (answers.isEmpty())
                return false;
            result = answers.takeFirst();
            return true;
        };
        return *suite;
    }

    // The second argument is a byte count, not an end address: range(0x100, 0x80) covers 0x100 to
    // 0x17F. The erase choice travels in the field that is also named for an offset, as 1 or 0.
    static TBlockFillResult range(qint32 start, qint32 count, bool erase = false)
    {
        TBlockFillResult result;
        result.Start = start;
        result.Count = count;
        result.OffsetOrErase = erase ? 1 : 0;
        return result;
    }

public:
    // The composed lines name Board.PRJ, although open writes Board.ZENO. The fixture does not
    // create the PRJ itself, as the path is used for comparison.
    QString prj() const { return dir.filePath(QStringLiteral("Board.PRJ")); }
    // Asks the suite for the path, so open must have been called.
    QString temp(const QString &name) const { return suite->TempFile(name); }
    // Returns a copy of what the channel holds now; a list taken before the next composition keeps
    // the older script.
    QStringList lines() { return engine.ChannelLines(0); }

protected:
    // The preamble lines of an ATmega328P operation in programming mode.
    QStringList avrPreamble(bool checkSignature = true) const
    {
        // The order is part of what is tested. The first seven entries, index 0 to 6, are
        // settings, which is why other tests look from index 7 on, and CanPowerTarget is at index
        // 4.
        QStringList head{QStringLiteral("SetFlashAlign 128"), QStringLiteral("SetBaseProject # ") + prj(),
                         QStringLiteral("ManualConnect YES"),  QStringLiteral("CanGoWaitDisconnect NO"),
                         QStringLiteral("CanPowerTarget NO"),  QStringLiteral("SwapFlashBytes NO"),
                         QStringLiteral("SwapEepromBytes NO"), QStringLiteral("SetConfigOverride ")};
        // CRC and blank check operations pass false: they reset the programmer first and then
        // bring their own PutInNIMBMode and CheckSignature after the reset.
        if (checkSignature)
            head << QStringLiteral("PutInNIMBMode") << QStringLiteral("CheckSignature 0X0000001E950F ");
        return head;
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    TKelvo kelvo;
    // The members are destroyed in reverse order: the suite goes first, then the host, the engine
    // and last the panel, so none of them outlives what it refers to.
    TZenoScript engine;
    std::unique_ptr<atriumtest::RecordingHost> host;
    std::unique_ptr<TAtrium> suite;
    QList<TBlockFillRequest> requests;
    QList<TBlockFillResult> answers;
};

// Runs one case per button with a fresh suite and compares the complete script: preamble, the
// operation's own lines and the closing comment.
TEST_F(AtriumOperationLines, AvrOperationsComposeTheirLinesAfterThePreamble)
{
    struct Case {
        TAtriumControlName sender;
        QList<TBlockFillResult> answers;
        // A function and not a list, because the temp and project paths in it are known only once
        // the case's suite is open.
        std::function<QStringList(AtriumOperationLines &)> lines; // after the preamble
        bool checkSignature = true;
    };
    const QString wait = QStringLiteral("Wait State=NIMBO_MODE");
    const QList<Case> cases = {
        {dsctl::btnFlashRead, {range(0x100, 0x80)},
         [](AtriumOperationLines &t) {
             // Addresses and counts are written in decimal: 0x100 and 0x80 become 256 and 128.
             return QStringList{QStringLiteral("NIMBFlashRead 256 128 FILE #") + t.temp(QStringLiteral("flash.tmp"))};
         }},
        {dsctl::btnEepromRead, {range(0, 16)},
         [](AtriumOperationLines &t) {
             return QStringList{QStringLiteral("NIMBEepromRead 0 16 FILE #") + t.temp(QStringLiteral("eeprom.tmp"))};
         }},
        {dsctl::btnEepromWrite, {range(8, 8)},
         [](AtriumOperationLines &t) {
             // The number after FILE equals the start address, so byte 8 of the EEPROM comes from
             // byte 8 of the file and not from the file's beginning.
             return QStringList{QStringLiteral("NIMBEepromWrite 8 8 FILE 8 #") + t.temp(QStringLiteral("eeprom.tmp"))};
         }},
        {dsctl::btnFlashWrite, {range(0, 0x8000, true)},
         [wait](AtriumOperationLines &t) {
             // The answer's erase choice puts the erase in front of the write. After it the script
             // waits and enters programming mode again before the flash is written. Without the
             // choice, the write would stand alone, as in the EEPROM case above.
             return QStringList{QStringLiteral("TargetErase"), QStringLiteral("GetSystemStatus"), wait,
                                QStringLiteral("NIMBPreProgramingMode"), wait, QStringLiteral("NIMBISPInit"), wait,
                                QStringLiteral("NIMBFlashWrite 0 32768 FILE 0 #") + t.temp(QStringLiteral("flash.tmp"))};
         }},
        {dsctl::btnFlashVerify, {range(0, 64)},
         [](AtriumOperationLines &t) {
             // The verify has a file of its own, flash.ver, separate from the flash.tmp that reads
             // and writes use.
             return QStringList{QStringLiteral("VDSFlashVerify 0 64 FILE #") + t.temp(QStringLiteral("flash.ver"))
                                + QStringLiteral(" #0# #DIALOG")};
         }},
        {dsctl::btnEepromVerify, {range(4, 4)},
         [](AtriumOperationLines &t) {
             // Unlike the flash verify, the field before the dialog flag holds a blank and not a
             // 0.
             return QStringList{QStringLiteral("VDSEepromVerify 4 4 FILE #") + t.temp(QStringLiteral("eeprom.ver"))
                                + QStringLiteral(" # # #DIALOG")};
         }},
        {dsctl::btnTargetFlashErase, {},
         [wait](AtriumOperationLines &) {
             // The same lines as in front of an erasing flash write. The button asks for no range,
             // so no answer is queued.
             return QStringList{QStringLiteral("TargetErase"), QStringLiteral("GetSystemStatus"), wait,
                                QStringLiteral("NIMBPreProgramingMode"), wait, QStringLiteral("NIMBISPInit"), wait};
         }},
        {dsctl::btnFlashReadCRC, {range(0, 0x8000)},
         [wait](AtriumOperationLines &t) {
             // The end address is inclusive: 0 + 0x8000 - 1 = 32767. The flash CRC repeats the
             // ranges in LoadConfig, while the EEPROM CRC below sets just the override.
             const QString ranges = QStringLiteral(" #,FLASHPROGSTART=0,FLASHPROGEND=32767");
             return QStringList{QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
                                QStringLiteral("SetConfigOverride #") + t.prj() + ranges,
                                QStringLiteral("LoadConfig #") + t.prj() + ranges, QStringLiteral("PutInNIMBMode"),
                                QStringLiteral("CheckSignature 0X0000001E950F "), QStringLiteral("NIMBFlashChecksum"),
                                wait, QStringLiteral("ReadFlashChecksum")};
         },
         false},
        {dsctl::btnEepromReadCRC, {range(0, 1024)},
         [wait](AtriumOperationLines &t) {
             // 1024 bytes from 0 end at 1023.
             return QStringList{QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
                                QStringLiteral("SetConfigOverride #") + t.prj()
                                    + QStringLiteral(" #,EEPROMPROGSTART=0,EEPROMPROGEND=1023"),
                                QStringLiteral("PutInNIMBMode"), QStringLiteral("CheckSignature 0X0000001E950F "),
                                QStringLiteral("NIMBEepromChecksum"), wait, QStringLiteral("ReadEepromChecksum")};
         },
         false},
        {dsctl::btnBlankCheckDevice, {},
         [wait](AtriumOperationLines &t) {
             // The whole-device check asks for no range; the ends are the sizes of the device's
             // areas less one, 1024 - 1 for the EEPROM and 32768 - 1 for the flash.
             return QStringList{QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
                                QStringLiteral("SetConfigOverride #") + t.prj()
                                    + QStringLiteral("#,EEPROMBLANKSTART=0,EEPROMBLANKEND=1023,FLASHBLANKSTART=0,"
                                                     "FLASHBLANKEND=32767"),
                                QStringLiteral("PutInNIMBMode"), QStringLiteral("CheckSignature 0X0000001E950F "),
                                QStringLiteral("TargetBlankChk"), QStringLiteral("GetSystemStatus"), wait};
         },
         false},
        {dsctl::btnBlankCheckEeprom, {range(0, 512)},
         [wait](AtriumOperationLines &t) {
             // The chosen 512 bytes give the EEPROM end 511, and the flash range is narrowed to 0
             // to 0 instead of being left out. Note that blank check lines have no blank before
             // "#,", while the CRC lines do.
             return QStringList{QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
                                QStringLiteral("SetConfigOverride #") + t.prj()
                                    + QStringLiteral("#,EEPROMBLANKSTART=0,EEPROMBLANKEND=511,FLASHBLANKSTART=0,"
                                                     "FLASHBLANKEND=0"),
                                QStringLiteral("PutInNIMBMode"), QStringLiteral("CheckSignature 0X0000001E950F "),
                                QStringLiteral("TargetBlankChk"), QStringLiteral("GetSystemStatus"), wait};
         },
         false},
        {dsctl::btnReadFuseBytes, {},
         [wait](AtriumOperationLines &) { return QStringList{QStringLiteral("NIMBFuseRead FT"), wait}; }},
        {dsctl::btnWriteLockBytes, {},
         [wait](AtriumOperationLines &) {
             // The read after the write is the check that btnLockVerify stands for, which the loop
             // below enables.
             return QStringList{QStringLiteral("NIMBLockWrite LT"), wait, QStringLiteral("NIMBLockRead LT"), wait};
         }},
        {dsctl::btnReadHomeID, {}, [wait](AtriumOperationLines &) { return QStringList{QStringLiteral("GetHomeID"), wait}; }},
        {dsctl::btnRun, {}, [](AtriumOperationLines &) { return QStringList{QStringLiteral("TargetIOWrite 129")}; }},
        {dsctl::btnCheckSig, {}, [](AtriumOperationLines &) { return QStringList{}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sender.Name);
        // A new suite for each case, so that one operation's state cannot change the lines of the
        // next.
        open("ATmega328P");
        // The fuse and lock lines must carry these short texts unchanged after their keyword.
        suite->Op.FuseText = QStringLiteral("FT");
        suite->Op.LockText = QStringLiteral("LT");
        suite->C(dsctl::btnLockVerify).Enabled = true;
        answers = c.answers;
        ASSERT_TRUE(suite->ComposeLines(c.sender));
        // Comparing the whole list also catches extra, missing or reordered lines. The closing
        // line is a comment to the engine and marks a script that was composed to its end.
        EXPECT_EQ(lines(), avrPreamble(c.checkSignature) + c.lines(*this) + QStringList{QStringLiteral(";FinishedOK")});
        // An answer left over would mean that the operation did not ask for the range it was meant
        // to ask for.
        EXPECT_TRUE(answers.isEmpty());
        expectKnownToEngine(lines());
    }
    // The requests of all cases are kept in one list, so the first one belongs to the flash read
    // at the head of the table.
    EXPECT_EQ(requests.first().Caption, QStringLiteral("Read Flash Block"));
}

// The way into programming mode depends on the channel's reported status and on the button
// pressed; this test walks through both.
TEST_F(AtriumOperationLines, ProgrammingModeAndSignatureLinesFollowStatusAndSender)
{
    open("ATmega328P");
    // With this status the script uses NIMBPreProgramingMode and a wait where the preamble has
    // PutInNIMBMode, and the bare SetConfigOverride line is absent.
    kelvo.SetSystemStatus(33);
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnStop));
    EXPECT_EQ(lines().mid(7), (QStringList{QStringLiteral("NIMBPreProgramingMode"), QStringLiteral("Wait State=NIMBO_MODE"),
                                           QStringLiteral("CheckSignature 0X0000001E950F "), QStringLiteral(";FinishedOK")}));
    // The signature button adds NIMBISPInit and a second wait to the same entry.
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnCheckSig));
    EXPECT_EQ(lines().mid(7, 4), (QStringList{QStringLiteral("NIMBPreProgramingMode"), QStringLiteral("Wait State=NIMBO_MODE"),
                                              QStringLiteral("NIMBISPInit"), QStringLiteral("Wait State=NIMBO_MODE")}));

    // Back to the status the other tests compose under.
    kelvo.SetSystemStatus(0);
    // The zero in the middle is skipped without ending the list. Each value is padded to twelve
    // digits and followed by a blank, also the last one, so 0x1234 becomes "0X000000001234 ".
    suite->ExpectedSignatures = {0x1234, 0, 0xABCD};
    EXPECT_EQ(suite->SignatureList(), QStringLiteral("0X000000001234 0X00000000ABCD "));
    // Cleared first, so that the check further down proves that composing the power-up set it.
    suite->NeedsReset = false;
    // Power-up loads the project and goes to the mode directly; no signature is checked in this
    // script.
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnFlashPowerUp));
    EXPECT_EQ(lines().mid(7), (QStringList{QStringLiteral("SetConfigOverride "), QStringLiteral("LoadConfig #") + prj(),
                                           QStringLiteral("GoNimboMode"), QStringLiteral("Wait State=NIMBO_MODE"),
                                           QStringLiteral(";FinishedOK")}));
    EXPECT_TRUE(suite->NeedsReset);
    // The state of the button itself matters: enabled, it turns CanPowerTarget to YES and adds
    // TargetOn to the script.
    suite->C(dsctl::btnFlashPowerUp).Enabled = true;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnFlashPowerUp));
    EXPECT_EQ(lines()[4], QStringLiteral("CanPowerTarget YES"));
    EXPECT_TRUE(lines().contains(QStringLiteral("TargetOn")));
    expectKnownToEngine(lines());
}

// The program action chosen in the fuse or lock frame decides which write lines come out. The
// scripts are compared from their end, since the mask line shifts the positions at the front.
TEST_F(AtriumOperationLines, FuseAndLockLinesFollowTheProgrammingAction)
{
    const QString wait = QStringLiteral("Wait State=NIMBO_MODE");
    // Follows the fuse write whatever the action is, so the fuses are read back even when nothing
    // was written.
    const QStringList readBack{wait, QStringLiteral("NIMBFuseRead FT"), wait, QStringLiteral(";FinishedOK")};
    // Action 0 writes, action 1 marks the write as ProgramOnly, action 2 writes nothing, and
    // action 3 resets the programmer after the write and enters programming mode again for the
    // read.
    const struct {
        int action;
        QStringList fuseWrite;
    } fuseCases[] = {
        {0, {QStringLiteral("NIMBFuseWrite FT")}},
        {1, {QStringLiteral("NIMBFuseWrite FT #ProgramOnly")}},
        {2, {}},
        {3, {QStringLiteral("NIMBFuseWrite FT"), QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
             QStringLiteral("PutInNIMBMode")}},
    };
    open("ATmega328P");
    // The loop works on this frame, so without it the test cannot go on.
    ASSERT_NE(suite->HostedFuseFrame, nullptr);
    suite->Op.FuseText = QStringLiteral("FT");
    for (const auto &c : fuseCases) {
        SCOPED_TRACE(c.action);
        suite->HostedFuseFrame->SetSelectedProgramAction(c.action);
        // Makes sure the frame accepted the action; otherwise a wrong script could not be told
        // from a wrong selection.
        ASSERT_EQ(suite->HostedFuseFrame->GetSelectedProgramAction(), c.action);
        ASSERT_TRUE(suite->ComposeLines(dsctl::btnWriteFuseBytes));
        // The mask goes second, between the first line and the rest.
        EXPECT_EQ(lines()[1], QStringLiteral("SignatureMask 0"));
        const QStringList expected = c.fuseWrite + readBack;
        // Compares the tail. For action 3 it is 4 + 4 = 8 lines, and the next check looks at the
        // ninth line from the end: finding CheckSignature there shows that nothing else slipped in
        // between.
        EXPECT_EQ(lines().mid(lines().size() - expected.size()), expected);
        EXPECT_EQ(lines()[lines().size() - expected.size() - 1], QStringLiteral("CheckSignature 0X0000001E950F "));
        expectKnownToEngine(lines());
    }

    // The lock bits have their own frame with an action of its own, apart from the fuse frame used
    // above.
    TFuseFrame *locks = suite->ProjectFrame->fFuseLockBytes;
    ASSERT_NE(locks, nullptr);
    suite->Op.LockText = QStringLiteral("LT");
    locks->SetSelectedProgramAction(2);
    // With action 2 and the verify disabled, neither a lock write nor a lock read is composed, and
    // one wait is left between the signature check and the end.
    suite->C(dsctl::btnLockVerify).Enabled = false;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnWriteLockBytes));
    EXPECT_EQ(lines().mid(lines().size() - 3),
              (QStringList{QStringLiteral("CheckSignature 0X0000001E950F "), wait, QStringLiteral(";FinishedOK")}));
    locks->SetSelectedProgramAction(1);
    suite->C(dsctl::btnLockVerify).Enabled = true;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnWriteLockBytes));
    EXPECT_EQ(lines().mid(lines().size() - 5),
              (QStringList{QStringLiteral("NIMBLockWrite LT #ProgramOnly"), wait, QStringLiteral("NIMBLockRead LT"), wait,
                           QStringLiteral(";FinishedOK")}));
}

// Some families choose what to erase by a flag in the override line. The suite changes the line
// already in the preamble, which depends on that line being there before the erase is composed.
TEST_F(AtriumOperationLines, EraseFlagsRewriteTheOverrideLine)
{
    struct Case {
        const char *device;
        TAtriumControlName sender;
        QString override; // after the project path; empty: left bare
        QList<TBlockFillResult> answers;
    };
    // The flag depends on the family as well as on the button: a flash erase is 4 on XmegaTest, 8
    // on TinyTest and 0 on GeckoTest, and 16 means the fuses on TinyTest but the user signature on
    // GeckoTest. A flag of 0 is still written out, whereas the ATmega328P keeps the bare line.
    const QList<Case> cases = {
        {"XmegaTest", dsctl::btnTargetFlashErase, QStringLiteral("#ERASEFLAG0=4"), {}},
        {"XmegaTest", dsctl::btnTargetEepromErase, QStringLiteral("#ERASEFLAG0=64"), {}},
        {"XmegaTest", dsctl::btnUserSigTargetErase, QStringLiteral("#ERASEFLAG0=32"), {}},
        {"XmegaTest", dsctl::btnFlashWrite, QStringLiteral("#ERASEFLAG0=4"), {range(0, 256, true)}},
        {"TinyTest", dsctl::btnTargetFlashErase, QStringLiteral("#ERASEFLAG0=8"), {}},
        {"TinyTest", dsctl::btnFuseErase, QStringLiteral("#ERASEFLAG0=16"), {}},
        {"GeckoTest", dsctl::btnTargetFlashErase, QStringLiteral("#ERASEFLAG0=0"), {}},
        {"GeckoTest", dsctl::btnUserSigTargetErase, QStringLiteral("#ERASEFLAG0=16"), {}},
        {"ATmega328P", dsctl::btnTargetFlashErase, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.sender.Name);
        open(c.device);
        answers = c.answers;
        ASSERT_TRUE(suite->ComposeLines(c.sender));
        const QString expected = c.override.isEmpty() ? QStringLiteral("SetConfigOverride ")
                                                      : QStringLiteral("SetConfigOverride #") + prj() + c.override;
        // Comparing with a list of one also proves that the line was rewritten in place and not
        // followed by a second override.
        EXPECT_EQ(lines().filter(QStringLiteral("SetConfigOverride")), QStringList{expected});
        expectKnownToEngine(lines());
    }
    // A line that has a second field keeps it before the flag.
    engine.ChannelLines(0) = QStringList{QStringLiteral("SetConfigOverride #x#,A=1"), QStringLiteral("PutInNIMBMode")};
    // Called directly on a hand-made script. The first field, x, gives way to the project path,
    // the field ",A=1" is kept, and the flag goes to the end.
    suite->UpdateOverrideCommand(QStringLiteral("#ERASEFLAG0=8"));
    EXPECT_EQ(lines().first(), QStringLiteral("SetConfigOverride #") + prj() + QStringLiteral(",A=1#ERASEFLAG0=8"));
}

// The erase choice in the project frame selects the command, and the description and the question
// follow the same choice.
TEST_F(AtriumOperationLines, SerialFlashErasesSectorsOrTheChip)
{
    open("W25Q128JV");
    TZenoFrame &frame = *suite->ProjectFrame;
    // Index 1 selects the sector erase, index 0 the chip erase used further down.
    frame.S(ectl::cbdWinbondErase).ItemIndex = 1;
    frame.S(ectl::heWinbondStart).Number = 0;
    frame.S(ectl::heWinbondStart).Alignment = 4096;
    // The end is inclusive, so 0 to 0xFFFF is 0x10000 bytes, and 0x10000 / 4096 gives the 16
    // sectors in "EraseFlashSector 0,16".
    frame.S(ectl::heWinbondEnd).Number = 0xFFFF;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnTargetFlashErase));
    EXPECT_TRUE(lines().contains(QStringLiteral("EraseFlashSector 0,16")));
    EXPECT_EQ(suite->GetEraseDescription(), QStringLiteral("Erase Sector from 0x000000 to 0x00FFFF"));
    EXPECT_EQ(suite->EraseQuestion(dsctl::btnTargetFlashErase),
              QStringLiteral("Are you sure you want to do a Sector Erase from 0x000000 to 0x00FFFF?"));
    expectKnownToEngine(lines());

    // The start and end addresses stay set, but the chip erase ignores them.
    frame.S(ectl::cbdWinbondErase).ItemIndex = 0;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnTargetFlashErase));
    EXPECT_TRUE(lines().contains(QStringLiteral("TargetErase")));
    EXPECT_EQ(suite->GetEraseDescription(), QStringLiteral("Electronic Chip Erase"));
}

// Covers the lines that are peculiar to the radio chip: saving its NVR around an erase, fixed CRC
// ranges and the Tx power bytes.
TEST_F(AtriumOperationLines, RadioChipKeepsItsNvrAndChecksTheWholeFlash)
{
    open("ZM5101");
    TZenoFrame &frame = *suite->ProjectFrame;
    const QString nvr = temp(QStringLiteral("nvr.tmp"));
    const QString wait = QStringLiteral("Wait State=NIMBO_MODE");
    // Both boxes are needed for the full sequence: one adds the read before the erase, the other
    // the write and verify after it.
    frame.S(ectl::chBackupNVR).Checked = true;
    frame.S(ectl::chRestoreNVR).Checked = true;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnTargetFlashErase));
    // All 256 bytes are read before the erase, but the restore starts at 16 and writes 256 - 16 =
    // 240 of them. The file offset is 16 too, so each byte returns to the address it was read
    // from. The read has to stand before TargetErase, or the file would hold the erased contents.
    const QStringList erase{QStringLiteral("NIMBEepromRead 0 256 FILE #") + nvr, QStringLiteral("TargetErase"),
                            QStringLiteral("GetSystemStatus"), wait,
                            QStringLiteral("NIMBEepromWrite 16 240 FILE 16 #") + nvr,
                            QStringLiteral("VDSEepromVerify 16 240 FILE 16 #") + nvr, QStringLiteral(";FinishedOK")};
    EXPECT_EQ(lines().mid(lines().size() - erase.size()), erase);
    expectKnownToEngine(lines());

    // An EEPROM write backs the NVR up but writes its own data over it.
    answers = {range(0, 256, true)};
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnEepromWrite));
    EXPECT_TRUE(lines().contains(QStringLiteral("NIMBEepromRead 0 256 FILE #") + nvr));
    // With the restore box still set, this shows that the restore is held back for an EEPROM
    // write; it would otherwise overwrite the data just written.
    EXPECT_TRUE(lines().filter(QStringLiteral("NIMBEepromWrite 16 240")).isEmpty());

    // A restore without the backup of the same script would write a stale file.
    frame.S(ectl::chBackupNVR).Checked = false;
    // Drops earlier messages, so the count below covers this operation alone.
    notifier.clear();
    EXPECT_FALSE(suite->ComposeLines(dsctl::btnTargetFlashErase));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(lines().filter(QStringLiteral("NIMBEepromWrite")).isEmpty());

    // The image's CRC lies in the flash's last four bytes.
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnFlashReadCRC));
    // No range is queued for this or the next CRC, so the limits come from the device. 131071 is
    // 131072 - 1: the range includes the four bytes that hold the CRC.
    EXPECT_TRUE(lines().contains(QStringLiteral("SetConfigOverride #") + prj()
                                 + QStringLiteral(" #,FLASHPROGSTART=0,FLASHPROGEND=131071")));
    // The NVR checksum has its own command and runs over 16 to 125, so the 16 bytes that the
    // restore leaves out are not part of it either.
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnEepromReadCRC));
    EXPECT_EQ(lines().mid(lines().size() - 2), (QStringList{QStringLiteral("CalcSigmaNVRChecksum"), QStringLiteral(";FinishedOK")}));
    EXPECT_TRUE(lines().contains(QStringLiteral("SetConfigOverride #") + prj()
                                 + QStringLiteral(" #,EEPROMPROGSTART=16,EEPROMPROGEND=125")));

    suite->UpdateBuffer = false;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnWriteSigmaPower));
    // Six bytes from 32690 reach up to 32695. They are written into the line itself as twelve hex
    // digits, so no temp file is involved, and the verify compares with the same string and asks
    // for no dialog.
    EXPECT_EQ(lines().mid(lines().size() - 3),
              (QStringList{QStringLiteral("NIMBFlashWrite 32690 6 HEXSTRING 3F3F3F040404"),
                           QStringLiteral("VDSFlashVerify 32690 6 HEXSTRING #3F3F3F040404 #0# #NODIALOG"),
                           QStringLiteral(";FinishedOK")}));
    expectKnownToEngine(lines());
}

// Before a write that includes the CRC check, the suite compares the checksum in the buffer with a
// calculated one and asks when they differ. The three answers lead to three outcomes.
TEST_F(AtriumOperationLines, RadioChipWriteAsksAboutAWrongImageChecksum)
{
    open("ZM5101");
    // 131072 - 4 = 131068 (0x1FFFC), the first of the four checksum bytes.
    const qint64 last = 131072 - 4;
    TBlockFillResult verifyAndCrc = range(0, 131072);
    verifyAndCrc.Verify = true;
    verifyAndCrc.CheckCRC = true;
    // Cancel stops the composition, No writes the buffer as it is, and Yes corrects the checksum
    // before writing.
    const struct {
        TModalResult answer;
        bool composed, corrected;
    } cases[] = {{mrCancel, false, false}, {mrNo, true, false}, {mrYes, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Makes the stored checksum read 0xFFFFFFFF, the file value in the expected question. It
        // is refilled for each case because the answer Yes changes the buffer, and a corrected
        // buffer would raise no question.
        suite->Buffer(TAtriumArea::Flash).Data.fill(char(0xFF));
        // Emptied so that the check at the end of the loop sees the correction made in this case
        // alone.
        suite->Buffer(TAtriumArea::Flash).Changed.clear();
        notifier.clear();
        // Must be queued before composing, as the question comes up inside ComposeLines.
        notifier.queueAnswer(c.answer);
        answers = {verifyAndCrc};
        EXPECT_EQ(suite->ComposeLines(dsctl::btnFlashWrite), c.composed);
        ASSERT_EQ(notifier.messages().size(), 1);
        const QString &question = notifier.messages()[0].text;
        // The text is checked from both ends, so the calculated value in the middle is left open.
        EXPECT_TRUE(question.startsWith(QStringLiteral("Operation:  Validate Sigma 500 Checksum\nResult:  INVALID\n\n"
                                                       "The input file does not have a valid checksum.\nThis means "
                                                       "that the firmware will not execute when programmed into a "
                                                       "target Sigma device.\n\nVextools has calculated the FLASH "
                                                       "checksum as follows:\nFile Checksum Value:\t\t0xFFFFFFFF\n"
                                                       "Calculated Checksum Value:\t0x")));
        EXPECT_TRUE(question.endsWith(QStringLiteral("\n\nWould you like to update the flash buffer now to correct "
                                                     "this before writing to Flash?")));
        // A correction shows up as a changed address in the buffer. With the answer No the address
        // must not be there, although the write is still composed.
        EXPECT_EQ(suite->Buffer(TAtriumArea::Flash).Changed.contains(last), c.corrected);
    }
    // The write offers verify and checksum: both follow it.
    EXPECT_EQ(requests.last().Mode, 5);
    const QString flashTmp = temp(QStringLiteral("flash.tmp"));
    // The script of the last case, the one answered with Yes.
    const QStringList written = lines();
    const qsizetype write = written.indexOf(QStringLiteral("NIMBFlashWrite 0 131072 FILE 0 #") + flashTmp);
    // indexOf gives -1 when the line is missing, and the lines after it are addressed relative to
    // this position.
    ASSERT_GE(write, 0);
    EXPECT_EQ(written[write + 1],
              QStringLiteral("VDSFlashVerify 0 131072 FILE #") + flashTmp + QStringLiteral(" #0# #DIALOG"));
    // Two lines stand between the verify and this override, which sets the range for the CRC over
    // the whole flash, checksum bytes included.
    EXPECT_EQ(written[write + 4],
              QStringLiteral("SetConfigOverride #") + prj() + QStringLiteral(" #,FLASHPROGSTART=0,FLASHPROGEND=131071"));
    expectKnownToEngine(written);
}

// Covers operations whose lines depend on the address layout or the area sizes of a family.
TEST_F(AtriumOperationLines, FamilyReadsAndBlankChecks)
{
    open("GeckoTest");
    // The user signature is read by the flash command into flash.tmp, at its real address. The
    // override carries the address divided by 256: 266338304 / 256 = 1040384.
    answers = {range(266338304, 64)};
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnUserSigRead));
    EXPECT_EQ(lines().mid(lines().size() - 6),
              (QStringList{QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
                           QStringLiteral("SetConfigOverride #") + prj() + QStringLiteral("#,EXTENDEDADDRESS=1040384"),
                           QStringLiteral("PutInNIMBMode"),
                           QStringLiteral("NIMBFlashRead 266338304 64 FILE #") + temp(QStringLiteral("flash.tmp")),
                           QStringLiteral(";FinishedOK")}));
    expectKnownToEngine(lines());
    // The user signature's blank check ends after the user signature.
    answers = {range(266338304, 2048)};
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnBlankCheckUserSig));
    // The limit is the first address after the area, 266338304 + 2048 = 266340352, and not the
    // last byte in it.
    EXPECT_EQ(requests.last().MaxAddress, 266338304 + 2048);
    EXPECT_EQ(requests.last().Start, 266338304);

    open("XmegaTest");
    suite->C(dsctl::btnFlashCheckSig).Enabled = false;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnBlankCheckDevice));
    // Each end is the area's size less one: 2048 - 1 = 2047 for the EEPROM and 4096 - 1 = 4095 for
    // the flash.
    EXPECT_TRUE(lines().contains(QStringLiteral("SetConfigOverride #") + prj()
                                 + QStringLiteral("#,EEPROMBLANKSTART=0,EEPROMBLANKEND=2047,FLASHBLANKSTART=0,"
                                                  "FLASHBLANKEND=4095")));
    open("TinyTest");
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnBlankCheckDevice));
    // An area size of 0 less one gives the end -1, and the line is composed with it. The comma in
    // the filter makes sure that the number ends there.
    EXPECT_TRUE(lines().filter(QStringLiteral("EEPROMBLANKEND=-1,")).size() == 1);

    open("AmsTest");
    // The status read sends an empty mask and -1 for the delay; the Cordic read below fills both
    // fields from the suite.
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnReadAMSStatus));
    EXPECT_EQ(lines().mid(lines().size() - 3), (QStringList{QStringLiteral("DisplaySignature"),
                                                            QStringLiteral("ReadAMSCordic ##,00,-1"),
                                                            QStringLiteral(";FinishedOK")}));
    // The mask is written with four hex digits, 0x00FF, and the delay in decimal.
    suite->CordicMask = 0x00FF;
    suite->CordicDelay = 5;
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnAMSCordicRead));
    EXPECT_EQ(lines()[lines().size() - 2], QStringLiteral("ReadAMSCordic ##0x00FF,00,5"));
    expectKnownToEngine(lines());
}

// Looks at the ways a composition stops early and at what happens to the temp files. ComposeLines
// returns false in those cases and the script lacks its closing line.
TEST_F(AtriumOperationLines, CancelledDialogsAutomaticUploadsAndUnwritableTempFiles)
{
    open("ATmega328P");
    // Cancel and a count of 0 end the operation without its closing line.
    EXPECT_FALSE(suite->ComposeLines(dsctl::btnFlashRead));
    // The dialog is answered this time, but with nothing to write, which counts the same as
    // Cancel.
    answers = {range(0, 0)};
    EXPECT_FALSE(suite->ComposeLines(dsctl::btnFlashWrite));
    EXPECT_FALSE(lines().contains(QStringLiteral(";FinishedOK")));

    // An automatic upload takes the dialog's proposals: the whole area, erased first.
    suite->AutoUploading = true;
    // Emptied so that the check after composing proves that the dialog was not shown.
    requests.clear();
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnFlashWrite));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(lines().contains(QStringLiteral("TargetErase")));
    // The proposed range is the whole flash of 32768 bytes, and the write is the last line before
    // the closing comment.
    EXPECT_EQ(lines()[lines().size() - 2],
              QStringLiteral("NIMBFlashWrite 0 32768 FILE 0 #") + temp(QStringLiteral("flash.tmp")));
    // The temp file is written while composing, and it holds the full buffer, so an address in the
    // buffer is also the offset in the file.
    EXPECT_EQ(vextest::readAll(temp(QStringLiteral("flash.tmp"))), suite->Buffer(TAtriumArea::Flash).Data);
    // From here on the operations ask for their ranges again.
    suite->AutoUploading = false;

    // A temp file that cannot be written stops the write: no stale data is programmed.
    QFile::remove(temp(QStringLiteral("eeprom.tmp")));
    // A folder with the file's name makes opening it for writing fail, without any need to change
    // permissions.
    ASSERT_TRUE(QDir().mkpath(temp(QStringLiteral("eeprom.tmp"))));
    notifier.clear();
    answers = {range(0, 16)};
    EXPECT_FALSE(suite->ComposeLines(dsctl::btnEepromWrite));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.startsWith(QStringLiteral("Failed to save..")));
    // The failure must also keep the write line out of the channel, since a script left there
    // could be run with whatever the file held.
    EXPECT_TRUE(lines().filter(QStringLiteral("NIMBEepromWrite")).isEmpty());

    // A read deletes the old file, so a failed read leaves none behind.
    vextest::writeFile(temp(QStringLiteral("flash.tmp")), "stale");
    answers = {range(0, 16)};
    ASSERT_TRUE(suite->ComposeLines(dsctl::btnFlashRead));
    // The script has not been run, so it was the composition that removed the file.
    EXPECT_FALSE(QFile::exists(temp(QStringLiteral("flash.tmp"))));
}

// Checks the text of the question alone; no script is composed. The wording changes with the
// device family, the button and, for the radio chip, the NVR boxes.
TEST_F(AtriumOperationLines, EraseQuestionsFollowDeviceAndSender)
{
    struct Case {
        const char *device;
        TAtriumControlName sender;
        bool backup, restore;
        QString question;
    };
    // The ranges in the texts give the area's size as their upper value: 2048 is 0x000800 and 512
    // is 0x000200. A fuse erase has its own question on TinyTest, while XmegaTest falls back to
    // the general one. On the radio chip the list of steps grows by a line when the restore box is
    // set.
    const QList<Case> cases = {
        {"XmegaTest", dsctl::btnTargetFlashErase, false, false,
         QStringLiteral("Operation: Chip Erase\n\nThis operation will erase the entire FLASH area of the IC.\nIf the "
                        "EESAVE fuse is set to 1 then then EEPROM area will also be erased.\n\nAre you sure you want "
                        "to perform a Chip Erase?")},
        {"XmegaTest", dsctl::btnTargetEepromErase, false, false,
         QStringLiteral("Operation: EEPROM Erase\nThis operation will erase the entire EEPROM area of the IC (0x000000 "
                        "- 0x000800).\n\nAre you sure you want to perform an EEPROM Erase?")},
        {"XmegaTest", dsctl::btnUserSigTargetErase, false, false,
         QStringLiteral("Operation: User Row Erase\nThis operation will erase the entire User Row area of the IC "
                        "(0x000000 - 0x000200).\n\nAre you sure you want to perform a User Row Erase?")},
        {"TinyTest", dsctl::btnFuseErase, false, false,
         QStringLiteral("Operation: Erase Config Section (Fuses)\nThis operation will erase the config section of the "
                        "IC.\n\nAre you sure you want to perform this Erase?")},
        {"XmegaTest", dsctl::btnFuseErase, false, false, QStringLiteral("Are you sure you want to Erase the Device?")},
        {"ZM5101", dsctl::btnTargetFlashErase, true, false,
         QStringLiteral("Operation: Chip Erase\n\nThis operation will erase the entire:\n- Backup NVR Area\n- Erase "
                        "FLASH Area\n- Chip Erase\n\n\nAre you sure you want to perform a Chip Erase?")},
        {"ZM5101", dsctl::btnTargetFlashErase, true, true,
         QStringLiteral("Operation: Chip Erase\n\nThis operation will erase the entire:\n- Backup NVR Area\n- Erase "
                        "FLASH Area\n- Chip Erase\n- Restore NVR Area\n\n\nAre you sure you want to perform a Chip "
                        "Erase?")},
        {"ATmega328P", dsctl::btnTargetFlashErase, false, false, QStringLiteral("Are you sure you want to Erase the Device?")},
        {"W25Q128JV", dsctl::btnTargetFlashErase, false, false, QStringLiteral("Are you sure you want to Erase the Device?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.sender.Name);
        open(c.device);
        // The names appear inside the questions, so they are set here to make the expected texts
        // independent of the names the frame has for the device.
        suite->ProjectFrame->FEepromAreaName = QStringLiteral("EEPROM");
        suite->ProjectFrame->FUserSigAreaName = QStringLiteral("User Row");
        // Set for each device, although the rows that turn the boxes on belong to the radio chip.
        suite->ProjectFrame->S(ectl::chBackupNVR).Checked = c.backup;
        suite->ProjectFrame->S(ectl::chRestoreNVR).Checked = c.restore;
        EXPECT_EQ(suite->EraseQuestion(c.sender), c.question);
    }
}

} // namespace
