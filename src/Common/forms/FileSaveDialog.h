#pragma once
// The save dialog that callers hand to the engine's report operations: the
// engine presets the proposed name, folder, title and filter, runs it and
// takes the chosen file name back.

#include "Common/engine/ZenoScript.h"

#include <QStringList>

class QWidget;

class TFileSaveDialog final : public TZenoScript::TSaveDialog {
public:
    explicit TFileSaveDialog(QWidget *parent = nullptr) : m_parent(parent) {}

    // False when the user cancels; FileName is then unchanged.
    bool Execute() override;

    // The dialog's name filters for a filter of pairs "text|patterns|text|patterns",
    // patterns separated by ";".
    static QStringList NameFilters(const QString &filter);

private:
    QWidget *m_parent;
};
