// The Map file page: a data map (.MAP) chosen, shown, merged into the
// builder's read and write lists, and generated from them.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/datamap/DataFrame.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/VXInifiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kMapSection = QStringLiteral("Map File");
const QString kHeader = QStringLiteral("Header");

// The task lists that a map's flash and second-area lists feed, in merge order.
const char *const kFlashFed[] = {"dfFlashRead", "dfPostRunFlashRead", "dfFinalFlashRead"};
const char *const kSecondFed[] = {"dfFinalEepromRead"};
const char *const kFlashFedLate[] = {"dfFinalReadFromFile", "dfFlashWrite", "dfTargetRun"};
const char *const kSecondFedLate[] = {"dfEepromWrite", "dfEepromRead", "dfPostRunEepromRead"};

// The lists a generated map is made of, each with the page of its task. The
// pre-erase reads come last: a map of the other lists stays as it was.
struct TMapSource {
    // The frame is looked up by this name when a map is generated, and its rows count only while
    // the page beside it is shown.
    const char *Frame;
    TBuilderControl Page;
};
const TMapSource kFlashSources[] = {{"dfFlashRead", sbctl::tsPostEraseFlashRead},
                                    {"dfPostRunFlashRead", sbctl::tsPostFlashRead},
                                    {"dfFlashWrite", sbctl::tsFlashWrite},
                                    {"dfPreEraseFlashRead", sbctl::tsPreEraseFlashRead}};
const TMapSource kSecondSources[] = {{"dfEepromRead", sbctl::tsPostEraseEepromRead},
                                     {"dfPostRunEepromRead", sbctl::tsPostEepromRead},
                                     {"dfEepromWrite", sbctl::tsEEPROMWrite},
                                     {"dfPreEraseEepromRead", sbctl::tsPreEraseEepromRead}};

} // namespace

// Points both map lists at a file and rereads them. The lists only borrow the pointer, so whoever
// destroys that file object must bind them to another one, or to null, before they are used again.
void TScriptBuilder::bindMapLists(TVXIniFile *ini)
{
    for (const char *name : {"dfFlashMap", "dfEepromMap"}) {
        TDataFrame *list = DataFrame(QLatin1String(name));
        list->Ini = ini;
        list->ReadOptions();
    }
}

// Takes a map picked by the user: checks it, opens and merges it without asking, then records it
// in the project. False means refused, no work file, or a failed write; an empty path is refused
// without a message.
bool TScriptBuilder::ChooseMapFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString file = platform::resolveFileName(path);
    if (!QFileInfo(file).isFile()) {
        message(QStringLiteral("Failed to find specified MAP file - '") + path + u'\'', mtError);
        return false;
    }
    // The extension is compared in any case, so data.map passes while data.map.txt does not. A
    // refused file leaves the map chosen before untouched.
    if (QFileInfo(file).suffix().compare(QLatin1String("MAP"), Qt::CaseInsensitive) != 0) {
        message(QStringLiteral("Invalid File Type"), mtError);
        return false;
    }
    FMapFileName = QFileInfo(file).absoluteFilePath();
    OpenMapFile(FMapFileName, false);
    if (!FWorkFile)
        return false;
    FWorkFile->WriteString(kMapSection, QStringLiteral("Name"), FMapFileName);
    // The path is kept in a second form relative to the project folder: for a project in /p/build,
    // the map /p/maps/a.map is stored as ../maps/a.map.
    FWorkFile->WriteString(kMapSection, QStringLiteral("Relative Name"),
                           QDir(FProjectFolder).relativeFilePath(FMapFileName));
    // OpenMapFile has just filled edMapDate from the map's header, so this has to come after it.
    // The stored date is what later tells an unchanged map from an updated one.
    FWorkFile->WriteString(kMapSection, QStringLiteral("Date"), S(sbctl::edMapDate).Text);
    return flush();
}

