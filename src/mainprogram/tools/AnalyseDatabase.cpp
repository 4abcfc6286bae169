#include "mainprogram/tools/AnalyseDatabase.h"

#include "components/widgets/ColumnWidths.h"
#include "components/widgets/StatusPanels.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DataModule.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "platform/RegIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The query's rows, line breaks in texts shown as two blanks.
class TAnalyseModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        QVariant value = QSqlQueryModel::data(index, role);
        if (role == Qt::DisplayRole && value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            text.replace(QLatin1String("\r\n"), QLatin1String("  ")).replace(u'\n', QLatin1String("  "));
            return text;
        }
        return value;
    }
};

namespace {

constexpr int kTypingPauseMs = 300;

QLabel *labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// Refills a list, keeping the entry shown when it is still offered.
void refill(QComboBox *list, const QStringList &values)
{
    const QSignalBlocker quiet(list);
    const QString shown = list->currentText();
    list->clear();
    list->addItems(values);
    const int again = list->findText(shown);
    list->setCurrentIndex(again >= 0 ? again : (list->count() > 0 ? 0 : -1));
}

} // namespace

TfAnalyseDatabase::TfAnalyseDatabase(TADOConnection &connection, QWidget *parent)
    : QDialog(parent), m_database(connection)
{
    setWindowTitle(QStringLiteral("Analyse Database"));
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);

    auto *grFilters = new QGroupBox(QStringLiteral("Filters"));
    auto *filters = new QGridLayout(grFilters);
    cbStatus = new QComboBox;
    cbScriptName = new QComboBox;
    cbSystemError = new QComboBox;
    edErrorMessage = new QLineEdit;
    filters->addWidget(labelFor(QStringLiteral("&Status:"), cbStatus), 0, 0);
    filters->addWidget(cbStatus, 0, 1);
    filters->addWidget(labelFor(QStringLiteral("S&cript Name"), cbScriptName), 1, 0);
    filters->addWidget(cbScriptName, 1, 1);
    filters->addWidget(labelFor(QStringLiteral("Sys&tem Error"), cbSystemError), 2, 0);
    filters->addWidget(cbSystemError, 2, 1);
    filters->addWidget(labelFor(QStringLiteral("&Error Message Contains"), edErrorMessage), 3, 0);
    filters->addWidget(edErrorMessage, 3, 1);

    chDate = new QCheckBox(QStringLiteral("Filter by Specific Date"));
    dtFrom = new QDateEdit;
    dtTo = new QDateEdit;
    for (QDateEdit *picker : {dtFrom, dtTo})
        picker->setCalendarPopup(true);
    filters->addWidget(chDate, 0, 2, 1, 2);
    labFrom = labelFor(QStringLiteral("&From"), dtFrom);
    labTo = labelFor(QStringLiteral("&To"), dtTo);
    filters->addWidget(labFrom, 1, 2);
    filters->addWidget(dtFrom, 1, 3);
    filters->addWidget(labTo, 2, 2);
    filters->addWidget(dtTo, 2, 3);

    chMonth = new QCheckBox(QStringLiteral("Filter by Month"));
    cbMonth = new QComboBox;
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(QLocale(QLocale::English).standaloneMonthName(month));
    cbMonth->setCurrentIndex(-1);
    cbYear = new QComboBox;
    filters->addWidget(chMonth, 0, 4, 1, 2);
    labMonth = labelFor(QStringLiteral("&Month"), cbMonth);
    labYear = labelFor(QStringLiteral("&Year"), cbYear);
    filters->addWidget(labMonth, 1, 4);
    filters->addWidget(cbMonth, 1, 5);
    filters->addWidget(labYear, 2, 4);
    filters->addWidget(cbYear, 2, 5);

    radASC = new QRadioButton(QStringLiteral("Order Ascending"));
    radDESC = new QRadioButton(QStringLiteral("Order Descending"));
    radASC->setChecked(true);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"));
    btnClear = new QPushButton(QStringLiteral("&Clear"));
    filters->addWidget(radASC, 0, 6);
    filters->addWidget(radDESC, 1, 6);
    filters->addWidget(btnRefresh, 0, 7);
    filters->addWidget(btnClear, 1, 7);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(8, 1);
    layout->addWidget(grFilters);

    m_model = new TAnalyseModel(this);
    grid = new QTableView;
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(true);
    grid->setMouseTracking(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    layout->addWidget(grid, 1);

    sb = new QStatusBar;
    sbRecord = new TStatusPanel(150);
    sb->addWidget(sbRecord);
    auto *second = new QLabel;
    second->setMinimumWidth(100);
    auto *third = new QLabel;
    third->setMinimumWidth(50);
    sb->addWidget(second);
    sb->addWidget(third);
    layout->addWidget(sb);

    typingPause = new QTimer(this);
    typingPause->setSingleShot(true);
    typingPause->setInterval(kTypingPauseMs);

    for (QComboBox *list : {cbStatus, cbScriptName, cbSystemError, cbMonth, cbYear})
        connect(list, &QComboBox::currentIndexChanged, this, &TfAnalyseDatabase::RefreshNow);
    connect(edErrorMessage, &QLineEdit::textChanged, typingPause, qOverload<>(&QTimer::start));
    connect(typingPause, &QTimer::timeout, this, &TfAnalyseDatabase::RefreshNow);
    connect(dtFrom, &QDateEdit::dateChanged, this, &TfAnalyseDatabase::RefreshNow);
    connect(dtTo, &QDateEdit::dateChanged, this, &TfAnalyseDatabase::RefreshNow);
    connect(chDate, &QCheckBox::clicked, this, [this] { chMonthClick(chDate); });
    connect(chMonth, &QCheckBox::clicked, this, [this] { chMonthClick(chMonth); });
    connect(radASC, &QRadioButton::clicked, this, &TfAnalyseDatabase::RefreshNow);
    connect(radDESC, &QRadioButton::clicked, this, &TfAnalyseDatabase::RefreshNow);
    connect(btnRefresh, &QPushButton::clicked, this, &TfAnalyseDatabase::RefreshNow);
    connect(btnClear, &QPushButton::clicked, this, &TfAnalyseDatabase::actClearExecute);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfAnalyseDatabase::showRecordPanel);
    connect(grid, &QTableView::entered, this,
            [this](const QModelIndex &index) { grid->setToolTip(QStringLiteral("Column %1").arg(index.column())); });
    followDateFilters();
}

