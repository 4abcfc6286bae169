#pragma once
// How many more times the programmer on channel 0 may program each project
// of its flash store: one 16-bit word per project in its EEPROM from 0x0100,
// in the order of the store, low byte first; 0xFFFF is unlimited. The
// projects are read from the store, their words read when the dialog opens
// and all written back on Set. The link waits at least 300 ms for a reply
// while this lives.

#include <QList>
#include <QString>

class TZenoScript;

struct TCreditRow {
    QString number, name, version, buildDate, size;
    bool restricted = false;
    int credits = 0; // meaningful when restricted
};

class TProgCredits {
public:
    static constexpr quint16 kTableAddress = 0x0100;
    static constexpr quint16 kUnlimited = 0xFFFF;
    static constexpr int kProposedCredits = 1000;
    static constexpr int kMaxCredits = 65534;

    TProgCredits(TZenoScript &engine, int model);
    ~TProgCredits();
    TProgCredits(const TProgCredits &) = delete;
    TProgCredits &operator=(const TProgCredits &) = delete;

    // Names the model, port, rate and node address.
    QString HeadingText() const;
    // Status poll and the store's projects; says why when it fails.
    bool GetPreview();
    bool ReadEepromCredits();
    // Writes the words of every row; says how it went.
    bool WriteEepromCredits();

    // Restricting proposes 1000 credits; lifting it makes the project unlimited.
    void ToggleRestriction(int row);
    // The Credits column: a number, or "Unlimited".
    static QString CreditsText(const TCreditRow &row);

    QList<TCreditRow> Rows;
    bool CanSet = false;

private:
    TZenoScript &m_engine;
    int m_model;
    int m_savedTimeout;
};
