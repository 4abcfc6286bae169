#include "mainprogram/scriptbuilder/EditSig.h"

#include "Common/devices/Device.h"
#include "Common/devices/SelectDevice.h"
#include "components/widgets/DialogButtons.h"
#include "Common/forms/SelectProject.h"
#include "components/widgets/HexEdit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfEditSig *TfEditSig::s_current = nullptr;

bool TProjectChoiceChoosers::ChooseDeviceSignature(int programmerType, qint64 &signature)
{
    if (!m_library || !m_devices)
        return false;
    TDevice device;
    if (!m_devices->ChooseDevice(*m_library, QStringLiteral("Select Target Device Signature"), false, programmerType,
                                 -1, device))
        return false;
    signature = qint64(device.Signature1);
    return true;
}

bool TProjectChoiceChoosers::ChooseProject(const QString &collectionFile, quint8 projectKind, QString &project,
                                           qint64 &signature)
{
    QString folder;
    bool programmingMode = false;
    quint64 chosen = 0;
    QString name;
    if (!TfSelectProject::Display(QStringLiteral("Select a project"), collectionFile, name, folder, programmingMode,
                                  chosen, false, projectKind != 0))
        return false;
    project = name;
    signature = qint64(chosen);
    return true;
}

TfEditSig::TfEditSig(TSignatureChoosers &choosers, QWidget *parent)
    : QDialog(parent), m_choosers(choosers)
{
    setWindowTitle(QStringLiteral("Choose project for specific signature"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;

    heSignature = new THexEdit;
    heSignature->SetViewAsHex(true);
    heSignature->SetMinValue(-1);
    heSignature->SetMaxValue(72057594037927935LL);
    heSignature->SetIntValue(0);
    sbtnSig1 = new QToolButton;
    sbtnSig1->setText(QStringLiteral("..."));
    auto *labSignature = new QLabel(QStringLiteral("&Signature"));
    labSignature->setBuddy(heSignature);
    grid->addWidget(labSignature, 0, 0);
    grid->addWidget(heSignature, 0, 1);
    grid->addWidget(sbtnSig1, 0, 2);

    edAutoProgProj1 = new QLineEdit;
    edAutoProgProj1->setReadOnly(true);
    edAutoProgProj1->setMaxLength(32);
    edAutoProgProj1->setToolTip(QStringLiteral("Enter the name of project in Zeno Flash"));
    sbtnSelectFromCollection1 = new QToolButton;
    sbtnSelectFromCollection1->setText(QStringLiteral("..."));
    sbtnSelectFromCollection1->setToolTip(QStringLiteral("Select project from collection"));
    auto *labProject = new QLabel(QStringLiteral("&Project"));
    labProject->setBuddy(edAutoProgProj1);
    grid->addWidget(labProject, 1, 0);
    grid->addWidget(edAutoProgProj1, 1, 1);
    grid->addWidget(sbtnSelectFromCollection1, 1, 2);
    layout->addLayout(grid);

    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setEnabled(false);

    connect(heSignature, &THexEdit::OnValueChange, this, &TfEditSig::heSignatureChange);
    connect(edAutoProgProj1, &QLineEdit::textChanged, this, &TfEditSig::heSignatureChange);
    connect(sbtnSig1, &QToolButton::clicked, this, &TfEditSig::sbtnSig1Click);
    connect(sbtnSelectFromCollection1, &QToolButton::clicked, this, &TfEditSig::sbtnSelectFromCollection1Click);
}

bool TfEditSig::Display(TSignatureChoosers &choosers, const QString &caption, int programmerType,
                        const QString &collectionFile, qint64 &signature, QString &project, quint8 projectKind,
                        QWidget *parent)
{
    TfEditSig dialog(choosers, parent);
    dialog.setWindowTitle(caption);
    dialog.heSignature->SetIntValue(signature);
    dialog.edAutoProgProj1->setText(project);
    dialog.m_programmerType = programmerType;
    dialog.m_collectionFile = collectionFile;
    dialog.m_projectKind = projectKind;
    dialog.heSignatureChange();
    s_current = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    s_current = nullptr;
    if (accepted) {
        signature = dialog.heSignature->IntValue();
        project = dialog.edAutoProgProj1->text();
    }
    return accepted;
}

void TfEditSig::heSignatureChange()
{
    btnOK->setEnabled(heSignature->IntValue() != 0 && !edAutoProgProj1->text().isEmpty());
}

void TfEditSig::sbtnSig1Click()
{
    qint64 signature = 0;
    if (m_choosers.ChooseDeviceSignature(m_programmerType, signature)) {
        heSignature->SetIntValue(signature);
        heSignatureChange();
    }
}

void TfEditSig::sbtnSelectFromCollection1Click()
{
    if (!QFileInfo::exists(m_collectionFile))
        return;
    QString project;
    qint64 signature = 0;
    if (!m_choosers.ChooseProject(m_collectionFile, m_projectKind, project, signature))
        return;
    edAutoProgProj1->setText(project);
    heSignature->SetIntValue(signature);
    heSignatureChange();
}
