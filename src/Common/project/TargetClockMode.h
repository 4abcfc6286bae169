#pragma once
// TTargetClockMode: how an ARM target is clocked while it is programmed, the
// state behind the frame TfTargetClockMode. A list of entries, each with its
// clock mode code, chosen by the device family; the compiler reads the code
// of the selected entry.

#include <QList>
#include <QObject>
#include <QString>

class TTargetClockMode : public QObject
{
    Q_OBJECT

public:
    struct TEntry
    {
        QString Text;
        int Code = 0;
    };

    // Starts with the general list.
    explicit TTargetClockMode(QObject *owner = nullptr);

    void Initialise(quint8 microType, quint8 subFamily);
    void SetItemIndex(int code);
    int GetItemIndex() const;
    // The user chose entry index (-1 for none).
    void cbTargetClockModeChange(int index);

    const QList<TEntry> &Entries() const { return m_entries; }
    int SelectedIndex() const { return m_selected; }
    QString Text() const { return m_selected >= 0 ? m_entries[m_selected].Text : QString(); }
    bool IsCorvane() const { return m_corvane; }
    bool IsSTM32() const { return m_stm32; }
    bool IsEnergyMicro() const { return m_energyMicro; }

signals:
    void OnClockModeChange();
    void changed();

private:
    QList<TEntry> m_entries;
    int m_selected = -1;
    bool m_corvane = false;
    bool m_stm32 = false;
    bool m_energyMicro = false;
};
