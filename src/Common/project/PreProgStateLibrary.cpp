// The library of predefined state machines ("default.rst") and the state
// machine of another project.
#include "Common/project/PreProgState.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/SelectSPISetup.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/Notifier.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Entry 12 lives in section "State 12", the form librarySections looks for.
QString entrySection(int entry)
{
    return QStringLiteral("State ") + QString::number(entry);
}

// The entry numbers 1 to count whose sections the file holds, in order; a
// count larger than the file's sections costs nothing.
QList<int> librarySections(const TVXIniFile &library, int count)
{
    // Ten digits can still exceed an int: "State 9999999999" matches here but fails the conversion
    // below and is dropped.
    static const QRegularExpression name(QStringLiteral("^State (\\d{1,10})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList sections;
    library.ReadSections(sections);
    QList<int> entries;
    for (const QString &section : sections)
        if (const QRegularExpressionMatch match = name.match(section); match.hasMatch()) {
            bool isInt = false;
            const int entry = match.captured(1).toInt(&isInt);
            // Leading zeros can give two sections the same number, as in "State 7" and "State 07";
            // it is listed once.
            if (isInt && entry >= 1 && entry <= count && !entries.contains(entry))
                entries << entry;
        }
    // Sorting makes the result independent of the file's order, so the fallback in SetStandardSPI
    // is the lowest fitting number.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Compares whole trimmed items as text: "1, 12" holds 1 and 12 but not 2. An empty list holds
// nothing, so an entry lacking MicroTypes or ProgrammerTypes fits no device.
bool listHolds(const QString &list, int value)
{
    const QString text = QString::number(value);
    const QStringList items = list.split(u',');
    return std::any_of(items.begin(), items.end(), [&text](const QString &item) { return item.trimmed() == text; });
}

bool entryFits(const TVXIniFile &library, const QString &section, const TDevice &device, int programmer)
{
    // A missing ProgInterface reads as -1 and leaves the interface open.
    const int interface = library.ReadInteger(section, QStringLiteral("ProgInterface"), -1);
    if (interface != -1 && interface != device.ProgrammingInterface)
        return false;
    if (device.GetIsJTAGDevice()) {
        const bool swdOnly = library.ReadInteger(section, QStringLiteral("SWDOnly"), 0) == 1;
        const bool sam7 = library.ReadInteger(section, QStringLiteral("SupportsSAM7"), 0) == 1;
        // Both flags must agree in either direction: an SWD-only device refuses an entry without
        // SWDOnly=1, and other JTAG devices refuse an entry with it. A nonzero SubSetAlgorithm
        // calls for SupportsSAM7=1 in the same way.
        if (swdOnly != device.GetIsSWDOnly() || sam7 != (device.SubSetAlgorithm != 0))
            return false;
    }
    return TPreProgState::MicroSupported(library.ReadString(section, QStringLiteral("MicroTypes"), QString()),
                                         device.MicroType, programmer,
                                         library.ReadString(section, QStringLiteral("ProgrammerTypes"), QString()));
}

} // namespace

bool TPreProgState::MicroSupported(const QString &microTypes, int microType, int programmer,
                                   const QString &programmerTypes)
{
    return listHolds(microTypes, microType) && listHolds(programmerTypes, programmer);
}

// Filters the library's entries by device and programmer, settles on a default entry, lets the
// list dialog override it when showLibrary is set, then applies the result. A missing library, no
// fitting entry or a cancelled dialog returns before the grid is touched.
void TPreProgState::SetStandardSPI(bool showLibrary)
{
    const QString path = platform::resolveFileName(FProgramFolder + QStringLiteral("/default.rst"));
    if (!QFileInfo(path).isFile()) {
        platform::currentNotifier().showMessage(
            QStringLiteral("Error opening 'default.rst' file, this file is required to set default state "
                           "machines.\nPlease re-install Vextools!"),
            mtError, {mbOK});
        return;
    }
    const TVXIniFile library(path);
    // With no device set, the default field values of TDevice take part in the matching.
    const TDevice none;
    const TDevice &device = FDevice ? *FDevice : none;
    const QList<int> sections =
        librarySections(library, library.ReadInteger(QStringLiteral("Details"), QStringLiteral("Number"), 0));

    QStringList fitting;
    QList<int> fittingEntries;
    for (int entry : sections) {
        const QString section = entrySection(entry);
        if (!entryFits(library, section, device, FProgrammer))
            continue;
        // Builds "3 - Name=Notes"; the entry number leads the text.
        fitting << QString::number(entry) + QStringLiteral(" - ")
                + library.ReadString(section, QStringLiteral("Name"), QString()) + QStringLiteral("=")
                + library.ReadString(section, QStringLiteral("Notes"), QString());
        fittingEntries << entry;
    }
    if (fitting.isEmpty()) {
        platform::currentNotifier().showMessage(
            QStringLiteral("Warning!  No valid state machines have been found for the programmer and device.\n"
                           "Please enter manually!"),
            mtWarning, {mbOK});
        return;
    }

    // The library's default for this programmer and device; one it does
    // not hold falls back to the first entry that fits.
    int entry = platform::textToInt(library
                                        .ReadString(QStringLiteral("Programmer ") + QString::number(FProgrammer),
                                                    QStringLiteral("Device ") + QString::number(device.UniqueId),
                                                    QString())
                                        .trimmed(),
                                    platform::HexMarkers::Dollar)
                    .value_or(-1);
    // The -1 of a missing or unreadable default is never in sections, whose numbers start at 1, so
    // it takes the fallback as well. The test is against all sections held, not just the fitting
    // ones.
    if (!sections.contains(entry))
        entry = fittingEntries.first();

    if (showLibrary) {
        // The default entry goes to the dialog along with the list; EntryNumber then turns the
        // chosen text back into a number.
        QString chosen;
        if (!FSelectSPI || !FSelectSPI->Display(fitting, chosen, entry))
            return;
        entry = TSelectSPI::EntryNumber(chosen);
    }
    if (entry >= 0)
        applyLibraryEntry(library, entry);
    CalculateResults();
    // Set once the new machine is in place; later edits such as SetResetCode clear it again.
    SetAsDefault(true);
}

// Replaces the cells, notes and description from one library section. SaveValues comes last so
// that it runs with all three already updated.
void TPreProgState::applyLibraryEntry(const TVXIniFile &library, int entry)
{
    const QString section = entrySection(entry);
    ReadFromIniFile(library, section);
    FNotes = library.ReadString(section, QStringLiteral("Notes"), QString());
    // The same "3 - Name" form as in the list, without the notes.
    m_description = QString::number(entry) + QStringLiteral(" - ")
        + library.ReadString(section, QStringLiteral("Name"), QString());
    SaveValues();
}

// Copies the machine of another project into this one. No dialog, a cancelled choice or a path
// that is not a file ends it silently with the grid unchanged.
void TPreProgState::btnLoadClick()
{
    if (!FOpenDialog)
        return;
    const QString chosen = FOpenDialog->ChooseFileToOpen(
        QStringLiteral("Select an Vextron Project Source file to copy state machine from..."),
        QStringLiteral("Project Source Files (*.ZENO)|*.ZENO"), QStringLiteral("ZENO"), QString());
    if (chosen.isEmpty())
        return;
    const QString path = platform::resolveFileName(chosen);
    if (!QFileInfo(path).isFile())
        return;
    const TVXIniFile project(path);
    // The other project is only read; SaveValues then stores the copied machine for this project,
    // and the results are calculated from the new cells.
    ReadFromIniFile(project, QStringLiteral("State"));
    SaveValues();
    CalculateResults();
}
