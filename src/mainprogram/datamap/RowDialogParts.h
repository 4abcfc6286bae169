#pragma once
// What the read and write row dialogs share: their edits (bounded, and
// refusing the characters the stored item lines use as separators), the
// picker buttons, the address and size edits, and the file picker.

#include <QString>

class QLineEdit;
class QObject;
class QValidator;
class QToolButton;
class QWidget;
class THexEdit;

// Picks a file to open; empty when the user cancelled. filter is in Qt's form.
class TFileChooser {
public:
    virtual ~TFileChooser() = default;
    virtual QString ChooseFile(const QString &title, const QString &filter) = 0;
};

// The suite's open dialog.
class TDialogFileChooser : public TFileChooser {
public:
    QWidget *Owner = nullptr;
    QString ChooseFile(const QString &title, const QString &filter) override;
};

enum class TRowText { Free, Field, Name };

// An edit of a row dialog: at most 40 characters, unless maxLength says
// otherwise; Field and Name edits refuse "|", Name edits also ",".
QLineEdit *rowEdit(QWidget *parent, const char *name, TRowText kind = TRowText::Free, int maxLength = 40);
QValidator *rowTextValidator(QObject *parent, TRowText kind);
QToolButton *pickerButton(QWidget *parent, const char *name, const QString &hint = {});
// "0x" and six hex digits, -1 to 1000000 until bounded.
THexEdit *rowHexEdit(QWidget *parent, const char *name);
