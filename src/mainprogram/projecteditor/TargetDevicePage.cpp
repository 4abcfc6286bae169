/*
 * Builds the device page from three group boxes: the device's facts, its signatures and its JTAG
 * identity. Widgets are bound by control name to entries of the editor state; what the binder does
 * not cover is copied by closures added to Extras. An edit goes the other way: the change handler,
 * or for hex boxes the exit handler, calls the matching editor operation. The signature rows are
 * driven by three parallel arrays, so their order and length must agree. RegisterTargetDevicePage
 * gives the registry a factory for the page.
 */
#include "mainprogram/projecteditor/TargetDevicePage.h"

#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>
#include <array>

namespace {

// Stops the editor's window from repainting until it goes out of scope.
class TFrozenWindow
{
public:
    // The old setting is read in the initialiser list, before the body turns updates off.
    explicit TFrozenWindow(QWidget *window) : m_window(window), m_was(window->updatesEnabled())
    {
        m_window->setUpdatesEnabled(false);
    }
    // Puts back the earlier setting rather than plain true, so guards can nest: an inner one that
    // found updates off leaves them off, and the outer one turns them on again. The window must
    // outlive the guard.
    ~TFrozenWindow() { m_window->setUpdatesEnabled(m_was); }
    // A copy would restore the setting a second time, possibly while another guard still wants the
    // window frozen.
    TFrozenWindow(const TFrozenWindow &) = delete;
    TFrozenWindow &operator=(const TFrozenWindow &) = delete;

private:
    QWidget *m_window;
    bool m_was;
};

// Entry i of the three arrays belongs to signature i + 1: index 1 gives chSignature2, heSignature2
// and sbtnSig2. hexBox also searches kSignatureBoxes to tell a signature box from a JTAG one.
constexpr std::array kSignatureChecks{ectl::chSignature1, ectl::chSignature2, ectl::chSignature3};
constexpr std::array kSignatureBoxes{ectl::heSignature1, ectl::heSignature2, ectl::heSignature3};
constexpr std::array kSignatureButtons{ectl::sbtnSig1, ectl::sbtnSig2, ectl::sbtnSig3};

} // namespace

TTargetDevicePage::TTargetDevicePage(TZenoFrame &editor) : TBoundPage(editor)
{
    setObjectName(QStringLiteral("panTargetPage"));
    actCopyDeviceName = new QAction(QStringLiteral("Copy Device Name"), this);
    actCopyDeviceName->setObjectName(QStringLiteral("actCopyDeviceName"));
    actCopyDeviceName->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The shortcut works while the focus is on this page or inside it, and needs the addAction
    // below to be attached to the page.
    actCopyDeviceName->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actCopyDeviceName);
    connect(actCopyDeviceName, &QAction::triggered, this, [this] {
        // Takes the name from the state, not from the box that shows it.
        QApplication::clipboard()->setText(Editor.S(ectl::edName).Text);
    });

    // The device above its identities: side by side they would not fit the
    // Project Builder's window.
    auto *identity = new QHBoxLayout;
    identity->addWidget(makeSignaturePanel(), 1);
    identity->addWidget(makeJtagPanel(), 1);
    Lay({makeDevicePanel(), identity}, nullptr);
}

// Creates a hex edit that is filled from its entry by a closure in Extras and written back when
// the user leaves it. Nothing is stored while the user is still typing.
THexEdit *TTargetDevicePage::hexBox(TEditorControl name, const std::function<void()> &exit)
{
    auto *edit = new THexEdit;
    edit->SetViewAsHex(true);
    Bind.Follow(edit, name);
    const bool signature = std::ranges::find(kSignatureBoxes, name) != kSignatureBoxes.end();
    Extras << [this, edit, name, signature] {
        const TSettingEntry &e = Editor.S(name);
        // Keeps the edit from sending signals while its limits and value are being loaded.
        const QSignalBlocker blocker(edit);
        // A digit count of zero or less means the entry sets none, and the edit keeps its own.
        if (e.Digits > 0)
            edit->SetDigits(e.Digits);
        // The limits go in before the value, so that the value is set under the entry's range and
        // not under the one left from the previous device.
        edit->SetMinValue(qint64(e.Minimum));
        edit->SetMaxValue(qint64(e.Maximum));
        edit->SetIntValue(e.Number);
        // A signature of no value shows an empty box.
        if (e.Kind == TSettingKind::Hex && signature && e.Text.isEmpty())
            edit->clear();
    };
    // The exit function is captured by value because callers pass temporaries that are gone when
    // hexBox returns.
    connect(edit, &HexEditBase::OnExit, this, [this, edit, name, exit] {
        Bind.Act([this, edit, name, exit] {
            // The new number is in the entry before the exit handler runs, so the handler works on
            // what the user typed.
            Editor.S(name).Number = edit->IntValue();
            exit();
        });
    });
    return edit;
}

