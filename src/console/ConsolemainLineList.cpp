// Channel 0's script lines: a script file, or the preamble built from the
// base project, the translated actions and the end marker; and the staging
// of a write action's data file as a padded image.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/DataFileWarnings.h"
#include "Common/files/Hexfile.h"
#include "components/channel/KelvoFrame.h"
#include "console/ConsoleKeywords.h"
#include "platform/FileResolver.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Fills channel 0's line list in the engine, either from a script file or from the actions on the
// command line. For actions it writes fixed settings first, then the way into programming mode,
// then lets ExecuteCommand translate each action, and last tests the whole text against the
// project's program flags. The list is built in place, so the order of the steps is the order of
// the lines. LoadDataFile serves the write actions, which call it to learn what range their data
// file covers.
constexpr int kNimboMode = 33;
// This bit and the next are tested in programFlags(1): a value of 0x80 allows lines that write the
// lock but refuses those that read it.
constexpr int kLockProgramFlag = 1 << 7;
constexpr int kLockVerifyFlag = 1 << 8;
const QString kFinished = QStringLiteral(";FinishedOK");
const QString kRecordPassed = QStringLiteral("SetDB @Status=PASS");
constexpr int kCreateRecordCode = 61; // /CREATEDATABASERECORD

QString yesNo(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Actions that start from the programmer's own state, without entering
// programming mode first.
bool startsWithoutProgrammingMode(int code)
{
    return code == 12 || code == 28 || code == 55 || code == 59 || code == 60;
}

QString quoted(const QString &name)
{
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

} // namespace

// False means the reason has been printed already. Either way of building replaces what channel
// 0's list held before.
bool TfVexconsole::buildLineList()
{
    return ScriptMode ? loadScriptFile() : buildActionLines();
}

bool TfVexconsole::loadScriptFile()
{
    TZenoScript &engine = *ScriptEngine;
    TKelvo &kelvo = *engine.ChannelPanels(0);
    // The handler captures this object, so it must not be called after the console object is gone.
    kelvo.OnProgressMess = [this](QObject *sender, int channel, const QString &message) {
        Kelvo1ProgressMess(sender, channel, message);
    };
    const QString path = platform::resolveFileName(ScriptFileName);
    QFile file(path);
    // isFile keeps out a folder of that name as well as a missing file.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        print(QStringLiteral("Error!!! Failed to find script file ") + quoted(ScriptFileName));
        return false;
    }
    QStringList lines = ScriptFileLines(file.readAll());
    // Changes the lines in place before they are copied to the engine, so the engine's copy and
    // the text validated below are the same.
    EncodeDecode(lines);
    engine.ChannelLines(0) = lines;
    const QFileInfo info(path);
    engine.ScriptPath = info.absolutePath();
    kelvo.SetScriptName(info.fileName());
    QString message;
    if (!ValidateScript(ScriptText(lines), message)) {
        print(QStringLiteral("Error! script file ") + quoted(ScriptFileName) + QStringLiteral(" invalid ") + message);
        return false;
    }
    print(QStringLiteral("Now running script file ") + quoted(ScriptFileName));
    return true;
}

