#include "mainprogram/tools/ProgCredits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct Column {
    const char *header;
    int width;
};
constexpr Column kColumns[] = {{"No.", 40},         {"Project Name", 120}, {"Version", 80},  {"Build Date", 100},
                               {"Size", 60},        {"Restricted", 120},   {"Credits", 120}};

} // namespace

TfProgCredits::TfProgCredits(TZenoScript &engine, int model, QWidget *owner)
    : QDialog(owner)
    , labHeading(new QLabel)
    , sgProjects(new QTableWidget(0, int(std::size(kColumns))))
    , spCredits(new QSpinBox(sgProjects->viewport()))
    , btnOK(new QPushButton(QStringLiteral("&Set")))
    , btnCancel(new QPushButton(QStringLiteral("Cancel")))
    , m_state(engine, model)
{
    setObjectName(QStringLiteral("fProgCredits"));
    setWindowTitle(QStringLiteral("Programmer Credits"));
    labHeading->setWordWrap(true);
    sgProjects->setObjectName(QStringLiteral("sgProjects"));
    sgProjects->verticalHeader()->hide();
    sgProjects->setSelectionMode(QAbstractItemView::SingleSelection);
    sgProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        sgProjects->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kColumns[c].header)));
        sgProjects->setColumnWidth(c, kColumns[c].width);
    }
    sgProjects->horizontalHeader()->setStretchLastSection(true);
    sgProjects->setMinimumWidth(660);
    sgProjects->installEventFilter(this);
    spCredits->setRange(0, TProgCredits::kMaxCredits);
    spCredits->hide();
    spCredits->installEventFilter(this);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);

    connect(sgProjects, &QTableWidget::cellClicked, this, &TfProgCredits::cellChosen);
    // Reached with the keyboard, a restricted row's credits open for typing too.
    connect(sgProjects, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column == kCreditsColumn)
            cellChosen(row, column);
    });
    connect(sgProjects, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kRestrictedColumn)
            toggle(row);
    });
    connect(spCredits, &QSpinBox::editingFinished, this, &TfProgCredits::spCreditsExit);
    connect(btnOK, &QPushButton::clicked, this, &TfProgCredits::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labHeading);
    layout->addWidget(sgProjects, 1);
    layout->addLayout(buttons);
    resize(700, 360);
}

void TfProgCredits::Display(TZenoScript &engine, int model, QWidget *owner)
{
    TfProgCredits dialog(engine, model, owner);
    dialog.Load();
    dialog.exec();
}

void TfProgCredits::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    labHeading->setText(m_state.HeadingText());
    if (m_state.GetPreview())
        m_state.ReadEepromCredits();
    QApplication::restoreOverrideCursor();
    fillGrid();
}

void TfProgCredits::fillGrid()
{
    sgProjects->setRowCount(int(m_state.Rows.size()));
    for (int row = 0; row < sgProjects->rowCount(); ++row) {
        const TCreditRow &entry = m_state.Rows[row];
        const QString texts[] = {entry.number, entry.name, entry.version, entry.buildDate, entry.size};
        for (int c = 0; c < kRestrictedColumn; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled); // only the last two columns can be chosen
            sgProjects->setItem(row, c, item);
        }
        auto *restricted = new QTableWidgetItem;
        restricted->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        sgProjects->setItem(row, kRestrictedColumn, restricted);
        auto *credits = new QTableWidgetItem;
        credits->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        sgProjects->setItem(row, kCreditsColumn, credits);
        showRow(row);
    }
    btnOK->setEnabled(m_state.CanSet);
}

void TfProgCredits::showRow(int row)
{
    const TCreditRow &entry = m_state.Rows[row];
    sgProjects->item(row, kRestrictedColumn)->setCheckState(entry.restricted ? Qt::Checked : Qt::Unchecked);
    sgProjects->item(row, kCreditsColumn)->setText(TProgCredits::CreditsText(entry));
}

void TfProgCredits::toggle(int row)
{
    if (spCredits->isVisible())
        spCreditsExit();
    m_state.ToggleRestriction(row);
    showRow(row);
}

void TfProgCredits::cellChosen(int row, int column)
{
    if (spCredits->hasFocus())
        return;
    if (column == kRestrictedColumn) {
        toggle(row);
    } else if (column == kCreditsColumn && m_state.Rows[row].restricted) {
        m_editedRow = row;
        spCredits->setGeometry(sgProjects->visualItemRect(sgProjects->item(row, column)).adjusted(-2, -2, 2, 3));
        spCredits->setValue(m_state.Rows[row].credits);
        spCredits->show();
        spCredits->raise();
        spCredits->setFocus();
        spCredits->selectAll();
    }
}

void TfProgCredits::spCreditsExit()
{
    if (m_editedRow < 0)
        return;
    const int row = std::exchange(m_editedRow, -1);
    m_state.Rows[row].credits = spCredits->value();
    spCredits->hide();
    showRow(row);
    sgProjects->setFocus();
}

bool TfProgCredits::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == spCredits && event->type() == QEvent::FocusOut)
        spCreditsExit();
    if (watched == sgProjects && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space toggles the restriction; other typing does nothing in the grid.
        if (key->key() == Qt::Key_Space && sgProjects->currentColumn() == kRestrictedColumn
            && sgProjects->currentRow() >= 0) {
            toggle(sgProjects->currentRow());
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfProgCredits::btnOKClick()
{
    if (spCredits->isVisible())
        spCreditsExit();
    if (m_state.WriteEepromCredits())
        accept();
}
