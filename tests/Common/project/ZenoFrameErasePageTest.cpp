// The Erase and Lock Device pages: the panel each device family gets, the
// keys each control writes (read back with python's configparser), the
// serial-flash sector numbers and the enable rules.
#include "ZenoFrameFixture.h"

#include "Common/project/FuseFrame.h"
#include "support/ExternalTools.h"

#include <QJsonDocument>
#include <QJsonObject>

using editortest::EditorFixture;

namespace {

class ErasePageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Erase")));
        ASSERT_TRUE(frame->FWorkFile);
    }

    void useDevice(const char *name)
    {
        loadDevice(QLatin1String(name));
        choose(15, TZenoFrame::ptPCControl);
        notifier.clear();
    }

    TSettingEntry &s(const char *name) { return frame->S(QLatin1String(name)); }

    // A click as the user makes it: the control's new state, then the handler.
    void tick(const char *box, bool checked)
    {
        s(box).Checked = checked;
        frame->chEraseClick(QLatin1String(box));
    }

    QJsonObject section(const char *name)
    {
        frame->FWorkFile->UpdateFile();
        const std::optional<QByteArray> json =
            vextest::iniSectionByConfigParser(frame->FWorkFile->FileName(), QLatin1String(name));
        return json ? QJsonDocument::fromJson(*json).object() : QJsonObject{};
    }
};

