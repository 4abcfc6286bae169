#pragma once
// Where each prompt window was last: its geometry as the binary value named
// after the form ("fPromptDialog", ...) under Software\Vextron\Tools. A
// value that cannot be read or written is left alone: the window then opens
// where it was designed to.

#include <QByteArray>
#include <QString>

QByteArray LoadPromptPlacement(const QString &formName);
void SavePromptPlacement(const QString &formName, const QByteArray &geometry);
