#include "Common/forms/NVRParametersFrame.h"

#include "Common/forms/ExportNVRParameters.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/project/FuseFrame.h"
#include "components/widgets/HexEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TfraNVRParameters::FileFilter = QStringLiteral("NVR Export File (*.NEF)|*.NEF|All files (*.*)|*.*");

TfraNVRParameters::TfraNVRParameters(QWidget *owner)
    : TfraNVRParameters(*new TNVRParameters, owner)
{
    m_own.reset(&m_state);
}

TfraNVRParameters::TfraNVRParameters(TNVRParameters &fields, QWidget *owner)
    : QFrame(owner)
    , edNVRUUID(new QLineEdit)
    , btnExport(new QPushButton(QStringLiteral("&Export...")))
    , btnImport(new QPushButton(QStringLiteral("&Import...")))
    , m_state(fields)
{
    setObjectName(QStringLiteral("NVRFrame"));
    for (int field = 0; field < TNVRParameters::FieldCount; ++field) {
        const TNVRParameters::FieldInfo &info = TNVRParameters::Info(field);
        if (field < TNVRParameters::ExportedCount) {
            auto *box = new QCheckBox(QString::fromLatin1(info.caption));
            box->setObjectName(QString::fromLatin1(info.boxName));
            connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_state.SetChecked(field, on); });
            m_boxes[size_t(field)] = box;
        }
        if (field == TNVRParameters::Uuid)
            continue;
        auto *edit = new THexEdit;
        edit->setObjectName(QString::fromLatin1(info.editName));
        edit->SetViewAsHex(true);
        edit->SetDigits(info.digits);
        edit->SetMinValue(0);
        edit->SetMaxValue(info.maximum);
        // Its whole value shows, also beside the long calibration captions.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(info.digits + 3, QLatin1Char('D'))));
        connect(edit, &THexEdit::OnValueChange, this, [this, edit, field] {
            m_state.SetValue(field, edit->IntValue());
            ValueChange(edit);
        });
        m_edits[size_t(field)] = edit;
    }
    m_edits[TNVRParameters::Crc]->setEnabled(false);
    m_edits[TNVRParameters::CalculatedCrc]->setEnabled(false);
    edNVRUUID->setObjectName(QStringLiteral("edNVRUUID"));
    edNVRUUID->setMaxLength(TNVRParameters::UuidTextLength);
    edNVRUUID->setMinimumWidth(edNVRUUID->fontMetrics().horizontalAdvance(QString(TNVRParameters::UuidTextLength + 2, QLatin1Char('D'))));
    edNVRUUID->installEventFilter(this);
    connect(edNVRUUID, &QLineEdit::editingFinished, this, [this] {
        m_state.SetUuidText(edNVRUUID->text());
        ValueChange(edNVRUUID);
    });

    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setToolTip(QStringLiteral("Exports the selected NVR parameters to an NVR Parameter File (*.NEF)"));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setToolTip(QStringLiteral("Imports NVR parameters from an NVR Parameter file (*.NEF)"));
    connect(btnExport, &QPushButton::clicked, this, &TfraNVRParameters::btnExportClick);
    connect(btnImport, &QPushButton::clicked, this, &TfraNVRParameters::btnImportClick);

    using P = TNVRParameters;
    auto *left = new QVBoxLayout;
    left->addWidget(group(QStringLiteral("NVR Layout Revision"), {P::Rev, P::Pins, P::Hver, P::Uuid, P::Crc, P::CalculatedCrc}));
    left->addWidget(group(QStringLiteral("USB Parameters"), {P::IdVen, P::IdProd}));
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("Non-Volatile Memory (NVM) Parameters"), {P::Nvmt, P::Nvms, P::Nvmp, P::Nvmcs}));
    right->addWidget(group(QStringLiteral("SAW Parameters"), {P::Sawc, P::Sawb}));
    right->addWidget(group(QStringLiteral("Calibration Parameters"), {P::Ccal, P::TxCal1, P::TxCal2}));
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnImport);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(&m_state, &TNVRParameters::Changed, this, &TfraNVRParameters::showState);
    showState();
}