TEST_F(ErasePageTest, EachFamilyShowsItsOwnEraseOptions)
{
    const struct {
        const char *device;
        bool container, winbond, validateNvr;
    } cases[] = {
        {"ATmega328P", false, false, false},
        {"W25Q128JV", true, true, false},
        {"ZM5101", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        EXPECT_EQ(s("panEraseContainer").Shown, c.container);
        EXPECT_EQ(s("panWinbondEraseOptions").Shown, c.winbond);
        EXPECT_EQ(s("panValidateNVR").Shown, c.validateNvr);
        EXPECT_FALSE(s("panMicroEnergyEraseOptions").Shown);
    }
}

TEST_F(ErasePageTest, ASectorRangeGivesItsSizeSectorsAndCountAndIsStored)
{
    useDevice("W25Q128JV");
    ASSERT_EQ(s("heWinbondEnd").Alignment, 4096);
    s("chEraseDevice").Checked = true;
    s("cbdWinbondErase").Select(1);
    frame->chEraseClick(QStringLiteral("cbdWinbondErase"));
    s("heWinbondStart").SetNumber(0x001000);
    frame->chEraseClick(QStringLiteral("heWinbondStart"));
    s("heWinbondEnd").SetNumber(0x002FFF);
    frame->chEraseClick(QStringLiteral("heWinbondEnd"));
    tick("chWinbondBlankCheck", true);

    EXPECT_EQ(s("heWinbondSize").Number, 0x2000);
    EXPECT_EQ(s("heWinbondStart2").Number, 1);
    EXPECT_EQ(s("heWinbondEnd2").Number, 2);
    EXPECT_EQ(s("heWinbondSize2").Number, 2);
    EXPECT_TRUE(s("heWinbondStart").Enabled);
    EXPECT_FALSE(s("spErasePause").Shown) << "the pause belongs to chip erase";
    frame->chEraseClick(QStringLiteral("heWinbondSize"));   // derived: stores nothing

    if (!vextest::python(QStringLiteral("print(1)")))
        GTEST_SKIP() << "python3 is not installed";
    const QJsonObject keys = section("Erase Options");
    EXPECT_EQ(keys.value("Winbond Option").toString(), "1");
    EXPECT_EQ(keys.value("Winbond Erase Start").toString(), "4096");
    EXPECT_EQ(keys.value("Winbond Erase End").toString(), "12287");
    EXPECT_EQ(keys.value("Winbond Blank Check").toString(), "1");
    EXPECT_FALSE(keys.contains("heWinbondSize"));

    // Chip erase: the pause shows and the sector boxes close.
    s("cbdWinbondErase").Select(0);
    frame->chEraseClick(QStringLiteral("cbdWinbondErase"));
    EXPECT_TRUE(s("spErasePause").Shown);
    for (const char *box : {"heWinbondStart", "heWinbondEnd", "heWinbondSize2", "chWinbondSkipBlank"})
        EXPECT_FALSE(s(box).Enabled) << box;
}

TEST_F(ErasePageTest, ChipIndividualAndNoneDecideTheSectionBoxes)
{
    useDevice("ATmega328P");
    s("chEraseDevice").Checked = true;
    tick("radEraseIndividual", true);
    EXPECT_FALSE(s("radChipErase").Checked);
    for (const char *box : {"chEraseApplicationSection", "chEraseBootSection", "chEraseEEPROMSection"}) {
        EXPECT_TRUE(s(box).Shown) << box;
        tick(box, true);
    }
    tick("radEraseNone", true);
    for (const char *box : {"chEraseApplicationSection", "chEraseBootSection", "chEraseEEPROMSection"}) {
        EXPECT_FALSE(s(box).Checked) << box;
        EXPECT_FALSE(s(box).Shown) << "hidden unless Individual Erase: " << box;
    }
    EXPECT_TRUE(s("chEraseSignatureSection").Enabled);

    // Without "&Erase Device" every option closes.
    s("chEraseDevice").Checked = false;
    frame->chGeneralClick(QStringLiteral("chEraseDevice"));
    for (const char *box : {"radChipErase", "grEraseOptions", "chEraseSignatureSection", "chEraseFlashAsProgrammed",
                            "chATtinyChipErase", "cbdWinbondErase"})
        EXPECT_FALSE(s(box).Enabled) << box;

    if (!vextest::python(QStringLiteral("print(1)")))
        GTEST_SKIP() << "python3 is not installed";
    const QJsonObject keys = section("Erase Options");
    for (const char *key : {"Erase Chip", "Erase Application Section", "Erase Boot Section", "Erase EEPROM Section"})
        EXPECT_EQ(keys.value(QLatin1String(key)).toString(), "0") << key;
}

TEST_F(ErasePageTest, ASignatureRowFileStoresTheSignatureOnlyErase)
{
    struct TChooser : TFuseFileChooser
    {
        QString File;
        QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
        {
            return File;
        }
        QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    } chooser;
    useDevice("ATmega328P");
    frame->FOpenDialog = &chooser;
    frame->FUserSigAreaName = QStringLiteral("User Signature Row");
    tick("radChipErase", true);
    chooser.File = vextest::fixturePath(QStringLiteral("hexfile/objcopy-plain.hex"));
    frame->sbtnSelectFileClick(QStringLiteral("sbtnSelectUserSig"));
    EXPECT_TRUE(s("radEraseNone").Checked);
    EXPECT_FALSE(s("radChipErase").Checked);
    EXPECT_TRUE(s("chEraseSignatureSection").Checked);
    EXPECT_EQ(storedIn("Erase Options", "Erase Chip"), "0");
    EXPECT_EQ(storedIn("Erase Options", "Erase Signature Section"), "1");
    EXPECT_EQ(storedIn("Config Structure", "Erase All"), "<missing>") << "the erase-all choice is another key";
}

TEST_F(ErasePageTest, OnlyThePasswordOperationOpensThePasswordBox)
{
    useDevice("ATmega328P");
    TSettingEntry &operation = s("cbLockDevice");
    for (int entry : {1, 0, 2, 1}) {
        operation.Select(entry);
        frame->cbLockDeviceChange(QStringLiteral("cbLockDevice"));
        EXPECT_EQ(s("heLockPassword").Enabled, entry == 1) << entry;
        EXPECT_EQ(s("labLockPassword").Enabled, entry == 1) << entry;
        EXPECT_EQ(storedIn("Lock Device", "Operation"), QString::number(entry));
    }
    s("heLockPassword").SetNumber(qint64(0x0123456789ABCDEFULL));
    frame->cbLockDeviceChange(QStringLiteral("heLockPassword"));
    // Written to disk at once, as the box shows it.
    EXPECT_EQ(TVXIniFile(frame->FWorkFile->FileName()).ReadString("Lock Device", "Password", ""),
              "0x0123456789ABCDEF");
    EXPECT_TRUE(notifier.messages().isEmpty());
}

} // namespace
