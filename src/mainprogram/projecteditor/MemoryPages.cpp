/*
 * Builds the flash, EEPROM and user signature pages from one class, TMemoryPage, and a small CRC
 * page beside them. What differs between the three memories sits in constant TArea tables: the
 * entries to bind, the editor methods to call and the optional parts. A page passes user input to
 * the editor and redraws from the editor's state on Refresh. The pages also lend the editor two
 * dialogs, the buffer preview and the voltage selection, each installed only if the editor has
 * none yet. A page withdraws its own previewer when it is destroyed.
 */
#include "mainprogram/projecteditor/MemoryPages.h"

#include "Common/forms/BinaryPreview.h"
#include "Common/project/BufferPreviewer.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/ElidedText.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/SelectVoltage.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

// The loaders' preview is the buffer preview window, over the page.
class TWindowPreviewer : public TBufferPreviewer
{
public:
    explicit TWindowPreviewer(QWidget *owner) : m_owner(owner) {}
    void Display(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                 bool discardLeading, bool discardTrailing, bool showCancel, int checksumKind) override
    {
        // Forwards the call unchanged and adds the page as the last argument, so that the window
        // has an owner.
        TfBinaryPreview::Display(caption, fileName, buffer, fileType, discardLeading, discardTrailing, showCancel,
                                 checksumKind, m_owner);
    }

private:
    // Turns null by itself when the page is destroyed, so a dangling pointer is never passed on.
    QPointer<QWidget> m_owner;
};

// Runs an operation when the widget is clicked.
class TClickable : public QObject
{
public:
    // The widget becomes the parent, so the filter is deleted with it and the caller need not keep
    // the pointer. A QLabel has no clicked signal, which is why its events are watched instead.
    TClickable(QWidget *widget, std::function<void()> clicked) : QObject(widget), m_clicked(std::move(clicked))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reacts to the release of any mouse button and then lets the event go on to the widget.
        // The callback runs first, so it must not delete the widget, which owns this filter.
        if (event->type() == QEvent::MouseButtonRelease)
            m_clicked();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};

// The controls and handlers of one memory page.
struct TArea
{
    const char *Page;                         // object names: "Flash", "Eeprom", "UserSig"
    const char *FileTab;                      // the file tab's caption; none: the editor's
    std::array<TEditorControl, 4> Operations; // None, Program/Verify, Verify Only, Program only
    TEditorControl BlankCheck, EraseEntire, EntirePanel, EraseFrom, EraseTo;
    // Empty when no entry stands for the group; fileGroup then makes a plain box titled "File".
    std::optional<TEditorControl> FileGroup;
    TEditorControl Select, View;
    std::array<TEditorControl, 7> Facts;      // as kFactCaptions
    TEditorControl OffsetLabel, Offset;
    std::array<TEditorControl, 2> Ranges;     // Auto Range, Custom
    TEditorControl DiscardLeading, DiscardTrailing, AutoRange, From, To, Count;
    TEditorControl Timings, MaxWriteTime, PrePollDelay, ExtraDelay, Polling, PollingMethod;
    std::optional<TEditorControl> SetDefault; // the timings' Set Default
    // Pointers to editor methods let one page class serve all three memories. Click goes with the
    // check boxes and choices, Change with the hex and spin boxes.
    void (TZenoFrame::*Click)(const QString &);
    void (TZenoFrame::*Change)(const QString &);
};

// Read with the same index as TArea::Facts, whose size of seven bounds the loop. A fact added or
// moved in one must be added or moved in the other, or captions and values no longer match.
const char *const kFactCaptions[] = {"Status:", "File:", "Type:", "Bytes:", "Lowest:", "Highest:", "Checksum:"};
// Position of "File:" in the captions and of its entry in Facts, such as stFlashFile. It must move
// with them, because fileGroup treats this one row differently.
constexpr int kFileFact = 1;

using namespace ectl;

