#pragma once
// "Programmer Information": the texts of one information record and the
// firmware version that goes with it.

#include "firmwareupdater/core/ProgrammerInfo.h"

#include <QDialog>

class QLabel;

class CProgrammerInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgrammerInfoDlg(const ProgrammerInfoTexts &texts, QWidget *parent = nullptr);
    const ProgrammerInfoTexts &texts() const { return m_texts; }

private:
    ProgrammerInfoTexts m_texts;
};

// Shows the record's window modally.
void ShowProgrammerInfo(const QByteArray &record, const QString &version, QWidget *parent = nullptr);