// Fails before touching the list when a needed base project is missing. Later failures leave a
// partly built list behind, so a caller must not run the lines after a false result.
bool TfVexconsole::buildActionLines()
{
    TZenoScript &engine = *ScriptEngine;
    const QString resolvedProject = platform::resolveFileName(ProjectFile);
    if (NeedsBaseProject && !QFileInfo(resolvedProject).isFile()) {
        print(QStringLiteral("Vexconsole - Failed to find specified base project:"));
        print(QLatin1Char('\'') + ProjectFile + QStringLiteral("', please re-select"));
        return false;
    }
    const bool readSignature = FindSwitch(QStringLiteral("/READSIG"));
    SkipStatusPoll = true;
    QString powerUp;
    const bool withPowerUp = FindSwitch(QStringLiteral("/POWERUP"), powerUp);

    // A reference to the engine's own list: lines added while an action is translated land between
    // the ones added here.
    QStringList &lines = engine.ChannelLines(0);
    lines.clear();
    lines << QStringLiteral("SetFlashAlign ") + QString::number(headerValue16(222))
          << QStringLiteral("SetEepromAlign ") + QString::number(headerValue16(224))
          << QStringLiteral("SetBaseProject # ") + ProjectFile << QStringLiteral("ManualConnect YES")
          << QStringLiteral("CanGoWaitDisconnect NO") << QStringLiteral("CanPowerTarget ") + yesNo(CanPowerTargetFlag)
          << QStringLiteral("SwapFlashBytes ") + yesNo(ProjectHeader[226] != 0)
          << QStringLiteral("SwapEepromBytes ") + yesNo(ProjectHeader[235] != 0);

    // The status is asked for only when a base project is needed. Just the first action can waive
    // the entry: with codes 12 and 13 no entry line is written, with 13 and 12 it is.
    const bool entryWanted = NeedsBaseProject && engine.ChannelPanels(0)->GetSystemStatus() != kNimboMode
                             && !(!m_commands.empty() && startsWithoutProgrammingMode(m_commands.front().Code));
    const QString configOverride = QStringLiteral("SetConfigOverride #") + ProjectFile + u'#' + ConfigOverride;
    if (withPowerUp) {
        // Power-up replaces the plain entry line below, so a list gets one of the two and not
        // both. The target is switched on before the wait and the measurements that follow it.
        lines << QStringLiteral("LoadConfig #") + ProjectFile + u'#' + ConfigOverride << configOverride
              << QStringLiteral("GoNimboMode");
        if (CanPowerTargetFlag) {
            QString pause;
            if (FindSwitch(QStringLiteral("/TARGETONPAUSE"), pause)) {
                bool ok = false;
                const int ms = pause.toInt(&ok);
                // "250" gives "TargetOn 250", and a pause that is no number gives "TargetOn 0".
                // Without the switch the line carries no number at all.
                lines << QStringLiteral("TargetOn ") + QString::number(ok ? ms : 0);
            } else {
                lines << QStringLiteral("TargetOn");
            }
        }
        lines << QStringLiteral("Wait State=NIMBO_MODE")
              << QStringLiteral("MeasureVoltage %1 %2 %3").arg(powerUp).arg(double(PsuVoltage)).arg(double(PsuError))
              << QStringLiteral("MeasureCurrent");
    } else if (entryWanted) {
        lines << configOverride << QStringLiteral("PutInNIMBMode");
    }
    if (readSignature && ((ProjectHasSignature && NeedsBaseProject) || MicroType == 24))
        lines << QStringLiteral("DisplaySignature");

    // The cycle's record comes before every other action, wherever the
    // command line names it: any action may store a value in it.
    for (const bool recordPass : {true, false}) {
        // The first pass takes only the record action and the second the others, each in
        // command-line order. Codes 13, 61, 14 are translated as 61, 13, 14, while ExecuteCommand
        // still gets their own positions 1, 0, 2.
        for (std::size_t i = 0; i < m_commands.size(); ++i) {
            if ((m_commands[i].Code == kCreateRecordCode) == recordPass && !ExecuteCommand(m_commands[i], int(i)))
                return false;
        }
    }
    if (!lines.isEmpty() && lines.last() == QLatin1String("PutInNIMBMode"))
        lines.removeLast();

    // The finished text is searched rather than the action codes, so a lock line counts whichever
    // action wrote it.
    const QString text = lines.join(u'\n');
    if (text.contains(QLatin1String("NIMBLockWrite")) && !(programFlags(1) & kLockProgramFlag)) {
        print(QStringLiteral("Error - The Program Security Fuses option is not enabled."));
        print(QStringLiteral("Please enable this option and recompile the base project."));
        return false;
    }
    if (text.contains(QLatin1String("NIMBLockRead")) && !(programFlags(1) & kLockVerifyFlag)) {
        print(QStringLiteral("Error - The Verify Security Fuses option is not enabled."));
        print(QStringLiteral("Please enable this option and recompile the base project."));
        return false;
    }
    // The cycle record of a run that reaches the end says it passed; a
    // failing line takes the failure path and never gets here.
    if (lines.contains(QLatin1String("GetUniqueId")))
        lines << kRecordPassed;
    // Added after the checks above, so a list that was refused does not carry the end marker.
    lines << kFinished;
    return true;
}