// The fields must stay in the order in which TArea declares them, as C++ requires of designated
// initializers. The flash-only parts of the page depend on the address of this object, not on a
// field in it.
const TArea kFlash = {
    .Page = "Flash",
    .FileTab = "Flash File",
    .Operations = {radFlashNone, radFlashProgram, radFlashVerify, radFlashProgramOnly},
    .BlankCheck = chBlankCheckFlash,
    .EraseEntire = chEraseEntireFlash,
    .EntirePanel = panFlashEntireDevice,
    .EraseFrom = heEraseFlashFrom,
    .EraseTo = heEraseFlashTo,
    .FileGroup = grFlashBuffer,
    .Select = sbtnSelectFlash,
    .View = sbtnViewFlash,
    .Facts = {stFlashStatus, stFlashFile, stFlashFileType, stFlashSize, stFlashMinAdd, stFlashMaxAdd, stFlashCRC},
    .OffsetLabel = labFlashOffset,
    .Offset = heFlashOffset,
    .Ranges = {radEntireFlash, radCustomFlash},
    .DiscardLeading = chFlashDiscardLeadingFF,
    .DiscardTrailing = chFlashDiscardTrailingFF,
    .AutoRange = panFlashAutoRange,
    .From = heFlashFrom,
    .To = heFlashTo,
    .Count = heFlashCount,
    .Timings = tsFlashTimings,
    .MaxWriteTime = spMaxFlashWriteTime,
    .PrePollDelay = spPreFlashPollDelay,
    .ExtraDelay = spExtraFlashDelay,
    .Polling = chFlashPolling,
    .PollingMethod = cbPollingMethod3,
    .SetDefault = btnFlashDefault,
    .Click = &TZenoFrame::chFlashClick,
    .Change = &TZenoFrame::FlashChange,
};
// FileTab is null here, so the tab's caption is read from the tsEepromFile entry on refresh
// instead of being fixed.
const TArea kEeprom = {
    .Page = "Eeprom",
    .FileTab = nullptr,
    .Operations = {radEepromNone, radEepromProgram, radEepromVerify, radEepromProgramOnly},
    .BlankCheck = chBlankCheckEeprom,
    .EraseEntire = chEraseEntireEeprom,
    .EntirePanel = panEepromEntiredevice,
    .EraseFrom = heEraseEepromFrom,
    .EraseTo = heEraseEepromTo,
    .FileGroup = grEepromEntries,
    .Select = sbtnSelectEEPROM,
    .View = sbtnViewEEPROM,
    .Facts = {stEepromStatus, stEepromFile, stEepromFileType, stEepromSize, stEepromMinAdd, stEepromMaxAdd,
              stEepromCRC},
    .OffsetLabel = labEepromOffset,
    .Offset = heEepromOffset,
    .Ranges = {radEntireEeprom, radCustomEeprom},
    .DiscardLeading = chEepromDiscardLeadingFF,
    .DiscardTrailing = chEepromDiscardTrailingFF,
    .AutoRange = panEepromAutoRange,
    .From = heEepromFrom,
    .To = heEepromTo,
    .Count = heEepromCount,
    .Timings = tsEepromTimings,
    .MaxWriteTime = spMaxEepromWriteTime,
    .PrePollDelay = spPreEepromPollDelay,
    .ExtraDelay = spExtraEepromDelay,
    .Polling = chEepromPolling,
    .PollingMethod = cbPollingMethod2,
    .SetDefault = btnEepromDefault,
    .Click = &TZenoFrame::chEepromClick,
    .Change = &TZenoFrame::EepromChange,
};
// With neither FileGroup nor SetDefault, this page gets a plain file box and a Timings tab without
// a Set Default button.
const TArea kUserSig = {
    .Page = "UserSig",
    .FileTab = "User Signature File",
    .Operations = {radUserSigNone, radUserSigProgram, radUserSigVerify, radUserSigProgramOnly},
    .BlankCheck = chBlankCheckUserSig,
    .EraseEntire = chEraseEntireUserSig,
    .EntirePanel = panUserSigEntireDevice,
    .EraseFrom = heEraseUserSigFrom,
    .EraseTo = heEraseUserSigTo,
    .FileGroup = std::nullopt,
    .Select = sbtnSelectUserSig,
    .View = sbtnViewUserSig,
    .Facts = {stUserSigStatus, stUserSigFile, stUserSigFileType, stUserSigSize, stUserSigMinAdd, stUserSigMaxAdd,
              stUserSigCRC},
    .OffsetLabel = labUserSigOffset,
    .Offset = heUserSigOffset,
    .Ranges = {radEntireUserSig, radCustomUserSig},
    .DiscardLeading = chUserSigDiscardLeadingFF,
    .DiscardTrailing = chUserSigDiscardTrailingFF,
    .AutoRange = panUserSigAutoRange,
    .From = heUserSigFrom,
    .To = heUserSigTo,
    .Count = heUserSigCount,
    .Timings = tsUserSigTimings,
    .MaxWriteTime = spMaxUserSigWriteTime,
    .PrePollDelay = spPreUserSigPollDelay,
    .ExtraDelay = spExtraUserSigDelay,
    .Polling = chUserSigPolling,
    .PollingMethod = cbPollingMethod4,
    .SetDefault = std::nullopt,
    .Click = &TZenoFrame::chUserSigClick,
    .Change = &TZenoFrame::UserSigChange,
};

