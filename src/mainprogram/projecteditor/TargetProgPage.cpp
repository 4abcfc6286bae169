#include "mainprogram/projecteditor/TargetProgPage.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void showCombo(QComboBox *combo, const TSettingEntry &entry)
{
    const QSignalBlocker blocker(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    if (shown != entry.Items) {
        combo->clear();
        combo->addItems(entry.Items);
    }
    combo->setCurrentIndex(entry.ItemIndex);
    combo->setVisible(entry.Shown);
    combo->setEnabled(entry.Enabled);
}

} // namespace

TTargetProgPage::TTargetProgPage(TZenoFrame &editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    cbTargetProgrammer = named(new QComboBox, "cbTargetProgrammer");
    cbTargetProgrammer->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnGetType = named(new QPushButton(QStringLiteral("&Get Info...")), "btnGetType");
    spMinFirmwareVersion = named(new QDoubleSpinBox, "spMinFirmwareVersion");
    spMinFirmwareVersion->setRange(1.0, 10.0);
    spMinFirmwareVersion->setSingleStep(0.01);
    spMinFirmwareVersion->setDecimals(2);
    labSpecialModule = named(new QLabel(QStringLiteral("Special &Module:")), "labSpecialModule");
    cbSpecialModule = named(new QComboBox, "cbSpecialModule");
    labSpecialModule->setBuddy(cbSpecialModule);
    chLockKeypad = named(new QCheckBox(QStringLiteral("Enable Programmer Keypad Lock")), "chLockKeypad");
    chSkipImageCheck = named(new QCheckBox(QStringLiteral("Skip Image Check")), "chSkipImageCheck");
    chBootLoader = named(new QCheckBox(QStringLiteral("Vextron Boot Loader Project")), "chBootLoader");
    cbProjectType = named(new QComboBox, "cbProjectType");
    memoProjectType = named(new QPlainTextEdit, "memoProjectType");
    memoProjectType->setReadOnly(true);

    auto *programmerRow = new QHBoxLayout;
    programmerRow->addWidget(cbTargetProgrammer, 1);
    programmerRow->addWidget(btnGetType);
    auto *programmer = named(new QGroupBox(QStringLiteral("Programmer")), "grProgrammer");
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

    auto *type = named(new QGroupBox(QStringLiteral("Project Type")), "grProjectType");
    auto *typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(cbProjectType);
    typeLayout->addWidget(memoProjectType, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(programmer, 1);
    layout->addWidget(type, 1);

    for (QComboBox *combo : {cbTargetProgrammer, cbProjectType, cbSpecialModule})
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            act([this, combo, index] {
                m_editor.S(combo->objectName()).Select(index);
                m_editor.cbProjectTypeChange(combo->objectName());
            });
        });
    connect(btnGetType, &QPushButton::clicked, this, [this] { act([this] { m_editor.btnGetTypeClick(); }); });
    connect(spMinFirmwareVersion, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        act([this, value] {
            m_editor.S(QStringLiteral("spMinFirmwareVersion")).SetValue(value);
            m_editor.spMinFirmwareVersionChange();
        });
    });
    for (QCheckBox *box : {chLockKeypad, chSkipImageCheck, chBootLoader})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
            act([this, box, checked] {
                m_editor.S(box->objectName()).Checked = checked;
                m_editor.edHeaderChange(box->objectName());
            });
        });
    Refresh();
}

void TTargetProgPage::act(const std::function<void()> &operation)
{
    if (m_refreshing)
        return;
    operation();
    // The editor's view shows what the change did to every page.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto *view = qobject_cast<TfZenoFrame *>(parent)) {
            view->Refresh();
            return;
        }
    Refresh();
}

void TTargetProgPage::Refresh()
{
    m_refreshing = true;
    showCombo(cbTargetProgrammer, m_editor.S(QStringLiteral("cbTargetProgrammer")));
    showCombo(cbProjectType, m_editor.S(QStringLiteral("cbProjectType")));
    showCombo(cbSpecialModule, m_editor.S(QStringLiteral("cbSpecialModule")));
    labSpecialModule->setVisible(m_editor.S(QStringLiteral("labSpecialModule")).Shown);
    {
        const QSignalBlocker blocker(spMinFirmwareVersion);
        spMinFirmwareVersion->setValue(m_editor.S(QStringLiteral("spMinFirmwareVersion")).Value);
    }
    for (QCheckBox *box : {chLockKeypad, chSkipImageCheck, chBootLoader}) {
        const TSettingEntry &entry = m_editor.S(box->objectName());
        box->setChecked(entry.Checked);
        box->setVisible(entry.Shown);
        box->setEnabled(entry.Enabled);
    }
    const QString explanation = m_editor.S(QStringLiteral("memoProjectType")).Text;
    if (memoProjectType->toPlainText() != explanation)
        memoProjectType->setPlainText(explanation);
    m_refreshing = false;
}

void RegisterTargetProgPage(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsTargetProg"), [](TZenoFrame &editor) {
        auto *page = new TTargetProgPage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}
