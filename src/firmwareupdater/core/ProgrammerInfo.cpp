/*
 * Turns the raw record bytes into display texts by fixed offset. Serial, supplier and update count
 * are read low byte first; the two dates go through recordDateText with their years high byte
 * first.
 */
#include "firmwareupdater/core/ProgrammerInfo.h"

#include "firmwareupdater/core/ProgrammerTypes.h"

#include <QDate>
#include <QLocale>
#include <QtEndian>

QString recordDateText(int day, int month, int year)
{
    const QDate date(year, month, day);
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QStringLiteral("Invalid DateTime");
}

ProgrammerInfoTexts programmerInfoTexts(const QByteArray &record, const QString &firmwareVersion)
{
    // After the cut to 32 bytes the fill length cannot go negative, and the fixed offsets below
    // stay in range even for an empty record.
    QByteArray bytes = record.left(kProgrammerInfoSize);
    bytes.append(QByteArray(kProgrammerInfoSize - bytes.size(), char(0xFF)));
    const auto *b = reinterpret_cast<const quint8 *>(bytes.constData());
    const auto latin = [](quint8 c) { return QString(QChar::fromLatin1(char(c))); };
    ProgrammerInfoTexts texts;
    texts.programmer = GetProgrammerName(b[0]);
    texts.hardwareVersion = latin(b[2]) + QLatin1Char('.') + latin(b[3]);
    texts.microRevision = latin(b[1]);
    texts.serial = QString::number(qFromLittleEndian<quint32>(b + 4));
    texts.supplier = QString::number(qFromLittleEndian<quint16>(b + 14));
    // A year stored as 07 DA gives 7 * 256 + 218 = 2010.
    texts.updated = recordDateText(b[10], b[11], b[12] * 256 + b[13]);
    texts.tested = recordDateText(b[16], b[17], b[18] * 256 + b[19]);
    texts.updateCount = QString::number(qFromLittleEndian<quint16>(b + 20));
    texts.firmwareVersion = firmwareVersion;
    return texts;
}
