#pragma once
// The suite's save dialog, also handed to the engine's report operations:
// the caller presets the proposed name, folder, title, filter and default
// extension, runs it and takes the chosen file name back. It asks before an
// existing file is replaced unless the caller says it asks itself.

#include "Common/engine/ZenoScript.h"

#include <QStringList>

class QWidget;

class TFileSaveDialog final : public TZenoScript::TSaveDialog {
public:
    explicit TFileSaveDialog(QWidget *parent = nullptr) : m_parent(parent) {}

    // False when the user cancels; FileName is then unchanged.
    bool Execute() override;

    // True when fileName (letter case ignored) does not exist or the user
    // agrees to replace it.
    static bool AllowReplacing(const QString &fileName);

    // The dialog's name filters for a filter of pairs "text|patterns|text|patterns",
    // patterns separated by ";".
    static QStringList NameFilters(const QString &filter);

private:
    QWidget *m_parent;
};
