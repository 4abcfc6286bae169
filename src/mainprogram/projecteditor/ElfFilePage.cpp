#include "mainprogram/projecteditor/ElfFilePage.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TElfFilePage::TElfFilePage(TZenoFrame &editor) : TBoundPage(editor)
{
    setObjectName(QStringLiteral("panELFFilePage"));
    const auto act = [&editor = Editor](void (TZenoFrame::*handler)()) {
        return [&editor, handler] { (editor.*handler)(); };
    };
    btnBrowse = Button("btnBrowse", QStringLiteral("&Browse..."), act(&TZenoFrame::btnBrowseClick));
    btnClear = Button("btnClear", QStringLiteral("Clear"), act(&TZenoFrame::btnClearClick));
    btnExtract = Button("btnExtract", QStringLiteral("&Extract"), act(&TZenoFrame::btnExtractClick));
    btnPreviewELF = Button("btnPreviewELF", QStringLiteral("&Preview..."), act(&TZenoFrame::btnPreviewELFClick));
    for (QPushButton *button : {btnClear, btnExtract, btnPreviewELF})
        Bind.Follow(button, button->objectName().toLatin1().constData());

    auto *file = new QGroupBox(QStringLiteral("Atmel ELF File"));
    auto *grid = new QGridLayout(file);
    grid->addWidget(new QLabel(QStringLiteral("ELF File:")), 0, 0);
    grid->addWidget(pathBox("edELFFile"), 0, 1, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {btnBrowse, btnClear, btnExtract, btnPreviewELF})
        buttons->addWidget(button);
    grid->addLayout(buttons, 1, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Signature:")), 2, 0);
    grid->addWidget(Bind.Text("edELFSignature"), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Device:")), 2, 2);
    grid->addWidget(Bind.Text("edELFDeviceCode"), 2, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Programming Interface:")), 3, 2);
    grid->addWidget(Bind.Text("edELFProgInterface"), 3, 3, 1, 2);
    grid->addWidget(Bind.Check("chELFRefreshOnBuild", QStringLiteral("Extract files every build"),
                               [this](const QString &) { Editor.chELFRefreshOnBuildClick(); }),
                    3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The split data files: path, size and checksum, and View.
    const auto dataPanel = [this](const char *panel, const QString &caption, const char *path, const char *size,
                                  const char *crc, QPushButton *&view, const char *viewName,
                                  void (TZenoFrame::*handler)()) {
        QGroupBox *group = Group(panel, caption);
        auto *layout = new QGridLayout(group);
        layout->addWidget(new QLabel(QStringLiteral("File:")), 0, 0);
        layout->addWidget(pathBox(path), 0, 1, 1, 4);
        layout->addWidget(new QLabel(QStringLiteral("Size:")), 1, 0);
        layout->addWidget(Bind.Text(size), 1, 1);
        layout->addWidget(new QLabel(QStringLiteral("Checksum:")), 1, 2);
        layout->addWidget(Bind.Text(crc), 1, 3);
        view = Button(viewName, QStringLiteral("View"), [&editor = Editor, handler] { (editor.*handler)(); });
        layout->addWidget(view, 1, 4);
        layout->setColumnStretch(1, 1);
        layout->setColumnStretch(3, 1);
        return group;
    };
    QGroupBox *flash = dataPanel("panELFFlash", QStringLiteral("Flash File"), "edELFFlashFile", "edELFFlashSize",
                                 "edELFFlashCRC", btnViewFlashFile, "btnViewFlashFile",
                                 &TZenoFrame::btnViewFlashFileClick);
    QGroupBox *eeprom = dataPanel("panELFEEPROM", QStringLiteral("EEPROM File"), "edELFEEPROMFile",
                                  "edELFEepromSize", "edELFEepromCRC", btnViewEEPROMFile, "btnViewEEPROMFile",
                                  &TZenoFrame::btnViewEEPROMFileClick);
    const auto fusePanel = [this](const char *panel, const QString &caption, const char *path, const char *values) {
        QGroupBox *group = Group(panel, caption);
        auto *layout = new QGridLayout(group);
        layout->addWidget(new QLabel(QStringLiteral("File:")), 0, 0);
        layout->addWidget(pathBox(path), 0, 1);
        layout->addWidget(new QLabel(QStringLiteral("Values:")), 1, 0);
        layout->addWidget(Bind.Text(values), 1, 1);
        return group;
    };
    QGroupBox *fuses = fusePanel("panELFFuses", QStringLiteral("Fuses"), "edELFFuses", "edELFFuseValues");
    QGroupBox *lock = fusePanel("panELFSecurity", QStringLiteral("Security (Lock Bits)"), "edELFSecurity",
                                "edELFSecurityValues");
    Extras << [this] { showPaths(); };
    Lay({file, flash, eeprom, fuses, lock}, nullptr);
}

QLineEdit *TElfFilePage::pathBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setMinimumWidth(240);
    m_paths << box;
    return box;
}

void TElfFilePage::showPaths()
{
    // Leading folders give way to "..." so that the file's name shows.
    for (QLineEdit *box : std::as_const(m_paths)) {
        const QString &path = Editor.S(box->objectName()).Hint;
        box->setToolTip(path);
        box->setText(box->fontMetrics().elidedText(path, Qt::ElideLeft, box->contentsRect().width() - 5));
    }
}

void TElfFilePage::showEvent(QShowEvent *event)
{
    TBoundPage::showEvent(event);
    Editor.EnableELFOptions();
    Refresh();
}

void TElfFilePage::resizeEvent(QResizeEvent *event)
{
    TBoundPage::resizeEvent(event);
    showPaths();
}

void RegisterElfFilePage(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsELFFile"), [](TZenoFrame &editor) {
        auto *page = new TElfFilePage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}
