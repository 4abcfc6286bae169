#pragma once
// TEraseFrame: the custom erase options of a project device, the state
// behind the frame TfEraseFrame. One tick per erase option of the device,
// stored in the section "Custom Erase" of the project work file under the
// option's description; the compiler reads the erase bytes and flags the
// ticks make.

#include <QList>
#include <QObject>
#include <QString>

class TDevice;
class TVXIniFile;

class TEraseFrame : public QObject
{
    Q_OBJECT

public:
    struct TEraseBox
    {
        QString Caption;
        QString Name;      // "ch" + index
        int Tag = 0;       // the option's value
        int EraseByte = 0;
        bool Enabled = true;
        bool Checked = false;
    };

    explicit TEraseFrame(QObject *owner = nullptr);

    // Spelled as the editor calls it.
    void Initalise(TDevice *device, TVXIniFile *workFile);
    void Clear();
    // The user ticked or unticked box index.
    void CheckBoxClick(int index, bool checked);
    // Ticks or unticks the option of that value as a click would; nothing
    // when the device has no such option or it is already so.
    void SetOptionChecked(int value, bool checked);
    quint8 GetEraseFuseByte(int eraseByte) const;
    bool GetEraseFlag(int value) const;

    const QList<TEraseBox> &Boxes() const { return FCheckBoxes; }

signals:
    void changed();

private:
    TDevice *FDevice = nullptr;
    TVXIniFile *FWorkFile = nullptr;
    QList<TEraseBox> FCheckBoxes;
};
