/*
 * Ties a fixed-size window to a CUpdater in both directions. The updater's signals drive the
 * status text, the bar, the enabled state and the information window, while Load and
 * Information... first copy both list choices into the updater and then start the action there.
 * The constructor builds and connects the controls but leaves the type list empty; OnInitDialog
 * fills it and selects the updater's port and type, so it has to run once the updater holds them.
 */
#include "firmwareupdater/forms/UpdaterDlg.h"

#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/forms/AboutDlg.h"
#include "firmwareupdater/forms/ProgrammerInfoDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CUpdaterDlg::CUpdaterDlg(CUpdater &updater, QWidget *parent)
    : QDialog(parent)
    , m_updater(updater)
    , m_typeList(new QComboBox)
    , m_status(new QLabel)
    , m_progress(new QProgressBar)
    , m_portList(new QComboBox)
    , m_load(new QPushButton(QStringLiteral("Load")))
    , m_information(new QPushButton(QStringLiteral("Information...")))
    , m_about(new QPushButton(QStringLiteral("About...")))
    , m_exit(new QPushButton(QStringLiteral("Exit")))
{
    setWindowTitle(QStringLiteral("Vexflash"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    // The updater works with the row, not the port number: row 0 is COM 1 and row 3 is COM 4.
    for (int port = 1; port <= 4; ++port)
        m_portList->addItem(QStringLiteral("COM %1").arg(port));
    m_progress->setTextVisible(false);
    // This maximum holds until the updater sends progressRangeChanged, which replaces it.
    m_progress->setRange(0, 230);
    m_progress->setValue(0);
    m_status->setMinimumWidth(220);
    // Wide enough for the longest programmer type.
    m_typeList->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto *settings = new QGroupBox(QStringLiteral("Settings"));
    auto *choices = new QGridLayout(settings);
    choices->addWidget(new QLabel(QStringLiteral("Communication Port:")), 0, 0);
    choices->addWidget(m_portList, 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("Programmer Type:")), 1, 0);
    choices->addWidget(m_typeList, 1, 1);
    auto *status = new QGroupBox(QStringLiteral("Status"));
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->addWidget(m_status);
    statusLayout->addWidget(m_progress);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_load, m_information, m_about, m_exit})
        buttons->addWidget(button);
    buttons->addStretch();
    m_load->setDefault(true);

    auto *left = new QVBoxLayout;
    left->addWidget(settings);
    left->addWidget(status);
    auto *layout = new QHBoxLayout(this);
    // A dialog box of fixed size: the window manager offers no resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_load, &QPushButton::clicked, this, &CUpdaterDlg::OnOK);
    connect(m_information, &QPushButton::clicked, this, &CUpdaterDlg::OnInformation);
    connect(m_about, &QPushButton::clicked, this, &CUpdaterDlg::OnAbout);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // repaint() draws at once instead of queueing a paint event, so the text shows even while a
    // running action keeps the event loop from turning.
    connect(&m_updater, &CUpdater::statusChanged, this, [this](const QString &text) {
        m_status->setText(text);
        repaint();
    });
    connect(&m_updater, &CUpdater::progressChanged, this, [this](int position) {
        m_progress->setValue(position);
        repaint();
    });
    connect(&m_updater, &CUpdater::progressRangeChanged, this, [this](int maximum) { m_progress->setRange(0, maximum); });
    connect(&m_updater, &CUpdater::busyChanged, this, &CUpdaterDlg::setBusy);
    connect(&m_updater, &CUpdater::beep, this, [] { QApplication::beep(); });
    connect(&m_updater, &CUpdater::showInformation, this,
            [this](const QByteArray &record, const QString &version) { ShowProgrammerInfo(record, version, this); });
}

void CUpdaterDlg::OnInitDialog()
{
    m_portList->setCurrentIndex(m_updater.portIndex());
    FillTypeList();
    // A combo box selects its first row by itself when items are added to an empty list. Without
    // this reset, a type the list does not contain would show as that first row and be passed on
    // as the user's choice.
    m_typeList->setCurrentIndex(-1);
    for (int row = 0; row < m_typeList->count(); ++row)
        if (m_typeList->itemData(row).toInt() == m_updater.selectedType())
            m_typeList->setCurrentIndex(row);
}

void CUpdaterDlg::FillTypeList()
{
    // Cleared first, so a second call does not double the rows. Each row carries its type code as
    // item data, so lookups do not depend on the order of the table.
    m_typeList->clear();
    for (const ProgrammerType &type : kProgrammerTypes)
        m_typeList->addItem(QString::fromLatin1(type.name), type.code);
}

// With no row selected the item data is invalid and toInt() would give 0, which could pass for a
// type code; -1 keeps the two apart.
int CUpdaterDlg::GetSelectedType() const
{
    return m_typeList->currentIndex() < 0 ? -1 : m_typeList->currentData().toInt();
}

// Both actions call this first, since a change in the lists is not sent to the updater when it is
// made.
void CUpdaterDlg::takeChoices()
{
    m_updater.setPortIndex(m_portList->currentIndex());
    m_updater.setSelectedType(GetSelectedType());
}

void CUpdaterDlg::OnOK()
{
    takeChoices();
    m_updater.load();
}

void CUpdaterDlg::OnInformation()
{
    takeChoices();
    m_updater.information();
}

void CUpdaterDlg::OnAbout()
{
    CAboutDlg about(m_updater.container(), this);
    about.exec();
}

void CUpdaterDlg::setBusy(bool busy)
{
    // The element type is spelled out because combo boxes and buttons share no type that a plain
    // braced list could deduce.
    for (QWidget *control : std::initializer_list<QWidget *>{m_portList, m_typeList, m_load, m_information, m_about, m_exit})
        control->setEnabled(!busy);
}