QWidget *TfraNVRParameters::group(const QString &title, std::initializer_list<int> fields)
{
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (int field : fields) {
        QWidget *caption = field < TNVRParameters::ExportedCount
                               ? static_cast<QWidget *>(Box(field))
                               : new QLabel(QString::fromLatin1(TNVRParameters::Info(field).caption));
        QWidget *edit = field == TNVRParameters::Uuid ? static_cast<QWidget *>(edNVRUUID) : Edit(field);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return box;
}

int TfraNVRParameters::FieldOf(const QObject *edit) const
{
    if (edit == edNVRUUID)
        return TNVRParameters::Uuid;
    for (int field = 0; field < TNVRParameters::FieldCount; ++field)
        if (m_edits[size_t(field)] && m_edits[size_t(field)] == edit)
            return field;
    return -1;
}

void TfraNVRParameters::showState()
{
    for (int field = 0; field < TNVRParameters::FieldCount; ++field) {
        if (field < TNVRParameters::ExportedCount) {
            const QSignalBlocker blocker(m_boxes[size_t(field)]);
            m_boxes[size_t(field)]->setChecked(m_state.Checked(field));
            (field == TNVRParameters::Uuid ? static_cast<QWidget *>(edNVRUUID) : Edit(field))
                ->setEnabled(m_state.Checked(field));
        }
        if (THexEdit *edit = Edit(field))
            edit->SetIntValue(m_state.Value(field));
    }
    if (edNVRUUID->text() != m_state.UuidText())
        edNVRUUID->setText(m_state.UuidText());
}

void TfraNVRParameters::ValueChange(QObject *sender)
{
    if (!m_state.Updating)
        emit OnParameterChange(sender);
}

bool TfraNVRParameters::UuidKeyAccepted(QChar key)
{
    const ushort code = key.unicode();
    return code <= 48 || code >= 126 || QStringLiteral("0123456789ABCDEFXabcdefx").contains(key);
}

bool TfraNVRParameters::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edNVRUUID && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1 && !UuidKeyAccepted(text[0]))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

QList<QPair<QString, std::optional<QString>>> TfraNVRParameters::reportRows() const
{
    QList<QPair<QString, std::optional<QString>>> rows;
    if (!ReportList)
        return rows;
    for (int i = 0; i < ReportList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ReportList->topLevelItem(i);
        std::optional<QString> subItem;
        if (ReportList->columnCount() > 1 && !item->text(1).isEmpty())
            subItem = item->text(1);
        rows.append({item->text(0), subItem});
    }
    return rows;
}

void TfraNVRParameters::btnExportClick()
{
    if (!TfExportNVRParameters::Confirm(QStringLiteral("Export NVR Parameters"),
                                        QStringLiteral("The following NVR Parameters will be exported to an NVR Parameter file"),
                                        m_state.ExportRows(), window()))
        return;
    if (!SaveDialog)
        return;
    btnExport->setEnabled(false);
    const QString fileName = SaveDialog->ChooseFileToSave(QStringLiteral("Save NVR Export"), FileFilter, QStringLiteral("NEF"));
    QString error;
    if (!fileName.isEmpty()
        && (!m_state.Export(fileName, error)
            || !m_state.SaveReport(TNVRParameters::ReportFileName(fileName), reportRows(), error)))
        QorMessageDlg(QStringLiteral("Unable to write the NVR export '") + fileName + QStringLiteral("':\n") + error,
                      mtError, {mbOK});
    btnExport->setEnabled(true);
}

void TfraNVRParameters::btnImportClick()
{
    if (!OpenDialog)
        return;
    btnImport->setEnabled(false);
    m_state.Updating = true;
    bool taken = false;
    const QString fileName = OpenDialog->ChooseFileToOpen(QStringLiteral("Import NVR Export File"), FileFilter,
                                                          QStringLiteral("NEF"), QString());
    if (!fileName.isEmpty())
        taken = ImportFile(fileName, true);
    m_state.Updating = false;
    if (taken)
        ValueChange(nullptr);
    btnImport->setEnabled(true);
}

bool TfraNVRParameters::ImportFile(const QString &fileName, bool confirm)
{
    const QList<TNvrParameter> parameters = LoadParameters(fileName, TNVRParameters::MissingCount);
    if (confirm
        && !TfExportNVRParameters::Confirm(QStringLiteral("Import NVR Parameters"),
                                           QStringLiteral("The following NVR Parameters will be imported into VDS"),
                                           TNVRParameters::ImportRows(parameters), window()))
        return false;
    m_state.Import(parameters);
    return true;
}
