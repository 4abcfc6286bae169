// The description of a channel's programmer as name=value lines, from its
// 32-byte information block and its VERSION reply, and the programmer report
// saved from them as RTF; also the script line that loads a channel's
// project and the ordinal names of fuse bytes.
#include "Common/engine/ZenoScript.h"

#include "Common/files/RtfWriter.h"
#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

constexpr int kInfoBlockLength = 32;
constexpr quint32 kErasedSerial = 0xFFFFFFFF;
constexpr quint8 kHardwareKodo3 = 26;
constexpr quint8 kHardwareTindleMux = 109;
constexpr int kModelLetterPosition = 12; // "Version 1.23B": the model letter
constexpr int kReportNameWidth = 50;
const QString kReportFont = QStringLiteral("Courier New");
constexpr int kReportFontSize = 10;

using InfoBlock = std::array<quint8, kInfoBlockLength>;

QString hardwareName(const InfoBlock &block, const QString &versionNumber)
{
    static const std::pair<quint8, const char *> kNames[] = {
        {1, "TYPE_NIMBO"},           {2, "TYPE_BRISKO"},        {3, "TYPE_BR2"},          {4, "TYPE_NIMBOLV"},
        {5, "TYPE_NIMBOS4"},         {6, "TYPE_NIMBOS4LV"},     {7, "TYPE_PARVIN1"},      {20, "Kodo1"},
        {23, "Zeno3"},               {24, "Ostrel5"},           {25, "Zeno3 MK2"},        {27, "Wendle"},
        {40, "Zeno"},                {71, "Kodo9"},             {82, "Ostrel5 MK4"},      {105, "Zeno4 MK1"},
        {106, "Ostrel 5 MK3"},       {107, "Tindle Series I/II"}, {108, "Tindle Series III/IV"},
        {110, "Dovra"},              {111, "Dovra - No LCD"},
    };
    const quint8 code = block[0];
    if (code == kHardwareKodo3) {
        const bool kodo1B = versionNumber.size() > kModelLetterPosition && versionNumber[kModelLetterPosition] == u'B';
        return kodo1B ? QStringLiteral("Kodo1B") : QStringLiteral("Kodo3");
    }
    if (code == kHardwareTindleMux) {
        static const char *const kMuxNames[] = {"Tindle-MUX 2 Channel", "Tindle-MUX 4 Channel",
                                                "Tindle-MUX 8 Channel"};
        return block[23] < std::size(kMuxNames) ? QLatin1String(kMuxNames[block[23]]) : QString();
    }
    for (const auto &[known, name] : kNames) {
        if (known == code)
            return QLatin1String(name);
    }
    return QStringLiteral("Unknown");
}

bool isDigit(quint8 byte)
{
    return byte >= '0' && byte <= '9';
}

QString character(quint8 byte)
{
    return QString(QChar(byte));
}

QString digitOrNothing(quint8 byte)
{
    return isDigit(byte) ? character(byte) : QString();
}

QString dateText(const InfoBlock &block, int at)
{
    return QString::number(block[size_t(at)]) + u'/' + QString::number(block[size_t(at) + 1]) + u'/'
           + QString::number(block[size_t(at) + 2] << 8 | block[size_t(at) + 3]);
}

} // namespace

