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
#include <QLineEdit>

namespace {

// Stops the editor's window from repainting until it goes out of scope.
class TFrozenWindow
{
public:
    explicit TFrozenWindow(QWidget *window) : m_window(window), m_was(window->updatesEnabled())
    {
        m_window->setUpdatesEnabled(false);
    }
    ~TFrozenWindow() { m_window->setUpdatesEnabled(m_was); }
    TFrozenWindow(const TFrozenWindow &) = delete;
    TFrozenWindow &operator=(const TFrozenWindow &) = delete;

private:
    QWidget *m_window;
    bool m_was;
};

} // namespace

TTargetDevicePage::TTargetDevicePage(TZenoFrame &editor) : TBoundPage(editor)
{
    setObjectName(QStringLiteral("panTargetPage"));
    actCopyDeviceName = new QAction(QStringLiteral("Copy Device Name"), this);
    actCopyDeviceName->setObjectName(QStringLiteral("actCopyDeviceName"));
    actCopyDeviceName->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    actCopyDeviceName->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actCopyDeviceName);
    connect(actCopyDeviceName, &QAction::triggered, this, [this] {
        QApplication::clipboard()->setText(Editor.S(ectl::edName).Text);
    });

    auto *columns = new QHBoxLayout;
    columns->addWidget(makeDevicePanel(), 1);
    auto *identity = new QVBoxLayout;
    identity->addWidget(makeSignaturePanel());
    identity->addWidget(makeJtagPanel());
    identity->addStretch();
    columns->addLayout(identity, 1);
    Lay({columns}, nullptr);
}

THexEdit *TTargetDevicePage::hexBox(const char *name, const std::function<void()> &exit)
{
    auto *edit = new THexEdit;
    edit->setObjectName(QLatin1String(name));
    edit->SetViewAsHex(true);
    Bind.Follow(edit, name);
    const QString entry = QLatin1String(name);
    Extras << [this, edit, entry] {
        const TSettingEntry &e = Editor.S(entry);
        const QSignalBlocker blocker(edit);
        if (e.Digits > 0)
            edit->SetDigits(e.Digits);
        edit->SetMinValue(qint64(e.Minimum));
        edit->SetMaxValue(qint64(e.Maximum));
        edit->SetIntValue(e.Number);
        // A signature of no value shows an empty box.
        if (e.Kind == TSettingKind::Hex && entry.startsWith(QLatin1String("heSignature")) && e.Text.isEmpty())
            edit->clear();
    };
    connect(edit, &HexEditBase::OnExit, this, [this, edit, entry, exit] {
        Bind.Act([this, edit, entry, exit] {
            Editor.S(entry).Number = edit->IntValue();
            exit();
        });
    });
    return edit;
}

