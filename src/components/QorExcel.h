#pragma once
// Spreadsheet export: a new workbook with one sheet whose cells are filled
// with texts, written as an .xlsx file (libxlsxwriter) when the writer is
// disconnected.

#include <QObject>
#include <QString>

#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;

// A workbook that could not be made or written, or a cell outside the sheet.
class EQorExcelError : public std::runtime_error {
public:
    explicit EQorExcelError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

class TQorExcel : public QObject {
    Q_OBJECT
public:
    explicit TQorExcel(QObject *owner = nullptr);
    // A workbook still open is discarded, not written.
    ~TQorExcel() override;

    // The .xlsx file that Disconnect writes; set before Connect.
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    bool bConnected() const { return m_workbook != nullptr; }

    // Rows go to the file as they are written, each row before the next,
    // so memory stays flat; a cell of a row already passed is lost. Set before Connect.
    void SetConstantMemory(bool value) { m_constantMemory = value; }

    // Starts a new workbook with one sheet; nothing when one is open.
    // EQorExcelError when no file name is set or the workbook cannot be made.
    void Connect();
    // Sets the cell at row and column (both from 1, as the sheet counts them)
    // to value, connecting first when needed. EQorExcelError for a cell
    // outside the sheet or a text the sheet cannot hold.
    void WriteData(int column, int row, const QString &value);
    // Writes the workbook to FileName in one piece (the old file stays when
    // writing fails) and closes it; nothing when none is open. The workbook
    // is closed even when writing fails, which raises EQorExcelError.
    void Disconnect();

private:
    // Closes the workbook into its temporary file; empty or why it failed.
    QString closeWorkbook();

    QString m_fileName;
    QString m_workbookPath; // the temporary file the library writes
    QByteArray m_libraryTempFolder;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    bool m_constantMemory = false;
};
