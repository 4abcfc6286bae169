/*
 * Builds the ELF page from boxes and buttons tied to the editor's entries, with commands that call
 * TZenoFrame members through Bind.Act. The path boxes stay outside the binder: pathBox lists them
 * in m_paths, and showPaths fills them on each refresh and each resize, because the shortened text
 * depends on the box's width. Showing the page runs EnableELFOptions before it refreshes.
 */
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
    // Turns a member function into an operation for Button. The captured reference is bound to the
    // TZenoFrame itself, so the closures stay valid after this constructor returns.
    const auto act = [&editor = Editor](void (TZenoFrame::*handler)()) {
        return [&editor, handler] { (editor.*handler)(); };
    };
    // A plain string picks the Button overload that follows no entry, so refreshing leaves this
    // button's shown and enabled state alone. The three below pass a control and follow its entry.
    btnBrowse = Button(QStringLiteral("btnBrowse"), QStringLiteral("&Browse..."), act(&TZenoFrame::btnBrowseClick));
    btnClear = Button(ectl::btnClear, QStringLiteral("Clear"), act(&TZenoFrame::btnClearClick));
    btnExtract = Button(ectl::btnExtract, QStringLiteral("&Extract"), act(&TZenoFrame::btnExtractClick));
    btnPreviewELF = Button(ectl::btnPreviewELF, QStringLiteral("&Preview..."), act(&TZenoFrame::btnPreviewELFClick));

    auto *file = new QGroupBox(QStringLiteral("Atmel ELF File"));
    auto *grid = new QGridLayout(file);
    grid->addWidget(new QLabel(QStringLiteral("ELF File:")), 0, 0);
    grid->addWidget(pathBox(ectl::edELFFile), 0, 1, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {btnBrowse, btnClear, btnExtract, btnPreviewELF})
        buttons->addWidget(button);
    grid->addLayout(buttons, 1, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Signature:")), 2, 0);
    grid->addWidget(Bind.Text(ectl::edELFSignature), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Device:")), 2, 2);
    grid->addWidget(Bind.Text(ectl::edELFDeviceCode), 2, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Programming Interface:")), 3, 2);
    grid->addWidget(Bind.Text(ectl::edELFProgInterface), 3, 3, 1, 2);
    // Check has already stored the tick when this handler runs, so the editor's method finds the
    // new state in the entry.
    grid->addWidget(
        Bind.Check(ectl::chELFRefreshOnBuild, [this](const QString &) { Editor.chELFRefreshOnBuildClick(); }), 3, 0,
        1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The split data files: path, size and checksum, and View.
    const auto dataPanel = [this](TEditorControl panel, TEditorControl path, TEditorControl size,
                                  TEditorControl crc, QPushButton *&view, const QString &viewName,
                                  void (TZenoFrame::*handler)()) {
        // The group follows the panel's entry, so hiding it hides the boxes and the View button
        // inside.
        QGroupBox *group = Group(panel);
        auto *layout = new QGridLayout(group);
        layout->addWidget(new QLabel(QStringLiteral("File:")), 0, 0);
        layout->addWidget(pathBox(path), 0, 1, 1, 4);
        layout->addWidget(new QLabel(QStringLiteral("Size:")), 1, 0);
        layout->addWidget(Bind.Text(size), 1, 1);
        layout->addWidget(new QLabel(QStringLiteral("Checksum:")), 1, 2);
        layout->addWidget(Bind.Text(crc), 1, 3);
        // view refers to the page's own member, so this assignment is what sets btnViewFlashFile
        // or btnViewEEPROMFile. The button has no entry of its own.
        view = Button(viewName, QStringLiteral("View"), [&editor = Editor, handler] { (editor.*handler)(); });
        layout->addWidget(view, 1, 4);
        layout->setColumnStretch(1, 1);
        layout->setColumnStretch(3, 1);
        return group;
    };
    QGroupBox *flash = dataPanel(ectl::panELFFlash, ectl::edELFFlashFile, ectl::edELFFlashSize, ectl::edELFFlashCRC,
                                 btnViewFlashFile, QStringLiteral("btnViewFlashFile"),
                                 &TZenoFrame::btnViewFlashFileClick);
    QGroupBox *eeprom = dataPanel(ectl::panELFEEPROM, ectl::edELFEEPROMFile, ectl::edELFEepromSize,
                                  ectl::edELFEepromCRC, btnViewEEPROMFile, QStringLiteral("btnViewEEPROMFile"),
                                  &TZenoFrame::btnViewEEPROMFileClick);
    const auto fusePanel = [this](TEditorControl panel, TEditorControl path, TEditorControl values) {
        QGroupBox *group = Group(panel);
        auto *layout = new QGridLayout(group);
        layout->addWidget(new QLabel(QStringLiteral("File:")), 0, 0);
        layout->addWidget(pathBox(path), 0, 1);
        layout->addWidget(new QLabel(QStringLiteral("Values:")), 1, 0);
        layout->addWidget(Bind.Text(values), 1, 1);
        return group;
    };
    QGroupBox *fuses = fusePanel(ectl::panELFFuses, ectl::edELFFuses, ectl::edELFFuseValues);
    QGroupBox *lock = fusePanel(ectl::panELFSecurity, ectl::edELFSecurity, ectl::edELFSecurityValues);
    // Added before Lay, whose closing refresh then fills the path boxes for the first time.
    Extras << [this] { showPaths(); };
    Lay({file, flash, eeprom, fuses, lock}, nullptr);
}

QLineEdit *TElfFilePage::pathBox(TEditorControl name)
{
    // The box is not bound, so its shown and enabled state follows no entry, and Bind.ControlOf,
    // and with it Row, would throw for it.
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMinimumWidth(240);
    m_paths.append({box, name});
    return box;
}

void TElfFilePage::showPaths()
{
    // Leading folders give way to "..." so that the file's name shows.
    for (const auto &[box, name] : std::as_const(m_paths)) {
        // The path is taken from the entry's Hint, not its Text. The tooltip keeps it whole, while
        // the box gets what fits: a contents width of 240 leaves 235 pixels for the text, and a
        // path that fits is shown uncut.
        const QString &path = Editor.S(name).Hint;
        box->setToolTip(path);
        box->setText(box->fontMetrics().elidedText(path, Qt::ElideLeft, box->contentsRect().width() - 5));
    }
}

void TElfFilePage::showEvent(QShowEvent *event)
{
    TBoundPage::showEvent(event);
    // Runs before the refresh so that whatever it changes in the entries is shown at once. Refresh
    // is called directly rather than through Act, so only this page is updated.
    Editor.EnableELFOptions();
    Refresh();
}

void TElfFilePage::resizeEvent(QResizeEvent *event)
{
    TBoundPage::resizeEvent(event);
    // A new width changes where the paths are cut; the entries are the same, so a full refresh is
    // not needed.
    showPaths();
}

void RegisterElfFilePage(TEditorPageRegistry &registry)
{
    registry.Register(ectl::tsELFFile, [](TZenoFrame &editor) {
        auto *page = new TElfFilePage(editor);
        // The page is made without a parent, so the caller has to place or delete it. The closure
        // holds a plain pointer and may be called only while the page exists; it calls the page's
        // Refresh, which runs the extras and so fills the paths, as Bind.Refresh alone would not.
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}