QWidget *TTargetDevicePage::makeDevicePanel()
{
    auto *group = new QGroupBox(QStringLiteral("Target Device (IC)"));
    auto *grid = new QGridLayout(group);
    // The page's first step on top, where a window shorter than the page
    // still shows it; then one label and one box a row.
    btnSelectDevice = Button(ectl::btnSelectDevice, QStringLiteral("&Select Device..."), [this] {
        // Holds back painting for the whole device selection, so the page does not redraw piece by
        // piece as its entries change. The guard ends with the lambda, also when the call throws.
        const TFrozenWindow frozen(window());
        Editor.btnSelectDeviceClick();
    });
    btnSelectDevice->setToolTip(QStringLiteral("Select Device"));
    // The development suite puts its Check ID at the left of Select Device.
    auto *deviceButtons = new QHBoxLayout;
    deviceButtons->addStretch();
    deviceButtons->addWidget(btnSelectDevice);
    grid->addLayout(deviceButtons, 0, 1);
    // Row 0 holds the button, so the labelled rows start at 1; addRow moves the counter on through
    // its reference capture.
    int row = 1;
    const auto addRow = [&](QLabel *label, QWidget *control) {
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    const auto add = [&](const QString &caption, QWidget *control) { addRow(new QLabel(caption), control); };
    add(QStringLiteral("Manufacturer:"), Bind.Text(ectl::edManufacturer));
    add(QStringLiteral("Family:"), Bind.Text(ectl::edFamily));
    add(QStringLiteral("Device:"), Bind.Text(ectl::edName));
    add(QStringLiteral("Version:"), Bind.Text(ectl::edDeviceVersion));
    add(QStringLiteral("Silicon Revision:"), Bind.Text(ectl::edSiliconRevision));

    // Room for the largest size a library gives, "16777216 (0x1000000)".
    const auto sizeBox = [](QLineEdit *box) {
        // Measured in the box's own font, with 16 pixels to spare, so the width follows the user's
        // font size.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("16777216 (0x1000000)")) + 16);
        return box;
    };
    addRow(Label(ectl::labFlash), sizeBox(Bind.Text(ectl::edFlashSize)));
    addRow(Label(ectl::labFlashPageSize), Bind.Text(ectl::edFlashPage));
    addRow(Label(ectl::labEepromSize), sizeBox(Bind.Text(ectl::edEepromSize)));
    QWidget *pageSizes = new QWidget;
    Bind.Follow(pageSizes, ectl::panEepromAlign);
    auto *pageLayout = new QHBoxLayout(pageSizes);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    QComboBox *eepromPage = Bind.Combo(ectl::cbEepromPage, [this](const QString &) { Editor.cbEepromPageChange(); });
    pageLayout->addWidget(eepromPage);
    QLabel *eepromPageLabel = Label(ectl::labEepromPage);
    addRow(eepromPageLabel, pageSizes);
    // addRow has just made the container the label's buddy. This must come after it, so that the
    // label's shortcut leads to the combo box inside.
    eepromPageLabel->setBuddy(eepromPage);
    addRow(Label(ectl::labPartID), Bind.Text(ectl::edPartID));
    addRow(Label(ectl::labFlashSectors), Bind.Text(ectl::edFlashSectors));
    // The interface comes with the device; it is shown, not chosen here.
    auto *pod = new QLineEdit;
    pod->setObjectName(ectl::coTargetPod);
    pod->setReadOnly(true);
    // The pod box is a plain line edit without a binder call, so its text is brought over here.
    Extras << [this, pod] { pod->setText(Editor.S(ectl::coTargetPod).Text); };
    add(QStringLiteral("Programming Interface:"), pod);
    auto *polling = new QWidget;
    Bind.Follow(polling, ectl::panPollingMethod);
    auto *pollingLayout = new QHBoxLayout(polling);
    pollingLayout->setContentsMargins(0, 0, 0, 0);
    QComboBox *method = Bind.Combo(ectl::cbPollingMethod, [this](const QString &) { Editor.cbPollingMethodChange(); });
    pollingLayout->addWidget(method);
    QLabel *methodLabel = Label(ectl::labPollingMethod);
    addRow(methodLabel, polling);
    // As for the EEPROM page size: the buddy is moved from the container to the combo box after
    // addRow has set it.
    methodLabel->setBuddy(method);
    addRow(Label(ectl::labAMSDevice), Bind.Combo(ectl::cbAMSDevice, [this](const QString &) { Editor.cbAMSDeviceChange(); }));

    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *TTargetDevicePage::makeSignaturePanel()
{
    QGroupBox *group = Group(ectl::panSig);
    auto *grid = new QGridLayout(group);
    // n counts from 1, as the editor's signature operations expect, while arrays and grid rows
    // count from 0. For n = 3 the row is 2, the box is heSignature3 and leaving it calls
    // heSignature1Exit(3). The lambdas capture n by value because it changes with each pass.
    for (int n = 1; n <= int(kSignatureChecks.size()); ++n) {
        const TEditorControl box = ControlAt(kSignatureChecks, n - 1);
        QCheckBox *check = Bind.Check(box, [this, n](const QString &) { Editor.chSignatureClick(n); });
        // The check's tooltip comes from the state and can change with it, unlike the fixed
        // tooltips elsewhere on the page.
        Extras << [this, check, box] { check->setToolTip(Editor.S(box).Hint); };
        heSignature[n - 1] = hexBox(ControlAt(kSignatureBoxes, n - 1), [this, n] { Editor.heSignature1Exit(n); });
        // Room for the seven bytes of the widest signature.
        heSignature[n - 1]->setMinimumWidth(
            heSignature[n - 1]->fontMetrics().horizontalAdvance(QStringLiteral("0xFFFFFFFFFFFFFF")) + 16);
        sbtnSig[n - 1] = Button(ControlAt(kSignatureButtons, n - 1), QStringLiteral("..."),
                                [this, n] { Editor.sbtnSigClick(n); });
        sbtnSig[n - 1]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sbtnSig[n - 1]->setMaximumWidth(sbtnSig[n - 1]->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        grid->addWidget(check, n - 1, 0);
        grid->addWidget(heSignature[n - 1], n - 1, 1);
        grid->addWidget(sbtnSig[n - 1], n - 1, 2);
        if (n == 1) {
            // The address list shares cell (0, 1) with the first signature box. A grid layout
            // draws both on top of each other if both are visible, so the state should show one at
            // a time.
            QComboBox *address = Bind.Combo(ectl::cbSignature, [this](const QString &) { Editor.cbSignatureChange(); });
            address->setToolTip(QStringLiteral("This is the physical address of the device on the I2C Bus"));
            grid->addWidget(address, 0, 1);
        }
    }
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *TTargetDevicePage::makeJtagPanel()
{
    QGroupBox *group = Group(ectl::panJTAG);
    auto *grid = new QGridLayout(group);
    QCheckBox *read =
        Bind.Check(ectl::chReadJTAGID, [this](const QString &name) { Editor.chJTAGSignatureClick(name); });
    read->setToolTip(QString::fromUtf8("Enable reading of the \u2018JTAG ID\u2019 of the Target Device"));
    // The tick and the three JTAG boxes report to the same editor operation and are told apart by
    // name.
    const auto jtagBox = [this](TEditorControl name) {
        return hexBox(name, [this, name] { Editor.chJTAGSignatureClick(name); });
    };
    heJTAGID = jtagBox(ectl::heJTAGID);
    heReadJTAGID = jtagBox(ectl::heReadJTAGID);
    heIRLength = jtagBox(ectl::heIRLength);
    grid->addWidget(read, 0, 0);
    grid->addWidget(heJTAGID, 0, 1);
    grid->addWidget(BuddyLabel(ectl::labJTAGID, heReadJTAGID), 1, 0);
    grid->addWidget(heReadJTAGID, 1, 1);
    grid->addWidget(BuddyLabel(ectl::labIRLength, heIRLength), 2, 0);
    grid->addWidget(heIRLength, 2, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

void RegisterTargetDevicePage(TEditorPageRegistry &registry)
{
    // The page is created without a parent; the code that receives it must place it in a widget
    // that will own it.
    registry.Register(ectl::tsTarget, [](TZenoFrame &editor) {
        auto *page = new TTargetDevicePage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}
