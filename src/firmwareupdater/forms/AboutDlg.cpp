#include "firmwareupdater/forms/AboutDlg.h"

#include "firmwareupdater/core/FirmwareContainer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

struct AboutLine {
    const char *label;
    int entry;
};

constexpr AboutLine kLines[] = {
    {"Update Brisko - AT -  AVR", 1},
    {"Update Brisko - AT -  8051", 0},
    {"Update Nimbo Series III", 2},
    {"Update Nimbo Series III(LV) ", 3},
    {"Update Nimbo Series IV", 2},
    {"Update Nimbo Series IV(LV)", 3},
    {"Update Kodo1 Handheld", 4},
    {"Update Parvin I", 5},
    {"Update Zeno3", 6},
    {"Update Ostrel5", 7},
    {"Update Zeno3 MK2", 8},
    {"Update Kodo3A", 9},
    {"Update Wendle", 10},
};

} // namespace

CAboutDlg::CAboutDlg(const CFirmwareContainer &container, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Vexflash"));
    m_texts << container.ContainerVersion();
    for (const AboutLine &line : kLines)
        m_texts << container.ImageVersion(line.entry);

    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    auto *title = new QHBoxLayout;
    title->addWidget(icon);
    title->addWidget(new QLabel(QStringLiteral("Vexflash Version")));
    title->addWidget(new QLabel(m_texts.first()));
    title->addStretch();

    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    auto *lines = new QFormLayout(frame);
    for (size_t i = 0; i < std::size(kLines); ++i)
        lines->addRow(QString::fromLatin1(kLines[i].label), new QLabel(m_texts[qsizetype(i) + 1]));

    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    // A dialog box of fixed size: the window manager offers no resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(title);
    layout->addWidget(frame);
    layout->addWidget(ok);
}
