#include "mainprogram/settings/GlobalOptionsPage.h"

#include "Common/forms/FileDialog.h"
#include "Common/forms/SelectProject.h"
#include "Common/forms/ZenoInfoControls.h"
#include "mainprogram/core/Setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QSpinBox *delay(const char *name, int low)
{
    auto *box = named(new QSpinBox, QString::fromLatin1(name));
    box->setRange(low, 10000000);
    return box;
}

QLabel *shownPath(const QString &name)
{
    auto *label = named(new QLabel, name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(200);
    return label;
}

} // namespace

TGlobalOptionsPage::TGlobalOptionsPage(TVextron &state, TSetup &values, QWidget *owner)
    : QWidget(owner), coConnectMethod(named(new QComboBox, QStringLiteral("coConnectMethod"))),
      labWait(new QLabel(QStringLiteral("Wait for status to be:"))),
      coWaitStatus(named(new QComboBox, QStringLiteral("coWaitStatus"))),
      chFlush(named(new QCheckBox(QStringLiteral("Flush database first of any existing records with this value")),
                    QStringLiteral("chFlush"))),
      memConnectionNotes(named(new QPlainTextEdit, QStringLiteral("memConnectionNotes"))),
      memDisconnectionNotes(named(new QPlainTextEdit, QStringLiteral("memDisconnectionNotes"))),
      spJigDebounce(delay("spJigDebounce", 100)), spPrintDelay(delay("spPrintDelay", 0)),
      spDisconnectDelay(delay("spDisconnectDelay", 0)),
      edGlobalProjectCollection(shownPath(QStringLiteral("edGlobalProjectCollection"))),
      btnBrowse(named(new QPushButton(QStringLiteral("&Browse...")), QStringLiteral("btnBrowse"))), m_state(state),
      m_values(values)
{
    setObjectName(QStringLiteral("tsGlobalConnection"));
    AddConnectionTypes(coConnectMethod, false);
    coWaitStatus->setEditable(true);
    coWaitStatus->addItems({QStringLiteral("WAITING"), QStringLiteral("INPROGRESS")});

    auto *method = new QGroupBox(QStringLiteral("Global Connection"));
    auto *methodForm = new QGridLayout(method);
    methodForm->addWidget(coConnectMethod, 0, 0, 1, 2);
    methodForm->addWidget(labWait, 1, 0);
    methodForm->addWidget(coWaitStatus, 1, 1);
    methodForm->addWidget(chFlush, 2, 0, 1, 2);
    auto *notes = new QGridLayout;
    auto *connectLabel = new QLabel(QStringLiteral("&Connection Notes"));
    connectLabel->setBuddy(memConnectionNotes);
    auto *disconnectLabel = new QLabel(QStringLiteral("&Disconnection Notes"));
    disconnectLabel->setBuddy(memDisconnectionNotes);
    notes->addWidget(connectLabel, 0, 0);
    notes->addWidget(disconnectLabel, 0, 1);
    notes->addWidget(memConnectionNotes, 1, 0);
    notes->addWidget(memDisconnectionNotes, 1, 1);
    methodForm->addLayout(notes, 3, 0, 1, 2);

    auto *delays = new QGroupBox(QStringLiteral("Global Delays (ms)"));
    auto *delayForm = new QFormLayout(delays);
    delayForm->addRow(QStringLiteral("&Jig Switch debounce"), spJigDebounce);
    delayForm->addRow(QStringLiteral("Delay after label printing"), spPrintDelay);
    delayForm->addRow(QStringLiteral("Delay at Disconnect"), spDisconnectDelay);

    auto *collection = new QGroupBox(QStringLiteral("Global Project Collection"));
    auto *collectionGrid = new QGridLayout(collection);
    auto *fileLabel = new QLabel(QStringLiteral("&Filename"));
    fileLabel->setBuddy(btnBrowse);
    collectionGrid->addWidget(fileLabel, 0, 0);
    collectionGrid->addWidget(edGlobalProjectCollection, 0, 1);
    collectionGrid->addWidget(btnBrowse, 0, 2);
    for (int i = 0; i < 3; ++i) {
        edDefaultProject[size_t(i)] = shownPath(QStringLiteral("edDefaultProject%1").arg(i + 1));
        btnSelectDefaultProject[size_t(i)] =
            named(new QPushButton(QStringLiteral("&Select...")), QStringLiteral("btnSelectDefaultProject%1").arg(i + 1));
        collectionGrid->addWidget(new QLabel(QStringLiteral("Default Project %1").arg(i + 1)), i + 1, 0);
        collectionGrid->addWidget(edDefaultProject[size_t(i)], i + 1, 1);
        collectionGrid->addWidget(btnSelectDefaultProject[size_t(i)], i + 1, 2);
        connect(btnSelectDefaultProject[size_t(i)], &QPushButton::clicked, this,
                [this, i] { btnSelectDefaultProjectClick(i); });
    }
    collectionGrid->setColumnStretch(1, 1);

    auto *lower = new QHBoxLayout;
    lower->addWidget(delays);
    lower->addWidget(collection, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(method, 1);
    layout->addLayout(lower);

    using C = TSetup::TConnectControl;
    connect(coConnectMethod, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_values.ConnectMethod = index < 0 ? TSetup::kNoMethod : coConnectMethod->itemData(index).toInt();
        m_values.ConnectChange(m_state, C::Method);
        showWaitControls();
        showNotes();
    });
    connect(coWaitStatus, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        m_values.WaitStatus = text;
        m_values.ConnectChange(m_state, C::WaitStatus);
    });
    connect(chFlush, &QCheckBox::clicked, this, [this](bool on) {
        m_values.Flush = on;
        m_values.ConnectChange(m_state, C::Flush);
    });
    connect(memConnectionNotes, &QPlainTextEdit::textChanged, this, [this] {
        m_values.NotesChange(m_state, false, memConnectionNotes->toPlainText().split(u'\n'));
    });
    connect(memDisconnectionNotes, &QPlainTextEdit::textChanged, this, [this] {
        m_values.NotesChange(m_state, true, memDisconnectionNotes->toPlainText().split(u'\n'));
    });
    using D = TSetup::TDelay;
    for (auto [box, field, which] : {std::tuple{spJigDebounce, &TSetup::JigDebounce, D::JigDebounce},
                                     std::tuple{spPrintDelay, &TSetup::PrintDelay, D::PrintDelay},
                                     std::tuple{spDisconnectDelay, &TSetup::DisconnectDelay, D::DisconnectDelay}})
        connect(box, &QSpinBox::valueChanged, this, [this, field, which](int value) {
            m_values.*field = value;
            m_values.DelayChange(m_state, which);
        });
    connect(btnBrowse, &QPushButton::clicked, this, &TGlobalOptionsPage::btnBrowseClick);
    Load();
}

