#include "mainprogram/tools/About.h"

#include "Common/UtilsVCL.h"
#include "mainprogram/core/About.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

TfAbout *TfAbout::s_current = nullptr;

namespace {

constexpr int kColumnWidths[] = {120, 250, 250};

const QString kContact = QStringLiteral(
    "<p><b>Vextron Ltd</b><br>Unit 4, Riverside Works<br>Mill Lane<br>Cambridge CB1 2AB<br>United Kingdom</p>"
    "<p>E-mail: <a href=\"mailto:support@vextron.example\">support@vextron.example</a><br>"
    "Web: <a href=\"https://www.vextron.example/\">https://www.vextron.example/</a><br>"
    "Telephone: +44 1223 000000<br>Fax: +44 1223 000001</p>");

} // namespace

TfAbout::TfAbout(const QString &productName, Tdm *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("About.."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    labName = new QLabel(productName);
    labName->setObjectName(QStringLiteral("labName"));
    labName->setAlignment(Qt::AlignCenter);
    labName->setWordWrap(true);
    QFont big = labName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    labName->setFont(big);
    imVexdesk = new QLabel(QStringLiteral("VEXDESK"));
    imVexdesk->setObjectName(QStringLiteral("imVexdesk"));
    imVexdesk->setAlignment(Qt::AlignCenter);
    imVexdesk->setFont(big);
    const bool vexdesk = productName == QLatin1String("Vexdesk");
    labName->setVisible(!vexdesk);
    imVexdesk->setVisible(vexdesk);
    labVer = new QLabel(qelGetVersion(QCoreApplication::applicationFilePath()));
    labVer->setObjectName(QStringLiteral("labVer"));
    labVer->setAlignment(Qt::AlignRight);

    lvProducts = new QTreeWidget;
    lvProducts->setObjectName(QStringLiteral("lvProducts"));
    lvProducts->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Location")});
    lvProducts->setRootIsDecorated(false);
    lvProducts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProducts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProducts->header()->setSectionsClickable(false);
    lvProducts->setMinimumWidth(640);

    reContactUs = new QTextBrowser;
    reContactUs->setObjectName(QStringLiteral("reContactUs"));
    reContactUs->setOpenExternalLinks(true);
    reContactUs->setHtml(kContact);
    reContactUs->setMaximumHeight(150);

    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labName);
    layout->addWidget(imVexdesk);
    layout->addWidget(labVer);
    layout->addWidget(new QLabel(QStringLiteral("Installed products:")));
    layout->addWidget(lvProducts, 1);
    layout->addWidget(new QLabel(QStringLiteral("Contact us:")));
    layout->addWidget(reContactUs);
    layout->addLayout(buttons);
    GetInstalledProducts();
}

void TfAbout::GetInstalledProducts()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvProducts->clear();
    for (const TAboutRow &row : TAbout::ProgramRows(TAbout::SuitePrograms()) + TAbout::DatabaseRows(m_dm))
        new QTreeWidgetItem(lvProducts, {row.Name, row.Version, row.Location});
    // The columns keep their widths unless a text needs more.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        lvProducts->resizeColumnToContents(column);
        lvProducts->setColumnWidth(column, std::max(kColumnWidths[column], lvProducts->columnWidth(column)));
    }
    QApplication::restoreOverrideCursor();
}

void TfAbout::Display(const QString &productName, Tdm *dm, QWidget *parent)
{
    TfAbout about(productName, dm, parent);
    s_current = &about;
    about.exec();
    s_current = nullptr;
}

void RegisterAboutWindow()
{
    TToolWindows::Register(QStringLiteral("actAbout"), [](TMainWindowHost &host, QWidget *parent) {
        TfAbout::Display(QStringLiteral("Vextron Development Suite"), host.DataModule(), parent);
    });
}
