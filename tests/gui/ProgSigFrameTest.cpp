// The signature list frame and its pair dialog, with choosers the test plays.
#include "mainprogram/scriptbuilder/EditSig.h"
#include "mainprogram/scriptbuilder/ProgSigFrame.h"

#include "platform/VXInifiles.h"
#include "components/widgets/HexEdit.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Tests the list of signature and project pairs together with the dialog that adds to it. The
// choosers are replaced by a class that confirms at once with preset values and records what it
// was asked, so no further windows open. The fixture connects the list to an ini file and a
// collection file in the sandbox, and the tests then work through the frame's actions and the
// dialog's buttons.
class PlayedChoosers final : public TSignatureChoosers {
public:
    bool ChooseDeviceSignature(int programmerType, qint64 &signature) override
    {
        askedProgrammer = programmerType;
        signature = deviceSignature;
        return true;
    }
    bool ChooseProject(const QString &, quint8 kind, QString &project, qint64 &signature) override
    {
        askedKind = kind;
        project = projectName;
        signature = projectSignature;
        return true;
    }

    qint64 deviceSignature = 0x1E9502;
    QString projectName = QStringLiteral("MAIN BOARD");
    qint64 projectSignature = 0x1E9307;
    // -1 means not asked yet, so a test can tell that the list's own programmer type and kind were
    // passed on.
    int askedProgrammer = -1;
    int askedKind = -1;
};

class ProgSigFrameViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString work = vextest::sandboxRoot() + QStringLiteral("/sigframe.ini");
        // A file left by an earlier test would bring its pairs along, so each test begins without
        // one.
        QFile::remove(work);
        ini = std::make_unique<TVXIniFile>(work);
        list.IniFile = ini.get();
        list.ProgrammerType = 9;
        list.ProjectKind = 1;
        list.CollectionFileName = vextest::sandboxRoot() + QStringLiteral("/sigframe.znc");
        // The collection only has to exist as a file here, since the project name and signature
        // come from the played chooser.
        vextest::writeFile(list.CollectionFileName, QByteArray());
    }

    // Adds a pair through the dialog: the project from the collection, then the device's signature.
    void addThroughDialog()
    {
        vextest::whenModalOpens([this](QWidget *) {
            TfEditSig *dialog = TfEditSig::Current();
            ASSERT_NE(dialog, nullptr);
            // OK stays disabled until the dialog has both a project and a signature, so it is
            // checked before the first choice and again after the second.
            EXPECT_FALSE(dialog->btnOK->isEnabled());
            dialog->sbtnSelectFromCollection1->click();
            EXPECT_EQ(dialog->edAutoProgProj1->text(), choosers.projectName);
            dialog->sbtnSig1->click();
            EXPECT_TRUE(dialog->btnOK->isEnabled());
            dialog->btnOK->click();
        });
        frame.actAddExecute();
    }

    // The list keeps a raw pointer to this object and the frame refers to the list and the
    // choosers, so they are declared in this order and destroyed in reverse.
    std::unique_ptr<TVXIniFile> ini;
    TProgSigFrame list;
    PlayedChoosers choosers;
    TfProgSigFrame frame{list, choosers};
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};

} // namespace

TEST_F(ProgSigFrameViewTest, AddTakesTheChosenPairAndRefusesItAgain)
{
    addThroughDialog();
    ASSERT_EQ(frame.lv->topLevelItemCount(), 1);
    EXPECT_EQ(frame.lv->topLevelItem(0)->text(0), "0x1E9502");
    EXPECT_EQ(frame.lv->topLevelItem(0)->text(1), "MAIN BOARD");
    EXPECT_EQ(choosers.askedProgrammer, 9);
    EXPECT_EQ(choosers.askedKind, 1);

    // The same pair is offered again. The dialog accepts it, but the list refuses it with one
    // message and keeps its single row.
    addThroughDialog();
    EXPECT_EQ(frame.lv->topLevelItemCount(), 1);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains("already assigned"));

    frame.resize(400, 200);
    vextest::saveSnapshot(&frame, QStringLiteral("ProgSigFrame"));
}

TEST_F(ProgSigFrameViewTest, ASignatureOfZeroKeepsOkDisabled)
{
    choosers.deviceSignature = 0;
    // Starts as true so that the check below fails if the dialog never opens.
    bool okEnabled = true;
    vextest::whenModalOpens([&](QWidget *) {
        TfEditSig *dialog = TfEditSig::Current();
        dialog->sbtnSelectFromCollection1->click();
        // The box is set to zero and the chooser then delivers zero as well. A project is already
        // chosen, so the signature alone keeps OK disabled.
        dialog->heSignature->SetIntValue(0);
        dialog->sbtnSig1->click();
        okEnabled = dialog->btnOK->isEnabled();
        vextest::saveSnapshot(dialog, QStringLiteral("EditSig"));
        dialog->btnCancel->click();
    });
    frame.actAddExecute();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(frame.lv->topLevelItemCount(), 0);
}

TEST_F(ProgSigFrameViewTest, DisablingTheFrameDisablesEveryAction)
{
    frame.SetSignatures(QStringLiteral("0x1E9502=ONE"));
    // Edit needs a current row. Selecting one first makes sure that it is the frame, and not a
    // missing selection, that disables the action below.
    frame.lv->setCurrentItem(frame.lv->topLevelItem(0));
    EXPECT_TRUE(frame.actEdit->isEnabled());
    frame.SetIsEnabled(false);
    for (QAction *action : {frame.actAdd, frame.actAuto, frame.actEdit, frame.actDelete})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    frame.SetIsEnabled(true);
    EXPECT_TRUE(frame.btnDelete->isEnabled());
}
