/*
 * Builds the page for the programmer and the project type, with its controls bound by name to the
 * editor state. The combo boxes report to cbProjectTypeChange and the check boxes to
 * edHeaderChange, both with the control's name, while the firmware spin box and the Get Info
 * button have operations of their own. Refresh copies the state back into the controls, including
 * the explanation text, which the binder does not handle.
 */
#include "mainprogram/projecteditor/TargetProgPage.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTargetProgPage::TTargetProgPage(TZenoFrame &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_bind(new TEditorPageBinder(editor, *this))
{
    // Three combo boxes share this handler, so the name it passes on is what tells the editor
    // which one changed.
    const auto typeChange = [this](const QString &name) { m_editor.cbProjectTypeChange(name); };
    const auto headerChange = [this](const QString &name) { m_editor.edHeaderChange(name); };
    cbTargetProgrammer = m_bind->Combo(ectl::cbTargetProgrammer, typeChange);
    cbTargetProgrammer->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnGetType = new QPushButton(QStringLiteral("&Get Info..."));
    btnGetType->setObjectName(QStringLiteral("btnGetType"));
    spMinFirmwareVersion = m_bind->Spin(ectl::spMinFirmwareVersion, 2,
                                        [this](const QString &) { m_editor.spMinFirmwareVersionChange(); });
    // The caption is read once here; after that the label is tied to its entry through Follow.
    labSpecialModule = new QLabel(m_editor.S(ectl::labSpecialModule).Caption);
    m_bind->Follow(labSpecialModule, ectl::labSpecialModule);
    cbSpecialModule = m_bind->Combo(ectl::cbSpecialModule, typeChange);
    labSpecialModule->setBuddy(cbSpecialModule);
    chLockKeypad = m_bind->Check(ectl::chLockKeypad, headerChange);
    chSkipImageCheck = m_bind->Check(ectl::chSkipImageCheck, headerChange);
    chBootLoader = m_bind->Check(ectl::chBootLoader, headerChange);
    cbProjectType = m_bind->Combo(ectl::cbProjectType, typeChange);
    memoProjectType = new QPlainTextEdit;
    memoProjectType->setObjectName(ectl::memoProjectType);
    memoProjectType->setReadOnly(true);

    auto *programmerRow = new QHBoxLayout;
    programmerRow->addWidget(cbTargetProgrammer, 1);
    programmerRow->addWidget(btnGetType);
    auto *programmer = new QGroupBox(QStringLiteral("Programmer"));
    programmer->setObjectName(QStringLiteral("grProgrammer"));
    auto *form = new QFormLayout(programmer);
    auto *programmerLabel = new QLabel(QStringLiteral("&Programmer:"));
    programmerLabel->setBuddy(cbTargetProgrammer);
    form->addRow(programmerLabel, programmerRow);
    auto *firmwareLabel = new QLabel(QStringLiteral("Mi&nimum Firmware Version:"));
    firmwareLabel->setBuddy(spMinFirmwareVersion);
    form->addRow(firmwareLabel, spMinFirmwareVersion);
    form->addRow(labSpecialModule, cbSpecialModule);
    form->addRow(chLockKeypad);
    form->addRow(chSkipImageCheck);
    form->addRow(chBootLoader);

    auto *type = new QGroupBox(QStringLiteral("Project Type"));
    type->setObjectName(QStringLiteral("grProjectType"));
    auto *typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(cbProjectType);
    typeLayout->addWidget(memoProjectType, 1);

    // One above the other: the programmers' names take the window's width.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(programmer);
    layout->addWidget(type, 1);

    connect(btnGetType, &QPushButton::clicked, this, [this] { m_bind->Act([this] { m_editor.btnGetTypeClick(); }); });
    // Fills the controls from the state, so it has to follow the creation of all of them,
    // memoProjectType included.
    Refresh();
}

TTargetProgPage::~TTargetProgPage()
{
    // Goes before the child widgets, which the base destructor deletes afterwards.
    delete m_bind;
}

void TTargetProgPage::Refresh()
{
    m_bind->Refresh();
    const QString explanation = m_editor.S(ectl::memoProjectType).Text;
    // Setting the text again would reset the scroll position and drop a selection, so an unchanged
    // explanation is left alone.
    if (memoProjectType->toPlainText() != explanation)
        memoProjectType->setPlainText(explanation);
}

void RegisterTargetProgPage(TEditorPageRegistry &registry)
{
    // Make sure the page is still alive when the returned closure runs: it keeps a plain pointer.
    registry.Register(ectl::tsTargetProg, [](TZenoFrame &editor) {
        auto *page = new TTargetProgPage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}
