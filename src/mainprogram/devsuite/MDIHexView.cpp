#include "mainprogram/devsuite/MDIHexView.h"

#include "Common/forms/GotoAddress.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEditor.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

TfHexView::TfHexView(QMdiArea *area, const QString &fileName)
    : TfVxMDI(area, fileName), sbFile(new QStatusBar(this)), heFile(new THexEditor(this))
{
    setObjectName(QStringLiteral("fHexView"));
    setWindowTitle(QStringLiteral("Untitled"));
    setAttribute(Qt::WA_DeleteOnClose);

    sbFile->setObjectName(QStringLiteral("sbFile"));
    sbFile->setSizeGripEnabled(false);
    const QString designed[4] = {QStringLiteral("Size"), QStringLiteral("Checksum"), QStringLiteral("Pos"), {}};
    for (int i = 0; i < 4; ++i) {
        sbPanels[i] = new QLabel(designed[i], sbFile);
        sbFile->addWidget(sbPanels[i], i == 3 ? 1 : 0);
    }
    heFile->setObjectName(QStringLiteral("heFile"));
    actGotoAddress = TfGotoAddress::AddGotoAction(*heFile, QStringLiteral("Goto Address..."),
                                                  [this] { return qint64(m_state.Bytes.size()); });
    connect(heFile, &THexEditor::OnSelectCell, this, &TfHexView::heFileSelectCell);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heFile, 1);
    layout->addWidget(sbFile);
    PlaceInArea(QSize(std::max(720, heFile->sizeHint().width()), 480));
    // Its own sub-window becoming active, not a box of another window giving
    // the main window its activation back.
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            if (window && window == parentWidget())
                FormActivate();
        });
    if (!fileName.isEmpty())
        OpenFile(fileName);
}

bool TfHexView::OpenFile(const QString &fileName)
{
    QString error;
    if (!m_state.OpenFile(fileName, error)) {
        sbPanels[3]->setText(error);
        return false;
    }
    FileName = fileName;
    setWindowTitle(fileName);
    heFile->LoadFromBuffer(m_state.Bytes);
    heFile->SetDisplayOffsetValue(m_state.DisplayOffset);
    sbPanels[0]->setText(m_state.SizeText());
    sbPanels[1]->setText(m_state.ChecksumText());
    sbPanels[3]->clear();
    return true;
}

void TfHexView::FormActivate()
{
    if (m_asking || !m_state.FileChanged())
        return;
    m_asking = true;
    const bool reload = AskReloadChangedFile(FileName);
    m_asking = false;
    if (reload)
        OpenFile(FileName);
}

void TfHexView::heFileSelectCell(qint64 position)
{
    sbPanels[2]->setText(THexView::PositionText(position));
}

TfVxMDI *CreateHexView(QMdiArea *area, const QString &fileName)
{
    return new TfHexView(area, fileName);
}

void RegisterHexViewWindows()
{
    TDocumentWindows::Register(DocumentKinds::DataFile, [](TMainWindowHost &, QMdiArea *area, const QString &fileName, bool) {
        return CreateHexView(area, fileName);
    });
}
