#include "Common/forms/FileDialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace {

class TNameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    // Without an icon theme the system's icons are empty, and the dialog's
    // side bar warns of each empty picture it scales: the style's own then.
    QIcon icon(IconType type) const override
    {
        const QIcon themed = QAbstractFileIconProvider::icon(type);
        if (!themed.isNull())
            return themed;
        QStyle *style = QApplication::style();
        switch (type) {
        case Computer:
            return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop:
            return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan:
            return style->standardIcon(QStyle::SP_TrashIcon);
        case Network:
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive:
            return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder:
            return style->standardIcon(QStyle::SP_DirIcon);
        case File:
            break;
        }
        return style->standardIcon(QStyle::SP_FileIcon);
    }

    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QAbstractFileIconProvider::icon(info);
        const QIcon themed = QIcon::fromTheme(mimeType(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QMimeType mime = mimeType(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType mimeType(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

QAbstractFileIconProvider &nameOnlyIcons()
{
    static TNameOnlyIconProvider provider;
    return provider;
}

} // namespace

TFileDialog::TFileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
    : QFileDialog(parent, caption, QFileInfo(directory).isFile() ? QFileInfo(directory).absolutePath() : directory,
                  filter)
{
    // Before anything lists a file: the model asks the provider as each one
    // comes in, so a file named as the directory is selected only now.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&nameOnlyIcons());
    if (auto *files = findChild<QFileSystemModel *>()) {
        // Files come in batches and are shown in sorted layouts, also after
        // the folder reads as loaded: the columns are fitted once they settle.
        m_fitLater.setSingleShot(true);
        connect(&m_fitLater, &QTimer::timeout, this, [this] { fitListedColumns(QFileDialog::directory().absolutePath()); });
        connect(files, &QFileSystemModel::directoryLoaded, this, &TFileDialog::fitListedColumns);
        connect(files, &QAbstractItemModel::rowsInserted, &m_fitLater, qOverload<>(&QTimer::start));
        connect(files, &QAbstractItemModel::layoutChanged, &m_fitLater, qOverload<>(&QTimer::start));
    }
    if (QFileInfo(directory).isFile())
        selectFile(directory);
}

int TFileDialog::cellMargins() const
{
    const auto *details = findChild<QTreeView *>(QStringLiteral("treeView"));
    return 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1)
           + 2 * details->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, details);
}

void TFileDialog::fitListedColumns(const QString &folder)
{
    auto *details = findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *files = findChild<QFileSystemModel *>();
    if (details == nullptr || files == nullptr)
        return;
    const QModelIndex parent = files->index(folder);
    const QFontMetrics metrics(details->font());
    int widestType = 0;
    m_widestName = 0;
    for (int row = 0; row < files->rowCount(parent); ++row) {
        const QFileInfo file = files->fileInfo(files->index(row, 0, parent));
        // Asked of the provider: the model learns the types later, file by file.
        widestType = std::max(widestType, metrics.horizontalAdvance(files->iconProvider()->type(file)));
        m_widestName = std::max(m_widestName, metrics.horizontalAdvance(file.fileName()));
    }
    QHeaderView *header = details->header();
    header->resizeSection(2, std::max(header->sectionSize(2), widestType + cellMargins()));
    fitNameColumn();
}

void TFileDialog::fitNameColumn()
{
    auto *details = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (details == nullptr || !isVisible() || m_widestName == 0)
        return;
    // The name column takes what the others leave: the dialog grows, within
    // its screen, until the longest name it lists shows whole, with room
    // kept for a vertical scroll bar.
    QHeaderView *header = details->header();
    int needed = m_widestName + details->iconSize().width() + details->indentation() + cellMargins();
    for (int column = 1; column < header->count(); ++column)
        needed += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
    if (!details->verticalScrollBar()->isVisible())
        needed += details->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, details);
    const int missing = needed - details->viewport()->width();
    if (missing <= 0)
        return;
    const QScreen *shown = screen();
    const int room = shown != nullptr ? shown->availableGeometry().width() : width() + missing;
    resize(std::min(width() + missing, std::max(width(), room)), height());
}

void TFileDialog::showEvent(QShowEvent *event)
{
    // The view exists and has its stored widths only once the dialog shows.
    fitDetailColumns();
    QFileDialog::showEvent(event);
    // Once laid out: the list's width is known only then.
    QTimer::singleShot(0, this, &TFileDialog::fitNameColumn);
}

// Qt sizes the size and date columns to a sample text without the cell's
// margins, so a size such as "92.50 KiB" shows cut ("92....KiB").
void TFileDialog::fitDetailColumns()
{
    auto *details = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (details == nullptr)
        return;
    const QFontMetrics metrics(details->font());
    const int margins = cellMargins();
    // The texts the file model writes, at their widest.
    const QLocale locale = QLocale::system();
    int sizeWidth = 0;
    for (qint64 unit = 1; unit <= (qint64(1) << 40); unit <<= 10)
        sizeWidth = std::max(sizeWidth, metrics.horizontalAdvance(locale.formattedDataSize(1024 * unit - 1)));
    const QString widestDate = locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    QHeaderView *header = details->header();
    header->resizeSection(1, std::max(header->sectionSize(1), sizeWidth + margins));
    header->resizeSection(3, std::max(header->sectionSize(3), metrics.horizontalAdvance(widestDate) + margins));
    // The name takes what the others leave, so a vertical scroll bar that
    // narrows the list narrows the name, not the type and date at its edge.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TFileDialog::accept()
{
    auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = name == nullptr ? QString() : name->text().trimmed();
    if (!typed.contains(u'*') && !typed.contains(u'?')) {
        QFileDialog::accept();
        return;
    }
    const QFileInfo pattern(QDir(directory().absolutePath()).absoluteFilePath(typed));
    setDirectory(pattern.absolutePath());
    QStringList filters = nameFilters();
    filters.removeAll(pattern.fileName());
    filters.prepend(pattern.fileName());
    setNameFilters(filters);
    selectNameFilter(pattern.fileName());
}

QString TFileDialog::OpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter, int filterIndex)
{
    TFileDialog dialog(parent, caption, directory, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (filterIndex > 0 && filterIndex <= dialog.nameFilters().size())
        dialog.selectNameFilter(dialog.nameFilters().at(filterIndex - 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