TfAnalyseDatabase::~TfAnalyseDatabase() = default;

void TfAnalyseDatabase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    {
        const QSignalBlocker quietTo(dtTo), quietFrom(dtFrom);
        const QDate today = QDate::currentDate();
        dtTo->setMaximumDate(today);
        dtTo->setDate(today);
        dtFrom->setDate(QDate(today.year(), today.month(), 1));
    }
    m_settings = std::make_unique<platform::TRegIniFile>(QStringLiteral("Software\\Vextron\\Tools"));
    RefreshFilters();
    RefreshNow();
}

void TfAnalyseDatabase::done(int result)
{
    SavePreferences();
    QDialog::done(result);
}

TAnalyseFilters TfAnalyseDatabase::Filters() const
{
    TAnalyseFilters filters;
    filters.Status = cbStatus->currentIndex() >= 0 ? cbStatus->currentText() : TAnalyseFilters::All();
    filters.ScriptName = cbScriptName->currentIndex() >= 0 ? cbScriptName->currentText() : TAnalyseFilters::All();
    filters.SystemError = cbSystemError->currentIndex() >= 0 ? cbSystemError->currentText() : TAnalyseFilters::All();
    filters.ErrorMessage = edErrorMessage->text();
    filters.ByDate = chDate->isChecked();
    filters.From = dtFrom->date();
    filters.To = dtTo->date();
    filters.ByMonth = chMonth->isChecked() && cbMonth->currentIndex() >= 0 && cbYear->currentIndex() >= 0;
    filters.Month = cbMonth->currentIndex() + 1;
    filters.Year = cbYear->currentText().toInt();
    filters.Ascending = radASC->isChecked();
    return filters;
}

void TfAnalyseDatabase::RefreshFilters()
{
    try {
        refill(cbStatus, m_database.StatusList());
        refill(cbScriptName, m_database.ScriptNameList());
        refill(cbYear, m_database.YearList());
        refill(cbSystemError, m_database.SystemErrorList());
    } catch (const TDatabaseError &e) {
        QorMessageDlg(e.message(), mtError, {mbOK});
    }
}

