#include "mainprogram/settings/PrinterPage.h"

#include "Common/forms/FileDialog.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/ElidedText.h"
#include "mainprogram/core/Setup.h"
#include "mainprogram/settings/PageControls.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace setuppages;

namespace {

const QString kInstructions = QStringLiteral(
    "The first problem is to setup an LPT1 port.  This can be done in several ways:\n"
    "1.  Install a parallel port card and connect directly to the printer\n"
    "2.  Connect to printer with USB, share the printer, then create a permanent redirect LPT1 to the shared printer\n"
    "\n"
    "e.g from command prompt:\n"
    "net use LPT1 \\\\COMPUTER\\ZEBRA /yes\n"
    "\n"
    "3.  Create a Loopback Adapter\n"
    "\n"
    "Once you have created the LPT1 redirect, test the printer from a command prompt by copying a test file to LPT1\n"
    "The text file contains a serials of specific Zebra printer commands, e.g:\n"
    "\n"
    "N\nq200\nQ120,24\nS2\nD12\nb65,0,D,\"1234567890123456\"\nA24,80,0,1,1,1,N,\"1234567890123456\"\nP1");


} // namespace

TPrinterPage::TPrinterPage(TVextron &state, TSetup &values, QWidget *owner)
    : QWidget(owner), coParallelPort(named(new QComboBox(this), "coParallelPort")),
      rePrinterSetup(named(new QTextBrowser(this), "rePrinterSetup")),
      edLabelTemplate(named(new QLineEdit(this), "edLabelTemplate")),
      btnBrowseTemplate(named(new QPushButton(QStringLiteral("&Browse..."), this), "btnBrowseTemplate")),
      edSerialField(named(new QLineEdit(this), "edSerialField")),
      btnPrint(named(new QPushButton(QStringLiteral("Print Now"), this), "btnPrint")), m_state(state), m_values(values)
{
    setObjectName(QStringLiteral("tsPrinter"));
    coParallelPort->addItems(TSetup::ParallelPorts());
    rePrinterSetup->setPlainText(kInstructions);
    edLabelTemplate->setReadOnly(true);
    edLabelTemplate->setEnabled(false);

    auto *group = new QGroupBox(QStringLiteral("Zebra Barcode Printer"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Parallel Port"), coParallelPort);
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(edLabelTemplate, 1);
    templateRow->addWidget(btnBrowseTemplate);
    form->addRow(QStringLiteral("Label Template:"), templateRow);
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(edSerialField, 1);
    printRow->addWidget(btnPrint);
    form->addRow(QStringLiteral("Replace macro %SERIAL% with"), printRow);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addLayout(form);
    inGroup->addWidget(rePrinterSetup, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);

    connect(coParallelPort, &QComboBox::currentTextChanged, this,
            [this](const QString &port) { m_values.ParallelPortChange(m_state, port); });
    connect(edSerialField, &QLineEdit::textChanged, this, [this](const QString &text) { m_values.SerialField = text; });
    connect(btnBrowseTemplate, &QPushButton::clicked, this, &TPrinterPage::btnBrowseTemplateClick);
    connect(btnPrint, &QPushButton::clicked, this, &TPrinterPage::btnPrintClick);
}

void TPrinterPage::Load()
{
    const QSignalBlocker block(coParallelPort);
    coParallelPort->setCurrentText(m_values.ParallelPort);
    rePrinterSetup->moveCursor(QTextCursor::Start);
    showTemplate();
}

void TPrinterPage::showTemplate()
{
    SetElidedText(edLabelTemplate, m_values.LabelTemplate);
    btnPrint->setEnabled(QFileInfo(m_values.LabelTemplate).isFile());
}

void TPrinterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showTemplate();
}

void TPrinterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showTemplate(); // the layout has given the field its width by now
}

void TPrinterPage::btnBrowseTemplateClick()
{
    const QString file = TFileDialog::OpenFileName(this, QStringLiteral("Select a Zebra Printer Template Text file"),
                                                   QFileInfo(m_values.LabelTemplate).absolutePath(),
                                                   QStringLiteral("Text Files (*.TXT *.txt)"));
    if (file.isEmpty())
        return;
    m_values.TemplateChange(m_state, file);
    showTemplate();
}

void TPrinterPage::btnPrintClick()
{
    QString text;
    const bool sent = m_values.PrintTestLabel(m_state, text);
    QorMessageDlg(text, sent ? mtInformation : mtError, {mbOK});
}
