// The development suite's fuse, security, calibration, production-signature,
// page lock, Tx power, AMS and Home ID buttons offscreen:
// each click reaches the suite's operation (its link check answers first),
// the AMS and Special Options pages show what a read brought back, and a
// continuous read opens its window.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devsuite/Atrium.h"
#include "Common/engine/ZenoScript.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/devsuite/AtriumMuxPages.h"
#include "mainprogram/tools/ContinuousRead.h"
#include "platform/Notifier.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "AtriumWindowFixture.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class AtriumSpecialButtons : public AtriumWindowFixture {
protected:
    void SetUp() override
    {
        AtriumWindowFixture::SetUp();
        // No serial port is set up: an operation's link check refuses first.
        host.state.ScriptEngine->Coms().SetComNumber(0);
    }

    TfAtrium *suiteFor(const QByteArray &device)
    {
        auto *suite = new TfAtrium(&area, host, writeBoard(device));
        suite->show();
        return suite;
    }

    // Shows the button's page, enabled, and clicks it.
    void click(TfAtrium &suite, const QString &name)
    {
        // The window's own button, not the hidden project editor's of the same name.
        QPushButton *button = nullptr;
        QWidget *page = nullptr;
        for (QPushButton *candidate : suite.pcWiz->findChildren<QPushButton *>(name))
            for (QWidget *w = candidate; w && !button; w = w->parentWidget())
                if (suite.pcWiz->indexOf(w) >= 0)
                    button = candidate, page = w;
        ASSERT_NE(button, nullptr) << name.toStdString();
        TAtrium &state = suite.State();
        showPage(suite, page);
        for (TAtriumControlName group : {dsctl::grAMSStatus, dsctl::grAMSCordic, dsctl::grReadAGC})
            state.C(group).Visible = true;
        if (const std::optional<TAtriumControlName> control = state.Controls.Find(name))
            state.C(*control).Enabled = true;
        emit state.changed();
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The page's tab shown, as the device would have it, and made current.
    static void showPage(TfAtrium &suite, QWidget *page)
    {
        if (const std::optional<TAtriumControlName> control = suite.State().Controls.Find(page->objectName()))
            suite.State().C(*control).Visible = true;
        emit suite.State().changed();
        suite.pcWiz->setTabVisible(suite.pcWiz->indexOf(page), true);
        suite.pcWiz->setCurrentWidget(page);
    }

};

TEST_F(AtriumSpecialButtons, EachButtonStartsItsOperation)
{
    const struct {
        const char *device;
        QStringList buttons;
    } cases[] = {
        {"ATmega328P", {"btnReadFuseBytes", "btnWriteFuseBytes", "btnFuseVerify", "btnFuseErase", "btnReadLockBytes",
                        "btnWriteLockBytes", "btnLockVerify", "btnSecurityErase", "btnReadOscCal",
                        "btnProductionSigRead", "btnProductionSigCheckID", "btnProductionSigPowerUp",
                        "btnReadSAM7LockBits"}},
        {"ZM5101", {"btnTargetErase", "btnReadSigmaPower", "btnWriteSigmaPower", "btnReadHomeID", "btnWriteHomeID", "btnAMSSingleRead",
                    "btnAMSContinuousRead", "btnCordicSingleRead", "btnCordicContinuousRead", "btnAGCSingleRead",
                    "btnAGCContinuousRead"}},
    };
    for (const auto &c : cases) {
        TfAtrium *suite = suiteFor(c.device);
        for (const QString &name : c.buttons) {
            notifier.clear();
            click(*suite, name);
            ASSERT_EQ(notifier.messages().size(), 1) << name.toStdString();
            EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral("No valid communication ports")))
                << name.toStdString() << ": " << notifier.messages()[0].text.toStdString();
            EXPECT_FALSE(suite->State().OperationRunning);
        }
        delete suite;
    }
}

