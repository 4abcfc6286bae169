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

// Each test gets its own frame on a fresh project. Since no widget raises events here, a test sets
// a control's entry and then calls the frame's handler itself. Results are read from the entries
// or from the project file on disk.
class ErasePageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Erase")));
        ASSERT_TRUE(frame->FWorkFile);
    }

    // The device must be loaded before choose(), which refreshes the device panel and tabs on the
    // frame. Messages from both steps are cleared last, so a later check of the notifier sees just
    // what the test itself caused.
    void useDevice(const char *name)
    {
        loadDevice(QLatin1String(name));
        choose(15, TZenoFrame::ptPCControl);
        notifier.clear();
    }

    TSettingEntry &s(TEditorControl name) { return frame->S(name); }

    // A click as the user makes it: the control's new state, then the handler.
    void tick(TEditorControl box, bool checked)
    {
        s(box).Checked = checked;
        frame->chEraseClick(box);
    }

    // Flushes the work copy first, because the parser reads the file on disk. When the helper
    // returns nothing the result is an empty object, so a compared value comes back as an empty
    // string and the comparison fails instead of crashing.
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
    // One frame serves all three devices, so each pass also proves that panels shown for the
    // device before are hidden again: ZM5101 comes after W25Q128JV and must close both the
    // container and the Winbond panel.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        EXPECT_EQ(s(ectl::panEraseContainer).Shown, c.container);
        EXPECT_EQ(s(ectl::panWinbondEraseOptions).Shown, c.winbond);
        EXPECT_EQ(s(ectl::panValidateNVR).Shown, c.validateNvr);
        EXPECT_FALSE(s(ectl::panMicroEnergyEraseOptions).Shown);
    }
}

TEST_F(ErasePageTest, ASectorRangeGivesItsSizeSectorsAndCountAndIsStored)
{
    useDevice("W25Q128JV");
    // Stops here if the sector size is not 4096, since the sector numbers expected below depend on
    // it.
    ASSERT_EQ(s(ectl::heWinbondEnd).Alignment, 4096);
    s(ectl::chEraseDevice).Checked = true;
    s(ectl::cbdWinbondErase).Select(1);
    frame->chEraseClick(ectl::cbdWinbondErase);
    s(ectl::heWinbondStart).SetNumber(0x001000);
    frame->chEraseClick(ectl::heWinbondStart);
    s(ectl::heWinbondEnd).SetNumber(0x002FFF);
    frame->chEraseClick(ectl::heWinbondEnd);
    tick(ectl::chWinbondBlankCheck, true);

    // Both ends are inclusive: 0x2FFF - 0x1000 + 1 = 0x2000 bytes. The sectors are 0x1000 / 4096 =
    // 1 and 0x2FFF / 4096 = 2, so the count is 2 - 1 + 1 = 2.
    EXPECT_EQ(s(ectl::heWinbondSize).Number, 0x2000);
    EXPECT_EQ(s(ectl::heWinbondStart2).Number, 1);
    EXPECT_EQ(s(ectl::heWinbondEnd2).Number, 2);
    EXPECT_EQ(s(ectl::heWinbondSize2).Number, 2);
    EXPECT_TRUE(s(ectl::heWinbondStart).Enabled);
    EXPECT_FALSE(s(ectl::spErasePause).Shown) << "the pause belongs to chip erase";
    frame->chEraseClick(ectl::heWinbondSize);   // derived: stores nothing

    // GTEST_SKIP returns from the test at once, so without Python neither the stored keys nor the
    // chip erase part below is checked.
    if (!vextest::python(QStringLiteral("print(1)")))
        GTEST_SKIP() << "python3 is not installed";
    const QJsonObject keys = section("Erase Options");
    EXPECT_EQ(keys.value("Winbond Option").toString(), "1");
    // The addresses are stored in decimal: 0x1000 is 4096 and 0x2FFF is 12287.
    EXPECT_EQ(keys.value("Winbond Erase Start").toString(), "4096");
    EXPECT_EQ(keys.value("Winbond Erase End").toString(), "12287");
    EXPECT_EQ(keys.value("Winbond Blank Check").toString(), "1");
    EXPECT_FALSE(keys.contains("heWinbondSize"));

    // Chip erase: the pause shows and the sector boxes close.
    s(ectl::cbdWinbondErase).Select(0);
    frame->chEraseClick(ectl::cbdWinbondErase);
    EXPECT_TRUE(s(ectl::spErasePause).Shown);
    for (const TEditorControl box : {ectl::heWinbondStart, ectl::heWinbondEnd, ectl::heWinbondSize2,
                                     ectl::chWinbondSkipBlank})
        EXPECT_FALSE(s(box).Enabled) << box.Name;
}

