#pragma once
// The "Atmel ELF File" page: the ELF file the project takes its flash,
// EEPROM, fuse and lock data from, its signature, the split files with
// their sizes and checksums, and the commands Browse, Clear, Extract,
// Preview and View.

#include "mainprogram/projecteditor/EditorPageBinder.h"

#include <utility>

class QLineEdit;
class TEditorPageRegistry;

class TElfFilePage : public TBoundPage
{
    Q_OBJECT

public:
    explicit TElfFilePage(TZenoFrame &editor);

    QPushButton *btnBrowse = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnExtract = nullptr;
    QPushButton *btnPreviewELF = nullptr;
    QPushButton *btnViewFlashFile = nullptr;
    QPushButton *btnViewEEPROMFile = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A box showing the full path of its entry's hint, shortened to its width.
    QLineEdit *pathBox(TEditorControl name);
    void showPaths();
    QList<std::pair<QLineEdit *, TEditorControl>> m_paths;
};

void RegisterElfFilePage(TEditorPageRegistry &registry);