// Both arrays are indexed by channel, 0 to 2. The loop in txPowerGroup takes its bound from
// kNormalPower alone, so they must keep the same length.
constexpr std::array kNormalPower{heNormalPower0, heNormalPower1, heNormalPower2};
constexpr std::array kLowPower{heLowlPower0, heLowlPower1, heLowlPower2};

class TMemoryPage : public TBoundPage
{
public:
    TMemoryPage(TZenoFrame &editor, const TArea &area) : TBoundPage(editor), m_area(area), m_previewer(this)
    {
        // The editor holds one previewer at a time. If the flash page is built first, its
        // previewer is installed, and the EEPROM page finds the pointer set and leaves it alone.
        if (!Editor.FPreviewer)
            Editor.FPreviewer = &m_previewer;
        // The flash table gives "panFlashPage" here and "pcFlash" for the tabs below.
        setObjectName(QLatin1String("pan") + QLatin1String(area.Page) + QLatin1String("Page"));
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QLatin1String("pc") + QLatin1String(area.Page));
        // The file tab must be added first, since the callback below renames index 0. For the
        // EEPROM table the caption is empty until that callback has run.
        tabs->addTab(filePage(), QLatin1String(area.FileTab ? area.FileTab : ""));
        QWidget *timings = timingsPage();
        tabs->addTab(timings, QStringLiteral("Timings"));
        // The Timings tab is disabled rather than removed, so the tab positions do not change.
        Extras << [this, tabs, timings] {
            tabs->setTabEnabled(tabs->indexOf(timings), Editor.S(m_area.Timings).Enabled);
            // The EEPROM file tab is the NVR file's on a radio device.
            if (m_area.FileTab == nullptr)
                tabs->setTabText(0, Editor.S(ectl::tsEepromFile).Caption);
        };
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tabs);
        // Comes last, when the controls and the Extras callbacks exist, so that the page starts
        // out with the editor's values.
        Refresh();
    }

    ~TMemoryPage() override
    {
        // EditorAlive is tested first because the editor may be gone before the page, and
        // FPreviewer must not be read then. The comparison keeps a page from clearing a previewer
        // that another page installed.
        if (EditorAlive() && Editor.FPreviewer == &m_previewer)
            Editor.FPreviewer = nullptr;
    }