void TfAnalyseDatabase::RefreshNow()
{
    typingPause->stop();
    if (!m_shown)
        return;
    const int row = grid->currentIndex().row();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        m_model->setQuery(m_database.Run(Filters()));
        while (m_model->canFetchMore())
            m_model->fetchMore();
    } catch (const TDatabaseError &e) {
        m_model->clear();
        failure = e.message();
    }
    // Back to the row shown before, else the first, as an opened data set stands.
    if (m_model->rowCount() > 0)
        grid->setCurrentIndex(m_model->index(row >= 0 && row < m_model->rowCount() ? row : 0, 0));
    layOutColumns();
    showRecordPanel();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        QorMessageDlg(failure, mtError, {mbOK});
}

int TfAnalyseDatabase::RecordCount() const
{
    return m_model->rowCount();
}

int TfAnalyseDatabase::characterWidth() const
{
    return std::max(1, grid->fontMetrics().averageCharWidth());
}

void TfAnalyseDatabase::layOutColumns()
{
    QStringList names;
    const QSqlRecord record = m_model->record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    m_columns = m_settings ? LoadPreferences(names, *m_settings) : QList<TAnalyseColumn>();
    for (int i = 0; i < m_columns.size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, m_columns.at(i).Title);
        grid->setColumnHidden(i, !m_columns.at(i).Visible);
        if (m_columns.at(i).DisplayWidth > 0)
            grid->setColumnWidth(i, m_columns.at(i).DisplayWidth * characterWidth());
    }
    WidenColumnsToContents(grid, TColumnFit::Header);
}

void TfAnalyseDatabase::SavePreferences()
{
    if (!m_settings)
        return;
    for (int i = 0; i < m_columns.size(); ++i) {
        m_columns[i].Visible = !grid->isColumnHidden(i);
        if (m_columns[i].Visible)
            m_columns[i].DisplayWidth = std::max(1, grid->columnWidth(i) / characterWidth());
    }
    ::SavePreferences(m_columns, *m_settings);
}

void TfAnalyseDatabase::showRecordPanel()
{
    const int count = m_model->rowCount();
    sbRecord->ShowText(m_model->query().isActive() || count > 0
                     ? QStringLiteral("Record %1 of %2").arg(grid->currentIndex().row() + 1).arg(count)
                     : QString());
}

void TfAnalyseDatabase::actClearExecute()
{
    for (QComboBox *list : {cbStatus, cbScriptName, cbSystemError}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    chDate->setChecked(false);
    chMonth->setChecked(false);
    {
        const QSignalBlocker quiet(edErrorMessage);
        edErrorMessage->clear();
    }
    followDateFilters();
    RefreshNow();
}

void TfAnalyseDatabase::chMonthClick(QCheckBox *clicked)
{
    if (m_inDateClick)
        return;
    m_inDateClick = true;
    if (clicked == chMonth && chMonth->isChecked()) {
        chDate->setChecked(false);
        const QSignalBlocker quietMonth(cbMonth), quietYear(cbYear);
        if (cbMonth->currentIndex() < 0)
            cbMonth->setCurrentIndex(0);
        if (cbYear->currentIndex() < 0 && cbYear->count() > 0)
            cbYear->setCurrentIndex(0);
    } else if (clicked == chDate && chDate->isChecked()) {
        chMonth->setChecked(false);
    }
    followDateFilters();
    m_inDateClick = false;
    RefreshNow();
}

void TfAnalyseDatabase::followDateFilters()
{
    dtFrom->setEnabled(chDate->isChecked());
    dtTo->setEnabled(chDate->isChecked());
    cbMonth->setEnabled(chMonth->isChecked());
    cbYear->setEnabled(chMonth->isChecked());
    labFrom->setEnabled(chDate->isChecked());
    labTo->setEnabled(chDate->isChecked());
    labMonth->setEnabled(chMonth->isChecked());
    labYear->setEnabled(chMonth->isChecked());
}

void RegisterAnalyseDatabaseWindow()
{
    TToolWindows::Register(QStringLiteral("actAnalyseDatabse"), [](TMainWindowHost &host, QWidget *parent) {
        Tdm *dm = host.DataModule();
        if (!dm) {
            QorMessageDlg(QStringLiteral("Analyse Database: the production database could not be opened."), mtError,
                          {mbOK});
            return;
        }
        TfAnalyseDatabase window(dm->ado, parent);
        window.exec();
    });
}
