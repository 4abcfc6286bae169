#pragma once
// The "Preview ELF File" window: the header, section headers, segment
// headers, symbol tables and notes of one ELF file, a hex preview of the
// section chosen and its export as Intel HEX or binary.

#include "Common/files/ELFLoader.h"
#include "mainprogram/VxMDIBase.h"

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class TFuseFileChooser;
class THexEditor;

class TfrmELFLoader : public TfVxMDI {
    Q_OBJECT
public:
    // Shows fileName at once. The export asks saveDialog for the file; the
    // window's own dialog when none is given.
    TfrmELFLoader(QMdiArea *area, const QString &fileName, TFuseFileChooser *saveDialog = nullptr);
    ~TfrmELFLoader() override;

    void PreviewFile(const QString &fileName);
    void lvSectionHeadersSelectItem();
    void Preview(int row);
    void hePreviewSelectCell(qint64 position);
    void miExportClick();

    QGroupBox *grPreview;
    QLineEdit *edELFFile;
    QTabWidget *pcMain;
    QTreeWidget *lvHeader;
    QTreeWidget *lvSectionHeaders;
    QLabel *Label1;
    QTabWidget *pcPreview;
    QWidget *tsPreview;
    QLabel *panPreview;
    THexEditor *hePreview;
    QStatusBar *sbPreview;
    // The status bar's four panels: size, checksum, position and a spare.
    QLabel *sbPanels[4];
    QTreeWidget *lvSegmentHeaders;
    QTreeWidget *lvSymbolTable;
    QTreeWidget *lvNoteSection;
    QMenu *pmSaveAs;
    QAction *miExport;
    // The size of the section the grid shows.
    quint64 hePreviewTag = 0;

private:
    QTreeWidget *addList(const QString &name, const QList<std::pair<QString, int>> &columns);
    void showPrompt(const QString &text);

    TELFLoader m_state;
    std::unique_ptr<TFuseFileChooser> m_ownDialog;
    TFuseFileChooser *m_saveDialog;
};