private:
    TEditorPageBinder::THandler click()
    {
        // Copies the method pointer and refers to the editor, not to this page. On the flash page
        // the call amounts to editor.chFlashClick(sender).
        return [&editor = Editor, handler = m_area.Click](const QString &sender) { (editor.*handler)(sender); };
    }
    TEditorPageBinder::THandler change()
    {
        // The counterpart for typed values; on the EEPROM page the call becomes
        // editor.EepromChange(sender).
        return [&editor = Editor, handler = m_area.Change](const QString &sender) { (editor.*handler)(sender); };
    }

    QWidget *filePage()
    {
        auto *page = new QWidget;
        auto *operation = new QGroupBox(QStringLiteral("Operation"));
        auto *operationLayout = new QVBoxLayout(operation);
        // The complete array goes with each button, so that the four count as one choice.
        for (const TEditorControl choice : m_area.Operations)
            operationLayout->addWidget(Bind.Choice(choice, m_area.Operations, click()));

        auto *blank = new QGroupBox(QStringLiteral("Blank Check"));
        auto *blankLayout = new QGridLayout(blank);
        blankLayout->addWidget(Bind.Check(m_area.BlankCheck, click()), 0, 0);
        blankLayout->addWidget(Bind.Check(m_area.EraseEntire, click()), 0, 1);
        auto *eraseRange = new QWidget;
        // One entry governs the whole panel, so From and To come and go together with their
        // captions, while each box is still bound to its own entry.
        Bind.Follow(eraseRange, m_area.EntirePanel);
        auto *eraseForm = new QFormLayout(eraseRange);
        eraseForm->setContentsMargins(0, 0, 0, 0);
        Row(eraseForm, QStringLiteral("From:"), Bind.Hex(m_area.EraseFrom, change()));
        Row(eraseForm, QStringLiteral("To:"), Bind.Hex(m_area.EraseTo, change()));
        blankLayout->addWidget(eraseRange, 1, 0, 1, 2);

        auto *left = new QVBoxLayout;
        left->addWidget(operation);
        left->addWidget(blank);
        // Compares addresses, not contents: only the kFlash object itself brings in the overlay
        // and power controls, and a copy of the table would lose them.
        if (&m_area == &kFlash) {
            left->addWidget(Bind.Check(ectl::chOverlayPowerSettings, click()));
            left->addWidget(txPowerGroup());
        }
        left->addStretch();

        auto *right = new QVBoxLayout;
        right->addWidget(fileGroup());
        if (&m_area == &kEeprom) {
            right->addWidget(Label(ectl::labNVRPreview));
            auto *list = new QTreeWidget;
            list->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
            list->setRootIsDecorated(false);
            Bind.Follow(list, ectl::lvNVRPreview);
            // Rebuilt from the editor's list on each refresh. Without clear the new rows would
            // pile up below the old ones; clear also deletes the old items, which the tree owns.
            Extras << [this, list] {
                list->clear();
                for (const auto &[parameter, value] : Editor.lvNVRPreview)
                    list->addTopLevelItem(new QTreeWidgetItem({parameter, value}));
            };
            right->addWidget(list, 1);
        }
        right->addStretch();

        auto *columns = new QHBoxLayout(page);
        // The columns share the width 2 to 3: of 1000 pixels about 400 go to the operations and
        // 600 to the file, unless minimum widths demand otherwise.
        columns->addLayout(left, 2);
        columns->addLayout(right, 3);
        return page;
    }

    QGroupBox *fileGroup()
    {
        QGroupBox *group = m_area.FileGroup ? Group(*m_area.FileGroup) : new QGroupBox(QStringLiteral("File"));
        auto *grid = new QGridLayout(group);
        auto *buttons = new QHBoxLayout;
        // sbtnSelectFileClick is one method for all three memories; the entry passed to it says
        // which file is meant. The View button works the same way.
        buttons->addWidget(Button(m_area.Select, QStringLiteral("&Browse..."),
                                  [this] { Editor.sbtnSelectFileClick(m_area.Select); }));
        buttons->addWidget(Button(m_area.View, QStringLiteral("Vie&w..."),
                                  [this] { Editor.sbtnViewFileClick(m_area.View); }));
        buttons->addStretch();
        grid->addLayout(buttons, 0, 0, 1, 4);
        // Rows are counted on from here. With the buttons in row 0, the seven facts take rows 1 to
        // 7, the offset row 8, the range choice row 9, the discard boxes rows 10 and 11, and the
        // write range row 12.
        int row = 1;
        for (int fact = 0; fact < int(m_area.Facts.size()); ++fact) {
            const TEditorControl entry = ControlAt(m_area.Facts, fact);
            QLineEdit *text = nullptr;
            if (fact == kFileFact) {
                // A long path is shortened to the box, the whole of it in the hint.
                text = new QLineEdit;
                text->setReadOnly(true);
                // Follow is used instead of Bind.Text because the callback below sets the text
                // itself, in its shortened form.
                Bind.Follow(text, entry);
                Extras << [this, text, entry] { SetElidedText(text, Editor.S(entry).Text); };
            } else {
                text = Bind.Text(entry);
                // The tooltip carries the entry's own hint here, whereas in the file row it is
                // needed for the full path.
                Extras << [this, text, entry] { text->setToolTip(Editor.S(entry).Hint); };
            }
            grid->addWidget(new QLabel(QLatin1String(kFactCaptions[fact])), row, 0);
            grid->addWidget(text, row, 1, 1, 3);
            ++row;
        }
        grid->addWidget(Label(m_area.OffsetLabel), row, 0);
        THexEdit *offset = Bind.Hex(m_area.Offset, change());
        // Read-only, so the offset can be seen here but not typed.
        offset->setReadOnly(true);
        grid->addWidget(offset, row, 1);
        ++row;

        grid->addWidget(Bind.Choice(m_area.Ranges[0], m_area.Ranges, click()), row, 0, 1, 2);
        grid->addWidget(Bind.Choice(m_area.Ranges[1], m_area.Ranges, click()), row, 2, 1, 2);
        ++row;
        // Stacked: side by side they widen the page past a narrow Builder.
        grid->addWidget(Bind.Check(m_area.DiscardLeading, click()), row++, 0, 1, 4);
        grid->addWidget(Bind.Check(m_area.DiscardTrailing, click()), row++, 0, 1, 4);
        auto *writeRange = new QWidget;
        Bind.Follow(writeRange, m_area.AutoRange);
        // One row each, so that the addresses show whole in a narrow Builder.
        auto *rangeLayout = new QGridLayout(writeRange);
        rangeLayout->setContentsMargins(0, 0, 0, 0);
        // Made ahead of the list below so that it can be set read-only; From and To stay open to
        // typing.
        THexEdit *count = Bind.Hex(m_area.Count, change());
        count->setReadOnly(true);
        int rangeRow = 0;
        for (auto [caption, box] : {std::pair{"From:", static_cast<QWidget *>(Bind.Hex(m_area.From, change()))},
                                    std::pair{"To:", static_cast<QWidget *>(Bind.Hex(m_area.To, change()))},
                                    std::pair{"Count:", static_cast<QWidget *>(count)}}) {
            rangeLayout->addWidget(new QLabel(QLatin1String(caption)), rangeRow, 0);
            rangeLayout->addWidget(box, rangeRow++, 1);
        }
        rangeLayout->setColumnStretch(1, 1);
        grid->addWidget(writeRange, row, 0, 1, 4);
        // Columns 1 and 3 share the spare width, so the boxes grow while the captions keep their
        // size.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        return group;
    }

    QGroupBox *txPowerGroup()
    {
        QGroupBox *group = Group(ectl::grSigmaPowerOptions);
        auto *grid = new QGridLayout(group);
        grid->addWidget(new QLabel(QStringLiteral("Normal Tx Power:")), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Low Tx Power:")), 0, 2);
        const auto power = [this](const QString &sender) { Editor.hePowerChange(sender); };
        // Row 0 holds the headings, so channel 0 goes to row 1 and channel 2 to row 3. The buttons
        // are fixed at row 4, and a fourth channel would collide with them.
        for (int channel = 0; channel < int(kNormalPower.size()); ++channel) {
            auto *label = new QLabel(QStringLiteral("Channel %1:").arg(channel));
            grid->addWidget(label, channel + 1, 0);
            if (channel == 2) {
                // A click on it previews the image as it stands, without the overlay.
                label->setObjectName(ectl::labChannel2);
                // The label passes its own name to sbtnViewFileClick, while the Preview button
                // passes btnPreviewOverlay; that name is all that sets the two calls apart.
                // Bind.Act is called by hand, since TClickable is not a control made by Bind.
                new TClickable(label, [this] { Bind.Act([this] { Editor.sbtnViewFileClick(ectl::labChannel2); }); });
            }
            // Column 1 takes the normal power and column 2 the low power of the same channel:
            // channel 1 shows heNormalPower1 and heLowlPower1.
            for (auto [column, entry] :
                 {std::pair{1, ControlAt(kNormalPower, channel)}, std::pair{2, ControlAt(kLowPower, channel)}}) {
                THexEdit *box = Bind.Hex(entry, power);
                // Two hex digits cover one byte, 00 to FF.
                box->SetDigits(2);
                grid->addWidget(box, channel + 1, column);
            }
        }
        auto *buttons = new QHBoxLayout;
        QPushButton *preset = Button(QStringLiteral("btnTxPowerDefault"), QStringLiteral("&Default"),
                                     [this] { Editor.btnDefaultClick(); });
        preset->setToolTip(QStringLiteral("Set default Tx power values"));
        QPushButton *read = Button(ectl::btnReadSigmaPower, QStringLiteral("&Read"),
                                   [this] { Editor.btnReadSigmaPowerClick(); });
        read->setToolTip(QStringLiteral("Set TX Power options from input file"));
        buttons->addWidget(preset);
        buttons->addWidget(read);
        buttons->addWidget(Button(ectl::btnPreviewOverlay, QStringLiteral("&Preview"),
                                  [this] { Editor.sbtnViewFileClick(ectl::btnPreviewOverlay); }));
        grid->addLayout(buttons, 4, 0, 1, 3);
        return group;
    }

    QWidget *timingsPage()
    {
        auto *page = new QWidget;
        page->setObjectName(m_area.Timings);
        auto *form = new QFormLayout;
        auto *maxRow = new QHBoxLayout;
        QDoubleSpinBox *maxTime = Bind.Spin(m_area.MaxWriteTime, 0, change());
        maxRow->addWidget(maxTime, 1);
        // The row is a layout of its own so that flash can have this extra label after the box;
        // the other memories have the box alone.
        if (&m_area == &kFlash)
            maxRow->addWidget(Label(ectl::labFlashperbyte));
        auto *maxLabel = new QLabel(QStringLiteral("&Maximum write time:"));
        // The form sets no buddy for a label widget passed to addRow, so the shortcut in
        // "&Maximum" is tied to the spin box by hand.
        maxLabel->setBuddy(maxTime);
        form->addRow(maxLabel, maxRow);
        form->addRow(Bind.Check(m_area.Polling, click()));
        Row(form, QStringLiteral("Delay &before poll (ms):"), Bind.Spin(m_area.PrePollDelay, 0, change()));
        Row(form, QStringLiteral("Delay &after poll (ms):"), Bind.Spin(m_area.ExtraDelay, 0, change()));
        // Chosen on the device page; shown here only.
        QComboBox *method = Bind.Combo(m_area.PollingMethod, [](const QString &) {});
        // Disabled in Extras and not just once at build time, so that the step is repeated on each
        // refresh.
        Extras << [method] { method->setEnabled(false); };
        Row(form, QStringLiteral("Polling method:"), method);
        auto *layout = new QVBoxLayout(page);
        layout->addLayout(form);
        layout->addStretch();
        // Tables without a SetDefault entry get no button. On the flash page the widget is named
        // "btnFlashTimingsDefault", but the editor receives btnFlashDefault. The call goes to
        // sbtnPowerSupplyClick in spite of that method's name.
        if (const std::optional<TEditorControl> setDefault = m_area.SetDefault) {
            auto *buttons = new QHBoxLayout;
            buttons->addStretch();
            const QString name = QLatin1String("btn") + QLatin1String(m_area.Page) + QLatin1String("TimingsDefault");
            buttons->addWidget(Button(name, QStringLiteral("&Set Default"),
                                      [this, setDefault] { Editor.sbtnPowerSupplyClick(*setDefault); }));
            layout->addLayout(buttons);
        }
        return page;
    }

    // Must stay a reference, because the tests against &kFlash and &kEeprom would fail on a copy.
    // The table has to outlive the page, as the constants above do.
    const TArea &m_area;
    // The editor may hold the address of this member, which is why the destructor takes it back
    // before the member goes.
    TWindowPreviewer m_previewer;
};