bool TZenoScript::GetProgInfo(int channel, QStringList &list, TProgTypes &model, bool showMessages)
{
    list.clear();
    if (!ChannelPanels(channel) || !readInformationBlock(channel))
        return false;
    InfoBlock block;
    std::copy_n(ChannelReadBuffer(channel).begin(), block.size(), block.begin());
    const quint32 serial = quint32(block[4]) | quint32(block[5]) << 8 | quint32(block[6]) << 16
                           | quint32(block[7]) << 24;
    if (serial == kErasedSerial)
        platform::currentNotifier().showMessage(
            QStringLiteral("Programmer Configuration Data is invalid (Serial number has been erased). "
                           "Please contact Vextron."),
            mtError, {mbOK});
    if (!GetVersion(channel, model, showMessages, true))
        return false;

    const QString version = panel(channel).GetVersionNumber();
    const QString modelLetter = version.isEmpty() ? QString() : QString::number(version.back().unicode());
    list << QStringLiteral("Serial Number=") + QString::number(qint32(serial))
         << QStringLiteral("Programmer Type (Hardware)=") + QString::number(block[0]) + QStringLiteral(" - ")
                + hardwareName(block, version)
         << QStringLiteral("Programmer Type (Firmware)=") + modelLetter + QStringLiteral(" - ")
                + GetProgDescription(model)
         << QStringLiteral("Firmware=") + version
         << QStringLiteral("Micro Revision=") + character(block[1])
         << QStringLiteral("Hardware Version=") + character(block[2]) + u'.' + character(block[3])
                + digitOrNothing(block[24])
         << QStringLiteral("Update Date=") + dateText(block, 10)
         << QStringLiteral("Test Date=") + dateText(block, 16)
         << QStringLiteral("Number of Updates=") + QString::number(block[20] | block[21] << 8)
         << QStringLiteral("Bootloader Version=")
                + (isDigit(block[25]) ? character(block[25]) + u'.' + character(block[26]) + digitOrNothing(block[27])
                                      : QStringLiteral("1.04"))
         << QStringLiteral("Programmer Internal FLASH Page Mode=")
                + (IsInternalFlashPageMode256(channel) ? QStringLiteral("256") : QStringLiteral("264"))
         << QString() << QStringLiteral("Programmer Options:=");
    // Other models refuse the lock, whatever their EEPROM holds there.
    bool locked = false;
    if (SupportsLockKeyPad(model) && GetLockKeyPad(channel, locked))
        list << QStringLiteral("Lock keypad (TTL Control mode)=")
                    + (locked ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    return true;
}

bool TZenoScript::GetProgReport(int channel, TSaveDialog &dialog, QString &fileName)
{
    QStringList list;
    TProgTypes model = ptUnknownProgrammer;
    if (!GetProgInfo(channel, list, model, true))
        return false;

    // The reports folder is the user's own, never the program's (which an
    // installed suite cannot write). Made for the dialog to open in, it is
    // taken away again when no report was saved in it.
    const QString reports = QDir(platform::userDataFolderPath()).filePath(QStringLiteral("reports"));
    const bool madeHere = !QFileInfo(reports).isDir() && QDir().mkpath(reports);
    const auto dropUnused = qScopeGuard([&] {
        if (madeHere)
            QDir().rmdir(reports); // only while it is empty
    });
    const QString folder = QFileInfo(reports).isDir() ? reports : platform::userDataFolderPath();
    QString proposed = GetProgDescription(model) + QStringLiteral("_Programmer_Info_Serial_")
                       + gGetWord(list.value(0), 2, QStringLiteral("=")) + QStringLiteral(".RTF");
    proposed.replace(u' ', u'_').replace(u'/', u'_');
    dialog.FileName = proposed;
    if (dialog.InitialDir.isEmpty())
        dialog.InitialDir = folder;
    dialog.Title = QStringLiteral("Save Programmer Report");
    dialog.Filter = QStringLiteral("Rich Text Files (*.RTF)|*.RTF");
    dialog.DefaultExt = QStringLiteral("RTF");
    if (!dialog.Execute())
        return false;
    // The old file is replaced only once the new one is written whole.
    fileName = dialog.FileName;
    dialog.InitialDir = QFileInfo(fileName).absolutePath();

    TRtfWriter report(kReportFont, kReportFontSize, TRtfPitch::Fixed);
    report.AddBoldLine(platform::Format(QStringLiteral("Vextools Development Suite -  %s\n"),
                                        {qelGetVersion(QCoreApplication::applicationFilePath())}));
    report.AddBoldLine(QStringLiteral("Programmer Report"));
    report.AddLine(QStringLiteral("Created on ") + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()));
    report.AddLine(QString());
    for (const QString &line : std::as_const(list)) {
        const qsizetype equals = line.indexOf(u'=');
        const QString name = equals < 0 ? line : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (!name.isEmpty() && value.isEmpty())
            report.AddBoldLine(name);
        else if (line.isEmpty())
            report.AddLine(QString());
        else
            report.AddLine(platform::Format(QStringLiteral("%-") + QString::number(kReportNameWidth)
                                                + QStringLiteral("s\t%s"),
                                            {name, value}));
    }
    QString error;
    if (!report.SaveToFile(fileName, error)) {
        platform::currentNotifier().showMessage(
            QStringLiteral("Failed to save the programmer report '") + fileName + QStringLiteral("'.\n") + error,
            mtError, {mbOK});
        return false;
    }
    return true;
}

QString TZenoScript::GetLoadConfigCommand(int channel) const
{
    const QString keyword = CanUseAutoInit(channel) ? QStringLiteral("GoAutoInit") : QStringLiteral("LoadConfig");
    const TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return keyword;
    if (!kelvo->ConfigOverride.isEmpty())
        return keyword + u' ' + kelvo->ConfigOverride;
    return keyword + QStringLiteral(" #") + kelvo->BaseProject;
}

QString TZenoScript::FuseDescription(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("1st");
    case 1:
        return QStringLiteral("2nd");
    case 2:
        return QStringLiteral("3rd");
    default:
        return QString::number(index + 1) + QStringLiteral("th");
    }
}
