#include "components/QorExcel.h"

#include "platform/ProgramFolders.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

TQorExcel::TQorExcel(QObject *owner) : QObject(owner) {}

TQorExcel::~TQorExcel()
{
    if (bConnected()) {
        closeWorkbook();
        QFile::remove(m_workbookPath);
    }
}

void TQorExcel::Connect()
{
    if (bConnected())
        return;
    if (m_fileName.isEmpty())
        throw EQorExcelError(QStringLiteral("No file name is set for the spreadsheet"));

    QString tempFolder;
    try {
        tempFolder = platform::privateTempFolder();
    } catch (const platform::FolderError &error) {
        throw EQorExcelError(error.message());
    }
    QTemporaryFile reserved(tempFolder + QLatin1String("/workbook-XXXXXX.xlsx"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw EQorExcelError(QStringLiteral("Cannot make a workbook in %1: %2").arg(tempFolder, reserved.errorString()));
    m_workbookPath = reserved.fileName();
    reserved.close();

    m_libraryTempFolder = QFile::encodeName(tempFolder);
    lxw_workbook_options options = {};
    options.tmpdir = m_libraryTempFolder.data();
    options.constant_memory = m_constantMemory ? LXW_TRUE : LXW_FALSE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_workbookPath).constData(), &options);
    m_sheet = m_workbook ? workbook_add_worksheet(m_workbook, nullptr) : nullptr;
    if (!m_sheet) {
        if (m_workbook)
            closeWorkbook();
        QFile::remove(m_workbookPath);
        throw EQorExcelError(QStringLiteral("Cannot make a workbook for %1").arg(m_fileName));
    }
}

void TQorExcel::WriteData(int column, int row, const QString &value)
{
    if (row < 1 || column < 1 || row > LXW_ROW_MAX || column > LXW_COL_MAX)
        throw EQorExcelError(QStringLiteral("Cell at row %1, column %2 is outside the sheet").arg(row).arg(column));
    Connect();
    const lxw_error result = worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                    value.toUtf8().constData(), nullptr);
    if (result != LXW_NO_ERROR)
        throw EQorExcelError(QStringLiteral("Cannot write the cell at row %1, column %2: %3")
                                 .arg(row)
                                 .arg(column)
                                 .arg(QString::fromUtf8(lxw_strerror(result))));
}

void TQorExcel::Disconnect()
{
    if (!bConnected())
        return;
    QString error = closeWorkbook();
    if (error.isEmpty()) {
        QFile written(m_workbookPath);
        if (!written.open(QIODevice::ReadOnly))
            error = written.errorString();
        else
            platform::saveWholeFile(m_fileName, written.readAll(), error);
    }
    QFile::remove(m_workbookPath);
    if (!error.isEmpty())
        throw EQorExcelError(QStringLiteral("Cannot write the spreadsheet %1: %2").arg(m_fileName, error));
}

QString TQorExcel::closeWorkbook()
{
    const lxw_error result = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    return result == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(result));
}