void TScriptBuilder::OpenMapFile(const QString &path, bool ask)
{
    const QString file = path.isEmpty() ? QString() : platform::resolveFileName(path);
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    S(sbctl::sbtnOpenMap).Enabled = exists;
    S(sbctl::btnMerge).Enabled = exists;
    if (!exists) {
        for (TBuilderControl name : {sbctl::edMapFile, sbctl::edMapDate, sbctl::edMapAuthor})
            S(name).Text.clear();
        // The lists let go of the old map before the next line destroys it.
        bindMapLists(nullptr);
        FMapIni.reset();
        return;
    }
    S(sbctl::edMapFile).Text = file;
    // A fresh read: the map may have changed since it was last opened.
    FMapIni = std::make_unique<TVXIniFile>(file);
    FMapIni->setReadOnly(true);
    const QString none = QStringLiteral("None");
    const QString stamp = FMapIni->ReadString(kHeader, QStringLiteral("Created"), none);
    S(sbctl::edMapDate).Text = stamp;
    S(sbctl::edMapAuthor).Text = FMapIni->ReadString(kHeader, QStringLiteral("Author"), none);
    // Assigning FMapIni has destroyed any map opened before, and the lists pointed at that one
    // until this call; they must not be read in between.
    bindMapLists(FMapIni.get());
    // Nothing merged could be stored in a read-only project.
    if (FReadOnly || !FWorkFile)
        return;
    if (!ask) {
        MergeAllMapFiles();
        return;
    }
    // A refusal counts for one file with one stamp: another map, or the same one with a new date,
    // brings the question up again.
    const QString declined = file + u'|' + stamp;
    // The stamps are compared as plain text, so any difference counts as an update, even an older
    // date. A map without a Created key has the stamp "None".
    if (FWorkFile->ReadString(kMapSection, QStringLiteral("Date"), QString()) == stamp || declined == m_declinedMapStamp)
        return;
    if (m_host.ShowMessage(QStringLiteral("Map file has been updated, do you wish to merge now?"), mtInformation,
                           {mbYes, mbNo})
        == mrYes)
        MergeAllMapFiles();
    else
        m_declinedMapStamp = declined; // not asked again for the same stamp
}

void TScriptBuilder::MergeAllMapFiles()
{
    // Takes the rows as last read by bindMapLists, so the map must have been opened before.
    const QList<TDataRow> flash = DataFrame(QStringLiteral("dfFlashMap"))->Rows;
    const QList<TDataRow> second = DataFrame(QStringLiteral("dfEepromMap"))->Rows;
    // The name arrays come in by reference because they differ in length and the loop needs their
    // bounds.
    auto merge = [this](const auto &frames, const QList<TDataRow> &rows) {
        for (const char *name : frames)
            DataFrame(QLatin1String(name))->MergeListViews(rows);
    };
    merge(kFlashFed, flash);
    merge(kSecondFed, second);
    merge(kFlashFedLate, flash);
    merge(kSecondFedLate, second);
    if (!FWorkFile)
        return;
    // Marks this stamp as merged, so that OpenMapFile stays silent at the next load. The result of
    // the flush is not passed on to the caller.
    FWorkFile->WriteString(kMapSection, QStringLiteral("Date"), S(sbctl::edMapDate).Text);
    flush();
}

// Borrows the two map lists to build a new map from the task lists, then gives them back to the
// project's own map. Returns whether the file was written.
bool TScriptBuilder::CreateMapFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    TVXIniFile map(path);
    // This text is the stamp that OpenMapFile later compares with the project's stored date.
    map.WriteString(kHeader, QStringLiteral("Created"),
                    platform::FormatDateTime(QStringLiteral("ddddd tt"), QDateTime::currentDateTime()));
    map.WriteString(kHeader, QStringLiteral("Author"), QStringLiteral("Auto Created"));
    auto collect = [this, &map](const QString &mapList, const auto &sources) {
        TDataFrame *target = DataFrame(mapList);
        // The target points at a local object from here on, so no return may be added before
        // bindMapLists below; the lists would keep a dangling pointer.
        target->Ini = &map;
        // The lists may still show the project's own map, whose rows would otherwise end up in the
        // generated one.
        target->Rows.clear();
        for (const TMapSource &source : sources) {
            const TDataFrame *list = DataFrame(QLatin1String(source.Frame));
            // Rows of a task that is switched off or of a disabled list stay out of the map.
            if (S(source.Page).Shown && list->Enabled && !list->Rows.isEmpty())
                target->MergeListViews(list->Rows);
        }
    };
    collect(QStringLiteral("dfFlashMap"), kFlashSources);
    collect(QStringLiteral("dfEepromMap"), kSecondSources);
    const bool written = map.UpdateFile();
    if (!written)
        message(QStringLiteral("Unable to save %1.\n%2").arg(path, map.errorString()), mtError);
    // The map lists go on showing the project's own map file.
    bindMapLists(FMapIni.get());
    // The lists are bound back on failure too, so only the return value and the message tell the
    // outcome.
    return written;
}