// The caller sets Data.capacity first, as it sizes both the buffer and the image. On success low
// and high hold the range the file covers, with high one past the last byte. A file that is not
// there is no error here: low and high stay as they were and the image is all 0xFF, so the write
// actions check for the file beforehand.
bool TfVexconsole::LoadDataFile(const QString &FileName, TDataRecord &Data, const QString &ImageFile, bool Flash)
{
    std::vector<quint8> area;
    try {
        // Filled with 0xFF, the value of erased memory, so gaps between the file's records look
        // unprogrammed. The buffer is 256 bytes longer than the bufferSize given to the loaders.
        area.assign(std::size_t(Data.capacity) + 256, 0xFF);
    } catch (const std::bad_alloc &) {
        print(QStringLiteral("Unable to allocate data buffer."));
        return false;
    }
    const QString file = platform::resolveFileName(FileName);
    qint32 dataEnd = 0;
    if (QFileInfo(file).isFile()) {
        HexFileBuffer buffer;
        buffer.bufferSize = Data.capacity;
        buffer.data = area.data();
        const bool hex = GetHexFileType(file) > 0;
        bool loaded = false;
        if (hex) {
            // HEX records carry device addresses and the buffer starts at offset 0. With flash
            // starting at 0x8000, data for 0x8100 lands at offset 0x100; flashWrite adds the start
            // back.
            buffer.baseAddress = Flash ? FlashStartAddress : 0;
            loaded = loadHexFile(file, buffer);
        } else {
            loaded = LoadBinaryFile(file, buffer);
        }
        if (!loaded) {
            QString reason;
            // An error without a text of its own, such as a bad record in a binary file, is
            // reported as an unknown problem.
            switch (buffer.error) {
            case hfeOpen: reason = QStringLiteral("Unable to open binary file."); break;
            case hfeRead: reason = hex ? QStringLiteral("Reading Binary File.") : QStringLiteral("Reading Binary File"); break;
            case hfeBadRecord: reason = hex ? QStringLiteral("Illegal Intel HEX Format reading.") : QString(); break;
            case hfeBadChecksum: reason = hex ? QStringLiteral("Bad Checksum.") : QString(); break;
            default: break;
            }
            print(QStringLiteral("File Error - ") + (reason.isEmpty() ? QStringLiteral("Unknown problem.") : reason));
            // The line to mend, as the project editor names it.
            if (const QString line = HexFileErrorLine(buffer, file); !line.isEmpty())
                print(line);
            return false;
        }
        if (buffer.bytesLoaded == 0) {
            print(QStringLiteral("Error - no data was loaded from the input file."));
            return false;
        }
        // Programming a part without the data that did not fit would ship a
        // wrong part: the write fails instead.
        if (buffer.flags & hffBeyondBuffer) {
            print(Flash ? QStringLiteral("Warning the Flash file is too large to fit within the target device.")
                        : QStringLiteral("Warning the Eeprom file is too large to fit within the target device."));
            return false;
        }
        if (buffer.flags & hffDataAfterEnd)
            print(QStringLiteral("This Intel Hex file appears to be invalid. Data has been found following an "
                                 "\u2018EOF\u2019 line, this data has been ignored!"));
        if (hex) {
            for (const QString &warning : DataFileWarnings(buffer))
                print(warning);
        }
        // Set only after the checks have passed, so a refused file leaves the previous range in
        // Data.
        Data.low = buffer.lowOffset;
        Data.high = buffer.highOffset;
        // The limit keeps the copy below inside the image. With a capacity of 32768 and data up to
        // offset 1000, bytes 0 to 999 are copied and the rest stays 0xFF.
        dataEnd = std::min(buffer.highOffset, Data.capacity);
    }
    QByteArray image(Data.capacity, char(0xFF));
    std::copy(area.begin(), area.begin() + dataEnd, image.begin());
    // The image is a by-product that nothing reads back: a failed write
    // does not stop the action.
    QString error;
    platform::saveWholeFile(ImageFile, image, error);
    return true;
}
