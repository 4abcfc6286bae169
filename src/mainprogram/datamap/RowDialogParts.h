#pragma once
// What the read and write row dialogs share: their edits (bounded, and
// refusing the characters the stored item lines use as separators), the
// picker buttons, the address and size edits, and the file picker.

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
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
QRadioButton *rowRadio(QWidget *parent, const char *name, const char *text);

// The upper part both row dialogs share: number, name, the start address
// and size groups (with their "Auto Size" choices when automatic), the data
// type list.
struct TRowTop {
    QWidget *widget;
    QLineEdit *edNo, *edName;
    QGroupBox *grStartAddress;
    QRadioButton *radFixedStartAddress, *radDatabaseAddress, *radAutoStart;
    THexEdit *heAddress;
    QLineEdit *edStartAddress;
    QToolButton *sbtnAddress;
    QComboBox *cbDataType;
    QGroupBox *grBytes;
    QRadioButton *radFixedSize, *radSizeFromDB, *radAutoSize;
    THexEdit *heSize;
    QLineEdit *edSizeFromDB;
    QToolButton *sbtnSize;
};
TRowTop buildRowTop(QWidget *parent, const QStringList &dataTypes, bool automatic);

// Lays the two "From ... To" ranges of a check out in panel.
void layOutRanges(QWidget *panel, QLineEdit *from1, QLineEdit *to1, QLineEdit *from2, QLineEdit *to2);
