#include "Common/forms/FileDialog.h"

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>

namespace {

class TNameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;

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
    if (QFileInfo(directory).isFile())
        selectFile(directory);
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