TEditorPageRegistry::TPage memoryPage(TZenoFrame &editor, const TArea &area)
{
    auto *page = new TMemoryPage(editor, area);
    // The first memory page built supplies the voltage dialog, and later ones leave it in place.
    // The lambda stays in the editor when that page is gone; its QPointer then reads as null
    // instead of dangling.
    if (!editor.OnSelectVoltage)
        editor.OnSelectVoltage = [owner = QPointer<QWidget>(page)](const TDevice &device) {
            return TfSelectVoltage::Display(device, owner);
        };
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage crcPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panCRC32Page"));
    auto *form = new QFormLayout;
    // chValidateCRCClick takes no sender, so the lambda drops the argument.
    form->addRow(page->Bind.Check(ectl::chValidateCRC, [&editor](const QString &) { editor.chValidateCRCClick(); }));
    page->Row(form, QStringLiteral("Current image CRC32:"), page->Bind.Text(ectl::stFlashCRC32));
    page->Lay({form}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterMemoryPages(TEditorPageRegistry &registry)
{
    // memoryPage needs a table besides the editor, and these lambdas supply it. They capture
    // nothing, as the tables are constants of the file; crcPage takes just the editor and is
    // passed directly.
    registry.Register(ectl::tsFlash, [](TZenoFrame &editor) { return memoryPage(editor, kFlash); });
    registry.Register(ectl::tsEeprom, [](TZenoFrame &editor) { return memoryPage(editor, kEeprom); });
    registry.Register(ectl::tsUserSig, [](TZenoFrame &editor) { return memoryPage(editor, kUserSig); });
    registry.Register(ectl::tsCRC32, crcPage);
}