QWidget *TTargetDevicePage::makeDevicePanel()
{
    auto *group = new QGroupBox(QStringLiteral("Target Device (IC)"));
    auto *grid = new QGridLayout(group);
    int row = 0;
    const auto add = [&](const QString &caption, QWidget *control, int span = 3) {
        auto *label = new QLabel(caption);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1, 1, span);
        ++row;
    };
    add(QStringLiteral("Manufacturer:"), Bind.Text("edManufacturer"));
    add(QStringLiteral("Family:"), Bind.Text("edFamily"));
    add(QStringLiteral("Device:"), Bind.Text("edName"));
    add(QStringLiteral("Version:"), Bind.Text("edDeviceVersion"));
    add(QStringLiteral("Silicon Revision:"), Bind.Text("edSiliconRevision"));

    // Room for the largest size a library gives, "16777216 (0x1000000)".
    const auto sizeBox = [](QLineEdit *box) {
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("16777216 (0x1000000)")) + 16);
        return box;
    };
    QLabel *flash = Label("labFlash", QStringLiteral("Flash Size:"));
    grid->addWidget(flash, row, 0);
    grid->addWidget(sizeBox(Bind.Text("edFlashSize")), row, 1);
    grid->addWidget(Label("labFlashPageSize", QStringLiteral("Flash Page:")), row, 2);
    grid->addWidget(Bind.Text("edFlashPage"), row, 3);
    ++row;
    grid->addWidget(Label("labEepromSize", QStringLiteral("Eeprom Size:")), row, 0);
    grid->addWidget(sizeBox(Bind.Text("edEepromSize")), row, 1);
    grid->addWidget(Label("labEepromPage", QStringLiteral("Eeprom Page:")), row, 2);
    QWidget *pageSizes = new QWidget;
    Bind.Follow(pageSizes, "panEepromAlign");
    auto *pageLayout = new QHBoxLayout(pageSizes);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Bind.Combo("cbEepromPage", [this](const QString &) { Editor.cbEepromPageChange(); }));
    grid->addWidget(pageSizes, row, 3);
    ++row;
    grid->addWidget(Label("labPartID", QStringLiteral("Part ID:")), row, 0);
    grid->addWidget(Bind.Text("edPartID"), row, 1);
    grid->addWidget(Label("labFlashSectors", QStringLiteral("Flash Sectors:")), row, 2);
    grid->addWidget(Bind.Text("edFlashSectors"), row, 3);
    ++row;
    // The interface comes with the device; it is shown, not chosen here.
    auto *pod = new QLineEdit;
    pod->setObjectName(QStringLiteral("coTargetPod"));
    pod->setReadOnly(true);
    Extras << [this, pod] { pod->setText(Editor.S(ectl::coTargetPod).Text); };
    add(QStringLiteral("Programming Interface:"), pod);
    auto *polling = new QWidget;
    Bind.Follow(polling, "panPollingMethod");
    auto *pollingLayout = new QHBoxLayout(polling);
    pollingLayout->setContentsMargins(0, 0, 0, 0);
    QComboBox *method = Bind.Combo("cbPollingMethod", [this](const QString &) { Editor.cbPollingMethodChange(); });
    pollingLayout->addWidget(method);
    QLabel *methodLabel = Label("labPollingMethod", QStringLiteral("Polling &Method:"));
    methodLabel->setBuddy(method);
    grid->addWidget(methodLabel, row, 0);
    grid->addWidget(polling, row, 1, 1, 3);
    ++row;
    QComboBox *ams = Bind.Combo("cbAMSDevice", [this](const QString &) { Editor.cbAMSDeviceChange(); });
    QLabel *amsLabel = Label("labAMSDevice", QStringLiteral("AMS Devi&ce:"));
    amsLabel->setBuddy(ams);
    grid->addWidget(amsLabel, row, 0);
    grid->addWidget(ams, row, 1, 1, 3);
    ++row;

    btnSelectDevice = Button("btnSelectDevice", QStringLiteral("&Select Device..."), [this] {
        const TFrozenWindow frozen(window());
        Editor.btnSelectDeviceClick();
    });
    btnSelectDevice->setToolTip(QStringLiteral("Select Device"));
    grid->addWidget(btnSelectDevice, row, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget *TTargetDevicePage::makeSignaturePanel()
{
    QGroupBox *group = Group("panSig", QStringLiteral("Device Signature"));
    auto *grid = new QGridLayout(group);
    for (int n = 1; n <= 3; ++n) {
        const QByteArray box = "chSignature" + QByteArray::number(n);
        const QByteArray edit = "heSignature" + QByteArray::number(n);
        const QByteArray button = "sbtnSig" + QByteArray::number(n);
        QCheckBox *check = Bind.Check(box.constData(), QStringLiteral("Signature &%1").arg(n),
                                      [this, n](const QString &) { Editor.chSignatureClick(n); });
        check->setObjectName(QLatin1String(box));
        const QString entry = QLatin1String(box);
        Extras << [this, check, entry] {
            const TSettingEntry &e = Editor.S(entry);
            if (!e.Caption.isEmpty())
                check->setText(e.Caption);
            check->setToolTip(e.Hint);
        };
        heSignature[n - 1] = hexBox(edit.constData(), [this, n] { Editor.heSignature1Exit(n); });
        // Room for the seven bytes of the widest signature.
        heSignature[n - 1]->setMinimumWidth(
            heSignature[n - 1]->fontMetrics().horizontalAdvance(QStringLiteral("0xFFFFFFFFFFFFFF")) + 16);
        sbtnSig[n - 1] = Button(button.constData(), QStringLiteral("..."), [this, n] { Editor.sbtnSigClick(n); });
        sbtnSig[n - 1]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sbtnSig[n - 1]->setMaximumWidth(sbtnSig[n - 1]->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        Bind.Follow(sbtnSig[n - 1], button.constData());
        grid->addWidget(check, n - 1, 0);
        grid->addWidget(heSignature[n - 1], n - 1, 1);
        grid->addWidget(sbtnSig[n - 1], n - 1, 2);
        if (n == 1) {
            QComboBox *address = Bind.Combo("cbSignature", [this](const QString &) { Editor.cbSignatureChange(); });
            address->setToolTip(QStringLiteral("This is the physical address of the device on the I2C Bus"));
            grid->addWidget(address, 0, 1);
        }
    }
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *TTargetDevicePage::makeJtagPanel()
{
    QGroupBox *group = Group("panJTAG", QStringLiteral("JTAG Identity"));
    auto *grid = new QGridLayout(group);
    QCheckBox *read = Bind.Check("chReadJTAGID", QStringLiteral("Read JTAG &ID:"),
                                 [this](const QString &name) { Editor.chJTAGSignatureClick(name); });
    read->setObjectName(QStringLiteral("chReadJTAGID"));
    read->setToolTip(QString::fromUtf8("Enable reading of the \u2018JTAG ID\u2019 of the Target Device"));
    const auto exit = [this](const char *name) {
        return [this, name] { Editor.chJTAGSignatureClick(QLatin1String(name)); };
    };
    heJTAGID = hexBox("heJTAGID", exit("heJTAGID"));
    heReadJTAGID = hexBox("heReadJTAGID", exit("heReadJTAGID"));
    heIRLength = hexBox("heIRLength", exit("heIRLength"));
    grid->addWidget(read, 0, 0);
    grid->addWidget(heJTAGID, 0, 1);
    QLabel *command = Label("labJTAGID", QStringLiteral("Read ID Command:"));
    command->setBuddy(heReadJTAGID);
    grid->addWidget(command, 1, 0);
    grid->addWidget(heReadJTAGID, 1, 1);
    QLabel *length = Label("labIRLength", QStringLiteral("IR Length:"));
    length->setBuddy(heIRLength);
    grid->addWidget(length, 2, 0);
    grid->addWidget(heIRLength, 2, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

void RegisterTargetDevicePage(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsTarget"), [](TZenoFrame &editor) {
        auto *page = new TTargetDevicePage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}