TEST_F(ErasePageTest, ChipIndividualAndNoneDecideTheSectionBoxes)
{
    useDevice("ATmega328P");
    s(ectl::chEraseDevice).Checked = true;
    tick(ectl::radEraseIndividual, true);
    EXPECT_FALSE(s(ectl::radChipErase).Checked);
    for (const TEditorControl box : {ectl::chEraseApplicationSection, ectl::chEraseBootSection,
                                     ectl::chEraseEEPROMSection}) {
        EXPECT_TRUE(s(box).Shown) << box.Name;
        tick(box, true);
    }
    // The three boxes were just ticked, so this shows that None clears them as well as hiding
    // them. A tick left in a hidden box would still be there to store, and the keys read at the
    // end must all be "0".
    tick(ectl::radEraseNone, true);
    for (const TEditorControl box : {ectl::chEraseApplicationSection, ectl::chEraseBootSection,
                                     ectl::chEraseEEPROMSection}) {
        EXPECT_FALSE(s(box).Checked) << box.Name;
        EXPECT_FALSE(s(box).Shown) << "hidden unless Individual Erase: " << box.Name;
    }
    EXPECT_TRUE(s(ectl::chEraseSignatureSection).Enabled);

    // Without "&Erase Device" every option closes.
    s(ectl::chEraseDevice).Checked = false;
    frame->chGeneralClick(ectl::chEraseDevice);
    for (const TEditorControl box : {ectl::radChipErase, ectl::grEraseOptions, ectl::chEraseSignatureSection,
                                     ectl::chEraseFlashAsProgrammed, ectl::chATtinyChipErase, ectl::cbdWinbondErase})
        EXPECT_FALSE(s(box).Enabled) << box.Name;

    if (!vextest::python(QStringLiteral("print(1)")))
        GTEST_SKIP() << "python3 is not installed";
    const QJsonObject keys = section("Erase Options");
    for (const char *key : {"Erase Chip", "Erase Application Section", "Erase Boot Section", "Erase EEPROM Section"})
        EXPECT_EQ(keys.value(QLatin1String(key)).toString(), "0") << key;
}

TEST_F(ErasePageTest, ASignatureRowFileStoresTheSignatureOnlyErase)
{
    // Stands in for the file dialog: an open request returns File at once, whatever filter or
    // folder the frame passes.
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
    // Chip erase is ticked before the file is picked, so that choosing the signature file has
    // something to undo.
    tick(ectl::radChipErase, true);
    chooser.File = vextest::fixturePath(QStringLiteral("hexfile/objcopy-plain.hex"));
    frame->sbtnSelectFileClick(ectl::sbtnSelectUserSig);
    EXPECT_TRUE(s(ectl::radEraseNone).Checked);
    EXPECT_FALSE(s(ectl::radChipErase).Checked);
    EXPECT_TRUE(s(ectl::chEraseSignatureSection).Checked);
    EXPECT_EQ(storedIn("Erase Options", "Erase Chip"), "0");
    EXPECT_EQ(storedIn("Erase Options", "Erase Signature Section"), "1");
    // storedIn gives "<missing>" for an absent key, which tells a key that was not written from
    // one written as "0".
    EXPECT_EQ(storedIn("Config Structure", "Erase All"), "<missing>") << "the erase-all choice is another key";
}

TEST_F(ErasePageTest, OnlyThePasswordOperationOpensThePasswordBox)
{
    useDevice("ATmega328P");
    TSettingEntry &operation = s(ectl::cbLockDevice);
    // The order closes the box after it was open and opens it again at the end, so a handler that
    // only enables or only disables would fail.
    for (int entry : {1, 0, 2, 1}) {
        operation.Select(entry);
        frame->cbLockDeviceChange(ectl::cbLockDevice);
        EXPECT_EQ(s(ectl::heLockPassword).Enabled, entry == 1) << entry;
        EXPECT_EQ(s(ectl::labLockPassword).Enabled, entry == 1) << entry;
        EXPECT_EQ(storedIn("Lock Device", "Operation"), QString::number(entry));
    }
    s(ectl::heLockPassword).SetNumber(qint64(0x0123456789ABCDEFULL));
    // The file is read below without storedIn, which calls UpdateFile first and would hide a
    // handler that had not written the password itself. The leading zero must survive: 16 hex
    // digits for the 64-bit value.
    frame->cbLockDeviceChange(ectl::heLockPassword);
    // Written to disk at once, as the box shows it.
    EXPECT_EQ(TVXIniFile(frame->FWorkFile->FileName()).ReadString("Lock Device", "Password", ""),
              "0x0123456789ABCDEF");
    EXPECT_TRUE(notifier.messages().isEmpty());
}

} // namespace
