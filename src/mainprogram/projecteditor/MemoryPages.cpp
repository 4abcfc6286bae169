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

namespace {

// The loaders' preview is the buffer preview window, over the page.
class TWindowPreviewer : public TBufferPreviewer
{
public:
    explicit TWindowPreviewer(QWidget *owner) : m_owner(owner) {}
    void Display(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                 bool discardLeading, bool discardTrailing, bool showCancel, int checksumKind) override
    {
        TfBinaryPreview::Display(caption, fileName, buffer, fileType, discardLeading, discardTrailing, showCancel,
                                 checksumKind, m_owner);
    }

private:
    QPointer<QWidget> m_owner;
};

// Runs an operation when the widget is clicked.
class TClickable : public QObject
{
public:
    TClickable(QWidget *widget, std::function<void()> clicked) : QObject(widget), m_clicked(std::move(clicked))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_clicked();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};

// What names one memory page's controls and handlers.
struct TArea
{
    const char *Page;       // the part of most names: "Flash", "Eeprom", "UserSig"
    const char *Title;      // "FLASH", "EEPROM", ...
    const char *Select;     // Browse
    const char *View;
    const char *EntirePanel;
    const char *Polling;
    const char *PollingMethod;
    void (TZenoFrame::*Click)(const QString &);
    void (TZenoFrame::*Change)(const QString &);
};

const TArea kFlash = {"Flash", "FLASH", "sbtnSelectFlash", "sbtnViewFlash", "panFlashEntireDevice",
                      "chFlashPolling", "cbPollingMethod3", &TZenoFrame::chFlashClick, &TZenoFrame::FlashChange};
const TArea kEeprom = {"Eeprom", "EEPROM", "sbtnSelectEEPROM", "sbtnViewEEPROM", "panEepromEntiredevice",
                       "chEepromPolling", "cbPollingMethod2", &TZenoFrame::chEepromClick, &TZenoFrame::EepromChange};
const TArea kUserSig = {"UserSig", "User Signature", "sbtnSelectUserSig", "sbtnViewUserSig",
                        "panUserSigEntireDevice", "chUserSigPolling", "cbPollingMethod4", &TZenoFrame::chUserSigClick,
                        &TZenoFrame::UserSigChange};

// Entry names live as long as the page: the binder keeps char pointers.
const char *name(QList<QByteArray> &names, const char *prefix, const char *page, const char *suffix = "")
{
    names.append(QByteArray(prefix) + page + suffix);
    return names.last().constData();
}

class TMemoryPage : public TBoundPage
{
public:
    TMemoryPage(TZenoFrame &editor, const TArea &area) : TBoundPage(editor), m_area(area), m_previewer(this)
    {
        if (!Editor.FPreviewer)
            Editor.FPreviewer = &m_previewer;
        setObjectName(QLatin1String("pan") + QLatin1String(area.Page) + QLatin1String("Page"));
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QLatin1String("pc") + QLatin1String(area.Page));
        tabs->addTab(filePage(), QLatin1String(area.Page == kEeprom.Page ? "EEPROM" : area.Page == kFlash.Page
                                                                                          ? "Flash"
                                                                                          : "User Signature")
                                     + QStringLiteral(" File"));
        QWidget *timings = timingsPage();
        tabs->addTab(timings, QStringLiteral("Timings"));
        Extras << [this, tabs, timings] {
            tabs->setTabEnabled(tabs->indexOf(timings), Editor.S(timings->objectName()).Enabled);
        };
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tabs);
        Refresh();
    }

    ~TMemoryPage() override
    {
        if (EditorAlive() && Editor.FPreviewer == &m_previewer)
            Editor.FPreviewer = nullptr;
    }

