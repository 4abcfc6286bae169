#include "Common/forms/FileSaveDialog.h"

#include "Common/forms/FileDialog.h"
#include "Common/forms/QorMessageDlg.h"
#include "platform/FileResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

bool TFileSaveDialog::Execute()
{
    TFileDialog dialog(m_parent, Title, InitialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultExt);
    // Asked below, for the file the writers will find: letter case ignored.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.selectFile(FileName);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString chosen = dialog.selectedFiles().first();
        if (!AskBeforeReplacing || AllowReplacing(chosen)) {
            FileName = chosen;
            return true;
        }
        // No: the dialog again, on the name refused, for another one.
    }
}

bool TFileSaveDialog::AllowReplacing(const QString &fileName)
{
    const QString existing = platform::resolveFileName(fileName);
    return !QFileInfo::exists(existing)
           || QorMessageDlg(QDir::toNativeSeparators(existing)
                                + QStringLiteral(" already exists.\nDo you want to replace it?"),
                            mtConfirmation, {mbYes, mbNo})
                  == mrYes;
}

QStringList TFileSaveDialog::NameFilters(const QString &filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        text.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" means every file, with or without an extension.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters << text.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}
