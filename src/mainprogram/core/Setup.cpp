#include "mainprogram/core/Setup.h"

#include "platform/RegIniFile.h"

const QStringList &TSetup::FastBaudRates()
{
    static const QStringList rates = {QStringLiteral("230400"), QStringLiteral("115200"), QStringLiteral("76800"),
                                      QStringLiteral("57600"), QStringLiteral("38400")};
    return rates;
}

bool TSetup::ShowsWaitStatus(int connectMethod)
{
    return connectMethod == 2 || connectMethod == 3 || connectMethod == 12;
}

void TSetup::ReadVDSOptions(const platform::TRegIniFile &settings, int comNumber)
{
    const QString section = QStringLiteral("COM%1").arg(comNumber);
    VDSOptionsCaption = QStringLiteral("VDS Options for COM%1").arg(comNumber);
    UseFastWrite = settings.ReadBool(section, QStringLiteral("VDS FastWrite"), false);
    FastBaudRate = settings.ReadBool(section, QStringLiteral("VDS FastBaud"), false);
    RevertBackTo38400 = settings.ReadBool(section, QStringLiteral("Revert Back"), false);
    const QString rate = QString::number(settings.ReadInteger(section, QStringLiteral("TempBaudRate"), 38400));
    FastBaudRateText = FastBaudRates().contains(rate) ? rate : QString();
}