private:
    const char *n(const char *prefix, const char *suffix = "") { return name(m_names, prefix, m_area.Page, suffix); }
    TEditorPageBinder::THandler click()
    {
        return [&editor = Editor, handler = m_area.Click](const QString &sender) { (editor.*handler)(sender); };
    }
    TEditorPageBinder::THandler change()
    {
        return [&editor = Editor, handler = m_area.Change](const QString &sender) { (editor.*handler)(sender); };
    }
    // A radio of a group: the others are unticked before the handler runs.
    QRadioButton *radio(const char *entry, const QString &caption, QList<const char *> group)
    {
        TZenoFrame &editor = Editor;
        const auto handler = m_area.Click;
        return Bind.Radio(entry, caption, [&editor, handler, group](const QString &sender) {
            for (const char *other : group)
                if (sender != QLatin1String(other))
                    editor.S(QLatin1String(other)).Checked = false;
            (editor.*handler)(sender);
        });
    }
    QPushButton *button(const char *entry, const QString &caption, const std::function<void()> &operation)
    {
        QPushButton *pressed = Button(entry, caption, operation);
        Bind.Follow(pressed, entry);
        return pressed;
    }

    QWidget *filePage()
    {
        auto *page = new QWidget;
        const QList<const char *> operations = {n("rad", "None"), n("rad", "Program"), n("rad", "Verify"),
                                                n("rad", "ProgramOnly")};
        auto *operation = new QGroupBox(QStringLiteral("Operation"));
        auto *operationLayout = new QVBoxLayout(operation);
        const QString captions[] = {QStringLiteral("&None"), QStringLiteral("&Program/Verify"),
                                    QStringLiteral("&Verify Only"), QStringLiteral("Program &only (skip verify)")};
        for (int i = 0; i < 4; ++i) {
            QRadioButton *choice = radio(operations[i], captions[i], operations);
            operationLayout->addWidget(choice);
            const QString entry = QLatin1String(operations[i]);
            Extras << [this, choice, entry] {
                if (!Editor.S(entry).Caption.isEmpty())
                    choice->setText(Editor.S(entry).Caption);
            };
        }

        auto *blank = new QGroupBox(QStringLiteral("Blank Check"));
        auto *blankLayout = new QGridLayout(blank);
        const char *blankCheck = n("chBlankCheck");
        QCheckBox *blankBox = Bind.Check(blankCheck, QStringLiteral("Blank Check"), click());
        Extras << [this, blankBox, blankCheck] {
            if (!Editor.S(QLatin1String(blankCheck)).Caption.isEmpty())
                blankBox->setText(Editor.S(QLatin1String(blankCheck)).Caption);
        };
        blankLayout->addWidget(blankBox, 0, 0);
        blankLayout->addWidget(Bind.Check(n("chEraseEntire"), QStringLiteral("&Entire Area"), click()), 0, 1);
        auto *eraseRange = new QWidget;
        Bind.Follow(eraseRange, m_area.EntirePanel);
        auto *eraseForm = new QFormLayout(eraseRange);
        eraseForm->setContentsMargins(0, 0, 0, 0);
        Row(eraseForm, QStringLiteral("From:"), Bind.Hex(n("heErase", "From"), change()));
        Row(eraseForm, QStringLiteral("To:"), Bind.Hex(n("heErase", "To"), change()));
        blankLayout->addWidget(eraseRange, 1, 0, 1, 2);

        auto *left = new QVBoxLayout;
        left->addWidget(operation);
        left->addWidget(blank);
        if (m_area.Page == kFlash.Page) {
            left->addWidget(Bind.Check("chOverlayPowerSettings", QStringLiteral("Overlay Tx Power Settings and Update CRC"),
                                       click()));
            left->addWidget(txPowerGroup());
        }
        left->addStretch();

        auto *right = new QVBoxLayout;
        right->addWidget(fileGroup());
        if (m_area.Page == kEeprom.Page) {
            right->addWidget(Label("labNVRPreview", QStringLiteral("NVR overlay parameters:")));
            auto *list = new QTreeWidget;
            list->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
            list->setRootIsDecorated(false);
            Bind.Follow(list, "lvNVRPreview");
            Extras << [this, list] {
                list->clear();
                for (const auto &[parameter, value] : Editor.lvNVRPreview)
                    list->addTopLevelItem(new QTreeWidgetItem({parameter, value}));
            };
            right->addWidget(list, 1);
        }
        right->addStretch();

        auto *columns = new QHBoxLayout(page);
        columns->addLayout(left, 2);
        columns->addLayout(right, 3);
        return page;
    }

    QGroupBox *fileGroup()
    {
        QGroupBox *group = m_area.Page == kFlash.Page    ? Group("grFlashBuffer", QStringLiteral("File"))
            : m_area.Page == kEeprom.Page                ? Group("grEepromEntries", QStringLiteral("File"))
                                                         : new QGroupBox(QStringLiteral("File"));
        auto *grid = new QGridLayout(group);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(button(m_area.Select, QStringLiteral("&Browse..."),
                                  [this] { Editor.sbtnSelectFileClick(QLatin1String(m_area.Select)); }));
        buttons->addWidget(button(m_area.View, QStringLiteral("Vie&w..."),
                                  [this] { Editor.sbtnViewFileClick(QLatin1String(m_area.View)); }));
        buttons->addStretch();
        grid->addLayout(buttons, 0, 0, 1, 4);
        const struct {
            const char *Caption;
            const char *Suffix;
        } facts[] = {{"Status:", "Status"}, {"File:", "File"},        {"Type:", "FileType"}, {"Bytes:", "Size"},
                     {"Lowest:", "MinAdd"}, {"Highest:", "MaxAdd"}, {"Checksum:", "CRC"}};
        int row = 1;
        for (const auto &fact : facts) {
            const char *entry = n("st", fact.Suffix);
            QLineEdit *text = nullptr;
            if (QLatin1String(fact.Suffix) == QLatin1String("File")) {
                // A long path is shortened to the box, the whole of it in the hint.
                text = new QLineEdit;
                text->setReadOnly(true);
                Bind.Follow(text, entry);
                Extras << [this, text, entry] { SetElidedText(text, Editor.S(QLatin1String(entry)).Text); };
            } else {
                text = Bind.Text(entry);
                Extras << [this, text, entry] { text->setToolTip(Editor.S(QLatin1String(entry)).Hint); };
            }
            grid->addWidget(new QLabel(QLatin1String(fact.Caption)), row, 0);
            grid->addWidget(text, row, 1, 1, 3);
            ++row;
        }
        grid->addWidget(Label(n("lab", "Offset"), QStringLiteral("Binary offset:")), row, 0);
        THexEdit *offset = Bind.Hex(n("he", "Offset"), change());
        offset->setReadOnly(true);
        grid->addWidget(offset, row, 1);
        ++row;

        const QList<const char *> ranges = {n("radEntire"), n("radCustom")};
        grid->addWidget(radio(ranges[0], QStringLiteral("&Auto Range"), ranges), row, 0, 1, 2);
        grid->addWidget(radio(ranges[1], QStringLiteral("&Custom"), ranges), row, 2, 1, 2);
        ++row;
        grid->addWidget(Bind.Check(n("ch", "DiscardLeadingFF"), QStringLiteral("Discard leading 0xFF"), click()), row, 0,
                        1, 2);
        grid->addWidget(Bind.Check(n("ch", "DiscardTrailingFF"), QStringLiteral("Discard trailing 0xFF"), click()), row,
                        2, 1, 2);
        ++row;
        auto *writeRange = new QWidget;
        Bind.Follow(writeRange, n("pan", "AutoRange"));
        auto *rangeLayout = new QHBoxLayout(writeRange);
        rangeLayout->setContentsMargins(0, 0, 0, 0);
        THexEdit *count = Bind.Hex(n("he", "Count"), change());
        count->setReadOnly(true);
        for (auto [caption, box] : {std::pair{"From:", static_cast<QWidget *>(Bind.Hex(n("he", "From"), change()))},
                                    std::pair{"To:", static_cast<QWidget *>(Bind.Hex(n("he", "To"), change()))},
                                    std::pair{"Count:", static_cast<QWidget *>(count)}}) {
            rangeLayout->addWidget(new QLabel(QLatin1String(caption)));
            rangeLayout->addWidget(box, 1);
        }
        grid->addWidget(writeRange, row, 0, 1, 4);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        return group;
    }

    QGroupBox *txPowerGroup()
    {
        QGroupBox *group = Group("grSigmaPowerOptions", QStringLiteral("Tx Power Options"));
        auto *grid = new QGridLayout(group);
        grid->addWidget(new QLabel(QStringLiteral("Normal Tx Power:")), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Low Tx Power:")), 0, 2);
        const auto power = [this](const QString &sender) { Editor.hePowerChange(sender); };
        static const char *const normal[] = {"heNormalPower0", "heNormalPower1", "heNormalPower2"};
        static const char *const low[] = {"heLowlPower0", "heLowlPower1", "heLowlPower2"};
        for (int channel = 0; channel < 3; ++channel) {
            auto *label = new QLabel(QStringLiteral("Channel %1:").arg(channel));
            grid->addWidget(label, channel + 1, 0);
            if (channel == 2) {
                // A click on it previews the image as it stands, without the overlay.
                label->setObjectName(QStringLiteral("labChannel2"));
                new TClickable(label, [this] {
                    Bind.Act([this] { Editor.sbtnViewFileClick(QStringLiteral("labChannel2")); });
                });
            }
            for (auto [column, entry] : {std::pair{1, normal[channel]}, std::pair{2, low[channel]}}) {
                THexEdit *box = Bind.Hex(entry, power);
                box->SetDigits(2);
                grid->addWidget(box, channel + 1, column);
            }
        }
        auto *buttons = new QHBoxLayout;
        QPushButton *preset = Button("btnTxPowerDefault", QStringLiteral("&Default"), [this] { Editor.btnDefaultClick(); });
        preset->setToolTip(QStringLiteral("Set default Tx power values"));
        QPushButton *read = button("btnReadSigmaPower", QStringLiteral("&Read"), [this] { Editor.btnReadSigmaPowerClick(); });
        read->setToolTip(QStringLiteral("Set TX Power options from input file"));
        buttons->addWidget(preset);
        buttons->addWidget(read);
        buttons->addWidget(button("btnPreviewOverlay", QStringLiteral("&Preview"),
                                  [this] { Editor.sbtnViewFileClick(QStringLiteral("btnPreviewOverlay")); }));
        grid->addLayout(buttons, 4, 0, 1, 3);
        return group;
    }

    QWidget *timingsPage()
    {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(n("ts", "Timings")));
        auto *form = new QFormLayout;
        const char *perByte = m_area.Page == kFlash.Page ? "labFlashperbyte" : nullptr;
        QLabel *unit = perByte ? Label(perByte, QStringLiteral("ms per byte")) : nullptr;
        auto *maxRow = new QHBoxLayout;
        QDoubleSpinBox *maxTime = Bind.Spin(n("spMax", "WriteTime"), 0, change());
        maxRow->addWidget(maxTime, 1);
        if (unit) {
            maxRow->addWidget(unit);
            Extras << [this, unit] { unit->setText(Editor.S(ectl::labFlashperbyte).Caption); };
        }
        auto *maxLabel = new QLabel(QStringLiteral("&Maximum write time:"));
        maxLabel->setBuddy(maxTime);
        form->addRow(maxLabel, maxRow);
        form->addRow(Bind.Check(m_area.Polling, QStringLiteral("&Byte polling"), click()));
        Row(form, QStringLiteral("Delay &before poll (ms):"), Bind.Spin(n("spPre", "PollDelay"), 0, change()));
        Row(form, QStringLiteral("Delay &after poll (ms):"), Bind.Spin(n("spExtra", "Delay"), 0, change()));
        // Chosen on the device page; shown here only.
        QComboBox *method = Bind.Combo(m_area.PollingMethod, [](const QString &) {});
        Extras << [method] { method->setEnabled(false); };
        Row(form, QStringLiteral("Polling method:"), method);
        auto *layout = new QVBoxLayout(page);
        layout->addLayout(form);
        layout->addStretch();
        if (m_area.Page != kUserSig.Page) {
            auto *buttons = new QHBoxLayout;
            buttons->addStretch();
            const QString sender = QLatin1String(n("btn", "TimingsDefault"));
            buttons->addWidget(Button(n("btn", "TimingsDefault"), QStringLiteral("&Set Default"),
                                      [this, sender] { Editor.sbtnPowerSupplyClick(sender); }));
            layout->addLayout(buttons);
        }
        return page;
    }

    const TArea &m_area;
    TWindowPreviewer m_previewer;
    QList<QByteArray> m_names;
};

TEditorPageRegistry::TPage memoryPage(TZenoFrame &editor, const TArea &area)
{
    auto *page = new TMemoryPage(editor, area);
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
    form->addRow(page->Bind.Check("chValidateCRC", QStringLiteral("&Validate the CRC32 Checksum of the FLASH Area"),
                                  [&editor](const QString &) { editor.chValidateCRCClick(); }));
    page->Row(form, QStringLiteral("Current image CRC32:"), page->Bind.Text("stFlashCRC32"));
    page->Lay({form}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterMemoryPages(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsFlash"), [](TZenoFrame &editor) { return memoryPage(editor, kFlash); });
    registry.Register(QStringLiteral("tsEeprom"), [](TZenoFrame &editor) { return memoryPage(editor, kEeprom); });
    registry.Register(QStringLiteral("tsUserSig"), [](TZenoFrame &editor) { return memoryPage(editor, kUserSig); });
    registry.Register(QStringLiteral("tsCRC32"), crcPage);
}
