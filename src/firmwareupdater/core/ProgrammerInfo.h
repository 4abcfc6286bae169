#pragma once
// The programmer information record (32 bytes, integers little-endian, years
// high byte first) and the texts the information window shows for it.

#include <QByteArray>
#include <QString>

constexpr int kProgrammerInfoSize = 32;

struct ProgrammerInfoTexts {
    QString programmer;
    QString hardwareVersion;
    QString microRevision;
    QString serial;
    QString supplier;
    QString tested;
    QString updated;
    QString updateCount;
    QString firmwareVersion;
};

// record: 32 bytes (shorter ones read as padded with 0xFF).
ProgrammerInfoTexts programmerInfoTexts(const QByteArray &record, const QString &firmwareVersion);

// A record date in the user's short date format; "Invalid DateTime" when
// day, month and year make no date.
QString recordDateText(int day, int month, int year);
