#pragma once
// The settings dialog's Printer page: the label printer's port, the label
// template and a test label.

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class TSetup;
class TVextron;

class TPrinterPage : public QWidget
{
    Q_OBJECT

public:
    TPrinterPage(TVextron &state, TSetup &values, QWidget *owner = nullptr);

    // Shows the values without storing anything.
    void Load();

    QComboBox *coParallelPort;
    QTextBrowser *rePrinterSetup;
    QLineEdit *edLabelTemplate;
    QPushButton *btnBrowseTemplate;
    QLineEdit *edSerialField;
    QPushButton *btnPrint;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showTemplate();
    void btnBrowseTemplateClick();
    void btnPrintClick();

    TVextron &m_state;
    TSetup &m_values;
};
