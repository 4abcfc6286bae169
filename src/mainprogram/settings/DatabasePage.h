#pragma once
// The settings dialog's Database page: the production database in use, its
// connection editor and test, the statistics of ProgStatus, its folder and
// the database explorer.

#include "mainprogram/core/Setup.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tdm;
class TVextron;

class TDatabasePage : public QWidget
{
    Q_OBJECT

public:
    // dm may be null: the page then says the database cannot be used.
    TDatabasePage(TVextron &state, TSetup &values, Tdm *dm, QWidget *owner = nullptr);

    // The dialog opens: the connection is closed and its details shown.
    void Load();
    void DecodeConnection();
    void btnRefreshStatsClick();

    // Starts the database explorer; set by the main window.
    std::function<void()> OnRunDBExplorer;

    QGroupBox *grDatabase;
    QPushButton *btnTestConnection;
    QPushButton *btnDBExplorer;
    QPushButton *btnSetup;
    QPushButton *btnLocate;
    QPushButton *btnRefreshStats;
    QLineEdit *edProvider;
    QLineEdit *edSource;
    QLabel *labCatalog;
    QLineEdit *edCatalog;
    QLineEdit *edUserName;
    QLineEdit *edPassword;
    QRadioButton *radSSPI;
    QRadioButton *radUserName;
    QGroupBox *grProgStatus;
    QLineEdit *edRecordCount;
    QLineEdit *edMaxID;
    QLineEdit *edLastUpdateDate;
    QLineEdit *edVersion;
    QLabel *labADOError;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showDetails(const TDatabaseDetails &details);
    void showStats();
    void elideSource();
    void btnSetupClick();
    void btnTestConnectionClick();
    void btnLocateClick();

    TVextron &m_state;
    TSetup &m_values;
    Tdm *m_dm;
    TDatabaseDetails m_details;
    TDatabaseStatistics m_stats;
};
