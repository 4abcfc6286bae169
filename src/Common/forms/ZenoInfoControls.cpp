/*
 * Fills combo boxes from the ZenoInfo tables and applies border and enabled state to all pages of
 * a tab widget.
 */
#include "Common/forms/ZenoInfoControls.h"

#include "Common/ZenoInfo.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>

void SetBaudRateOptions(QComboBox *box, quint8 microType)
{
    // Clearing and refilling would otherwise emit index changes; the blocker restores the signals
    // when the function returns.
    const QSignalBlocker quiet(box);
    const QString shown = box->currentText();
    box->clear();
    for (int rate : BaudRateOptions(microType))
        box->addItem(QString::number(rate));
    // findText gives -1 for a rate that is no longer offered, and index -1 clears the selection.
    box->setCurrentIndex(box->findText(shown));
}

void AddConnectionTypes(QComboBox *box, bool includeGlobal)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const CodedText &choice : ConnectionTypeChoices(includeGlobal))
        box->addItem(choice.text, choice.code);
}

int SetConnectionMethodIndex(const QComboBox *box, int code)
{
    // findData gives -1 for an unknown code, which is raised to 0.
    return qMax(box->findData(code), 0);
}

void SetTabSheetBorder(QTabWidget *pages, bool wizardView)
{
    const int border = wizardView ? 0 : 8;
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setContentsMargins(border, border, border, border);
}

void EnableTabSheets(bool enabled, QTabWidget *pages)
{
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setEnabled(enabled);
}