void TGlobalOptionsPage::Load()
{
    const QSignalBlocker blocks[] = {QSignalBlocker(coConnectMethod), QSignalBlocker(coWaitStatus),
                                     QSignalBlocker(chFlush), QSignalBlocker(spJigDebounce),
                                     QSignalBlocker(spPrintDelay), QSignalBlocker(spDisconnectDelay)};
    coConnectMethod->setCurrentIndex(SetConnectionMethodIndex(coConnectMethod, m_values.ConnectMethod));
    coWaitStatus->setCurrentText(m_values.WaitStatus);
    chFlush->setChecked(m_values.Flush);
    spJigDebounce->setValue(m_values.JigDebounce);
    spPrintDelay->setValue(m_values.PrintDelay);
    spDisconnectDelay->setValue(m_values.DisconnectDelay);
    edGlobalProjectCollection->setText(m_values.GlobalProjectCollection);
    for (size_t i = 0; i < edDefaultProject.size(); ++i)
        edDefaultProject[i]->setText(m_values.DefaultProjects[i]);
    showWaitControls();
    showNotes();
}

void TGlobalOptionsPage::showNotes()
{
    const QSignalBlocker blocks[] = {QSignalBlocker(memConnectionNotes), QSignalBlocker(memDisconnectionNotes)};
    memConnectionNotes->setPlainText(m_values.ConnectionNotes);
    memDisconnectionNotes->setPlainText(m_values.DisconnectionNotes);
}

void TGlobalOptionsPage::showWaitControls()
{
    const bool visible = TSetup::ShowsWaitStatus(m_values.ConnectMethod);
    labWait->setVisible(visible);
    coWaitStatus->setVisible(visible);
    chFlush->setVisible(visible);
}

void TGlobalOptionsPage::btnBrowseClick()
{
    const QString file = TFileDialog::OpenFileName(this, QStringLiteral("Select an Vextron Project Collection"),
                                                   QFileInfo(m_values.GlobalProjectCollection).absolutePath(),
                                                   QStringLiteral("Project Collections (*.ZNC *.znc)"));
    if (file.isEmpty())
        return;
    m_values.CollectionChange(m_state, file);
    edGlobalProjectCollection->setText(file);
}

void TGlobalOptionsPage::btnSelectDefaultProjectClick(int index)
{
    QString uniqueId;
    QString folder;
    bool programmingMode = false;
    quint64 signature = 0;
    if (!TfSelectProject::Display(QStringLiteral("Select a project"), m_values.GlobalProjectCollection, uniqueId,
                                  folder, programmingMode, signature, false, true))
        return;
    m_values.DefaultProjectChange(m_state, index, uniqueId);
    edDefaultProject[size_t(index)]->setText(m_values.DefaultProjects[size_t(index)]);
}
