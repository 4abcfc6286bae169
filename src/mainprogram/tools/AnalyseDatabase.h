#pragma once
// TfAnalyseDatabase: the modal window in which the engineer browses the
// production history (TAnalyseDatabase) through its filters; the grid's
// column layout is kept in the settings between openings.

#include "Common/database/AnalyseDatabase.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimer;
class TStatusPanel;
class TADOConnection;
class TAnalyseModel;

namespace platform {
class TRegIniFile;
}

class TfAnalyseDatabase : public QDialog {
    Q_OBJECT
public:
    explicit TfAnalyseDatabase(TADOConnection &connection, QWidget *parent = nullptr);
    ~TfAnalyseDatabase() override;

    // The filters as the controls set them.
    TAnalyseFilters Filters() const;
    void RefreshFilters();
    // Runs the query; a failure is shown and leaves the grid empty.
    void RefreshNow();
    void actClearExecute();
    void SavePreferences();
    int RecordCount() const;

    QComboBox *cbStatus = nullptr;
    QComboBox *cbScriptName = nullptr;
    QComboBox *cbSystemError = nullptr;
    QLineEdit *edErrorMessage = nullptr;
    QCheckBox *chDate = nullptr;
    QDateEdit *dtFrom = nullptr;
    QDateEdit *dtTo = nullptr;
    QCheckBox *chMonth = nullptr;
    QComboBox *cbMonth = nullptr;
    QComboBox *cbYear = nullptr;
    QLabel *labFrom = nullptr;
    QLabel *labTo = nullptr;
    QLabel *labMonth = nullptr;
    QLabel *labYear = nullptr;
    QRadioButton *radASC = nullptr;
    QRadioButton *radDESC = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnClear = nullptr;
    QTableView *grid = nullptr;
    QStatusBar *sb = nullptr;
    TStatusPanel *sbRecord = nullptr;
    QTimer *typingPause = nullptr; // the error text refreshes once typing pauses

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void chMonthClick(QCheckBox *clicked);
    void followDateFilters();
    void layOutColumns();
    void showRecordPanel();
    int characterWidth() const;

    TAnalyseDatabase m_database;
    std::unique_ptr<platform::TRegIniFile> m_settings;
    TAnalyseModel *m_model = nullptr;
    QList<TAnalyseColumn> m_columns;
    bool m_inDateClick = false;
    bool m_shown = false;
};

// Edit > Analyse Database: the window on the main window's production
// database, modal.
void RegisterAnalyseDatabaseWindow();