// The power page's suite buttons follow the programmer model of the base
// project and its external Vcc switch.
TEST_F(AtriumSpecialButtons, ThePowerPageShowsTheButtonsTheModelHas)
{
    const struct {
        const char *model;
        const char *powered;
        bool powerUp, external, externalVcc;
        const char *measure;
    } cases[] = {
        // An older name of the Tindle Series I/II: line drivers, external Vcc switch.
        {"Tindle", "1", true, true, true, "&Measure V/I..."},
        {"Zeno3 MK2", "0", false, true, false, "&Measure V/I..."},
        {"Kodo3", "1", false, false, false, "&Measure Voltage..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           QByteArray("[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=") + c.model
                               + "\r\n[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nPowered by Zeno="
                               + c.powered + "\r\n");
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        auto *suite = new TfAtrium(&area, host, dir.filePath("Board.VDS"));
        suite->show();
        QWidget *power = suite->pcWiz->findChild<QWidget *>(QStringLiteral("tsZenoPSU"));
        ASSERT_NE(power, nullptr);
        suite->pcWiz->setCurrentWidget(power);
        const auto shown = [power](const char *name) {
            auto *widget = power->findChild<QWidget *>(QLatin1String(name));
            return widget && widget->isVisibleTo(power);
        };
        const auto enabled = [power](const char *name) {
            auto *widget = power->findChild<QWidget *>(QLatin1String(name));
            return widget && widget->isEnabled();
        };
        EXPECT_TRUE(shown("btnPowerUp"));
        EXPECT_EQ(enabled("btnPowerUp"), c.powerUp);
        EXPECT_TRUE(shown("btnGetVoltage") && enabled("btnGetVoltage"));
        EXPECT_EQ(power->findChild<QPushButton *>("btnGetVoltage")->text(), QLatin1String(c.measure));
        EXPECT_TRUE(shown("btnReset") && enabled("btnReset"));
        EXPECT_EQ(shown("btnPowerUpExternal"), c.external);
        EXPECT_EQ(shown("btnGetVoltageExternal"), c.external);
        EXPECT_EQ(shown("grExternalTargetVcc"), c.externalVcc);
        EXPECT_EQ(shown("btnResetExternal"), c.externalVcc);
        // Power up External waits for the external Vcc switch.
        EXPECT_FALSE(enabled("btnPowerUpExternal"));
        if (c.externalVcc) {
            auto *vcc = power->findChild<QCheckBox *>(QStringLiteral("chTargetVcc"));
            ASSERT_NE(vcc, nullptr);
            ASSERT_TRUE(vextest::waitUntil([vcc] { return vcc->isVisible(); }));
            QTest::mouseClick(vcc, Qt::LeftButton, {}, QPoint(8, vcc->height() / 2));
            EXPECT_TRUE(enabled("btnPowerUpExternal"));
        }
        // Each shown and enabled button starts its operation: the link check answers.
        for (const char *name : {"btnPowerUp", "btnGetVoltage", "btnReset", "btnPowerUpExternal",
                                 "btnGetVoltageExternal", "btnResetExternal"}) {
            if (!shown(name) || !enabled(name))
                continue;
            notifier.clear();
            QTest::mouseClick(power->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
            ASSERT_EQ(notifier.messages().size(), 1) << name;
            EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral("No valid communication ports"))) << name;
        }
        delete suite;
    }
}

TEST_F(AtriumSpecialButtons, AmsAndHomeIdPagesShowTheRead)
{
    TfAtrium *suite = suiteFor("ZM5101");
    TAtrium &state = suite->State();
    auto *ams = suite->findChild<TfAtriumAMSPage *>();
    auto *special = suite->findChild<TfAtriumSpecialPage *>();
    ASSERT_NE(ams, nullptr);
    ASSERT_NE(special, nullptr);
    state.C(dsctl::grAMSStatus).Visible = true;
    showPage(*suite, ams->parentWidget());

    // An 8-byte reply: three words, no temperature.
    state.AmsStatus = {QStringLiteral("0x01020304050607"), 0x0102, 0x0304, 0x0506, std::nullopt};
    emit state.changed();
    EXPECT_EQ(ams->edAMSStatus->text(), QStringLiteral("0x01020304050607"));
    EXPECT_EQ(ams->heBi->IntValue(), 0x0102);
    EXPECT_EQ(ams->heBk->IntValue(), 0x0506);
    EXPECT_FALSE(ams->heTemperature->isVisibleTo(ams));
    EXPECT_FALSE(ams->labTemp->isVisibleTo(ams));

    state.AmsStatus.Temperature = 62;
    emit state.changed();
    EXPECT_TRUE(ams->heTemperature->isVisibleTo(ams));
    EXPECT_TRUE(ams->labTemp->isVisibleTo(ams));
    EXPECT_EQ(ams->heTemperature->IntValue(), 62);
    vextest::saveSnapshot(suite, QStringLiteral("AtriumAMSStatusRead"));

    // A passing continuous read opens the continuous-read window on its kind.
    QString title;
    vextest::whenModalOpens([&title](QWidget *dialog) {
        title = dialog->windowTitle();
        EXPECT_NE(qobject_cast<TfContinuousRead *>(dialog), nullptr);
        dialog->close();
    });
    ASSERT_TRUE(state.Dialogs.ContinuousRead);
    state.Dialogs.ContinuousRead(1, 5, 0x0FFF, QStringLiteral("Cordic Value:\t0x0FA0"));
    EXPECT_EQ(title, QStringLiteral("Cordic (Angular Position)"));

    // A Home ID of -1 shows its 32 bits; a typed id is kept for the write.
    state.HomeID = 0xFFFFFFFF;
    emit state.changed();
    EXPECT_EQ(special->heHomeID->text(), QStringLiteral("0xFFFFFFFF"));
    vextest::typeInto(special->heHomeID, QStringLiteral("0x12345678"));
    QTest::keyClick(special->heHomeID, Qt::Key_Return);
    emit state.changed();
    EXPECT_EQ(state.HomeID, 0x12345678u);
    EXPECT_EQ(special->heHomeID->text(), QStringLiteral("0x12345678"));

    // The production-signature list shows the values a read filled in.
    TAtriumSigRow row;
    row.Location = QStringLiteral("0x000008");
    row.Name = QStringLiteral("LOTNUM");
    row.Value = QStringLiteral("305419896 (0x12345678)");
    row.Description = QStringLiteral("Lot number");
    row.Size = QStringLiteral("4");
    state.lvProductionSig = {row};
    showPage(*suite, suite->tsProductionSignatureRow);
    ASSERT_EQ(suite->lvProductionSig->topLevelItemCount(), 1);
    EXPECT_EQ(suite->lvProductionSig->topLevelItem(0)->text(2), QStringLiteral("305419896 (0x12345678)"));
    vextest::saveSnapshot(suite, QStringLiteral("AtriumProductionSigRead"));
    showPage(*suite, suite->tsSAM7);
    vextest::saveSnapshot(suite, QStringLiteral("AtriumSAM7Options"));
}

} // namespace
