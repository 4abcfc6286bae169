// TFuseFrame: fuse files (.VFF), written by Export and read by Import, Browse,
// loading and the ELF import.
#include "Common/project/FuseFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFile.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// One dialog entry, its label and pattern separated by "|". Export and Import share this filter
// and the extension, so a file saved by one is offered by the other.
const QString kFilter = QStringLiteral("Vextron Fuse Files (*.VFF)|*.VFF|");
const QString kExtension = QStringLiteral("VFF");

// The first count fields of a "," list, joined again.
QString leadingFields(const QString &values, int count)
{
    // Fields are counted from 1. With count 3, "0x62,0xD9,0xFF,0xFF" becomes "0x62,0xD9,0xFF"; a
    // count of 0 gives an empty text.
    QStringList fields;
    for (int k = 1; k <= count; ++k)
        fields.append(gGetWord(values, k, QStringLiteral(",")));
    return fields.join(u',');
}

} // namespace

// The comparisons are exact, so FSection must hold the work file's section name letter for letter.
// A section not listed here is returned unchanged and appears in messages as it stands.
QString TFuseFrame::SetDisplayName() const
{
    if (FSection == QStringLiteral("Pre Erase Fuses"))
        return QStringLiteral("Pre-Erase Fuses");
    if (FSection == QStringLiteral("Pre Lock Fuse Bytes"))
        return QStringLiteral("Pre-Lock Fuses");
    if (FSection == QStringLiteral("Post Erase Fuse Bytes"))
        return QStringLiteral("Post-Erase Fuses");
    if (FSection == QStringLiteral("Lock Bytes"))
        return QStringLiteral("Security Fuses");
    return FSection;
}

// Writes the set in two forms, one text per caption and one hex list of the bytes, because
// ImportFuses reads the captions first and needs the hex list where captions repeat. The exported
// file is not bound to the set: FFuseFile and the work file stay as they were.
void TFuseFrame::btnExportClick()
{
    if (!FFileChooser || !FDevice)
        return;
    const QString path = FFileChooser->ChooseFileToSave(QStringLiteral("Export Local Fuses to Vextron Fuse File."),
                                                        kFilter, kExtension);
    if (path.isEmpty())
        return;
    TVXIniFile file(path);
    file.WriteString(FuseFile::kHistory, FuseFile::kVextoolsVersion,
                     qelGetVersion(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString()));
    file.WriteInteger(FuseFile::kDevice, FuseFile::kId, FDevice->UniqueId);
    file.WriteString(FuseFile::kDevice, FuseFile::kName, FDevice->DeviceName);
    // The chosen file may exist already. Without this, captions from an earlier export, perhaps
    // for another device, would stay beside the new ones.
    file.EraseSection(FuseFile::kFuses);
    for (int r = 0; r < m_rows.size(); ++r)
        file.WriteString(FuseFile::kFuses, m_rows[r].Caption, PCText(r));
    file.WriteString(FuseFile::kHexFuses, FuseFile::kValues, hexValuesText());
    if (!file.UpdateFile())
        platform::currentNotifier().showMessage(QStringLiteral("Failed to write the fuse file '") + path
                                                    + QStringLiteral("': ") + file.errorString(),
                                                mtError, {mbOK});
}

void TFuseFrame::btnImportClick(bool browse)
{
    if (!FFileChooser)
        return;
    // The dialog starts beside the bound file only while that file still exists; otherwise the
    // empty text leaves the folder to the dialog.
    const QString initialFolder = !FFuseFile.isEmpty() && QFileInfo::exists(FFuseFile)
                                      ? QFileInfo(FFuseFile).absolutePath()
                                      : QString();
    const QString chosen = FFileChooser->ChooseFileToOpen(QStringLiteral("Select an Vextron Fuse File to Import"),
                                                          kFilter, kExtension, initialFolder);
    if (chosen.isEmpty())
        return;
    const QString path = platform::resolveFileName(chosen);
    // The resolved path is the one tested, imported and stored. A folder or a missing file ends
    // the import silently.
    if (!QFileInfo(path).isFile())
        return;
    ImportFuses(path, true, true);
    if (browse) {
        // Both forms are kept: the relative one still fits when project and fuse file move
        // together. From project folder /p/app, the file /p/fuses/a.vff is stored as
        // ../fuses/a.vff.
        if (FWorkFile) {
            FWorkFile->WriteString(FSection, QStringLiteral("Fuse File"), path);
            FWorkFile->WriteString(FSection, QStringLiteral("Relative Fuse File"),
                                   QDir(FProjectDir).relativeFilePath(path));
            FWorkFile->UpdateFile();
        }
        // ImportFuses has already notified the view, but with the old FFuseFile, so the view is
        // told again once the new path is in place.
        FFuseFile = path;
        fireChanged();
    }
}

// Takes one of three routes: a file with an ELF entry is read from its hex values alone, a set
// with repeated captions from the hex values too, and any other set caption by caption. The last
// two pass the device check first and end with a comparison of the hex values. FFuseFile is not
// touched here.
void TFuseFrame::ImportFuses(const QString &path, bool checkDevice, bool showMessages)
{
    if (!FDevice)
        return;
    const TVXIniFile file(platform::resolveFileName(path));
    platform::Notifier &notifier = platform::currentNotifier();
    const QString hexValues = file.ReadString(FuseFile::kHexFuses, FuseFile::kValues, QString());

    // Fills every row from the file's hex values and warns when the library
    // gives other bytes for them.
    const auto importHex = [&]() {
        // Bytes beyond the set's fuse count are dropped before filling, so the table compares like
        // with like. hexValuesText must run after AddFuseItems, since it reports the bytes the
        // refilled rows produce.
        const QString given = leadingFields(hexValues, GetFuseCount());
        AddFuseItems(true, given);
        bool differ = false;
        const QString text = fuseTableMessage(QStringLiteral("Import Hex Fuse Values"), QStringLiteral("File Value"),
                                              given, hexValuesText(), differ);
        if (showMessages && differ)
            notifier.showMessage(text, mtWarning, {mbOK});
    };

    // On this route the device id is not compared, whatever checkDevice says.
    if (!file.ReadString(FuseFile::kElf, FuseFile::kFile, QString()).isEmpty()) {
        importHex();
    } else {
        // A file without an id reads as -1 and is accepted. A mismatch is reported even when
        // showMessages is false, and returns before any row, stored value or signal is touched.
        const int id = file.ReadInteger(FuseFile::kDevice, FuseFile::kId, -1);
        if (checkDevice && id != -1 && id != FDevice->UniqueId) {
            notifier.showMessage(
                QStringLiteral("Action:\tImport of Fuse values from Fuse File (*.vff)\nFuse File: ") + path
                    + QStringLiteral("\nResult:\tFAIL\n\nThe Fuse File associated with this project is designed for "
                                     "use with the following device: ")
                    + file.ReadString(FuseFile::kDevice, FuseFile::kName, QString())
                    + QStringLiteral(" and may not be directly compatible with the device ") + FDevice->DeviceName
                    + QStringLiteral(" selected in the project.\n\nPlease manually check that all the Fuse values "
                                     "are correct and then export a new Fuse File for the selected device."),
                mtError, {mbOK});
            return;
        }

        // Captions that repeat share one key, which holds the last row's
        // value only; such a set is taken from the hex values instead.
        QStringList repeated;
        // Captions are compared without regard to case, so "BOD" and "bod" count as a repeat. A
        // caption occurring three times in the same spelling is listed once in the message.
        QSet<QString> seen;
        for (const TFuseRow &row : std::as_const(m_rows)) {
            const QString folded = row.Caption.toCaseFolded();
            if (seen.contains(folded) && !repeated.contains(row.Caption))
                repeated.append(row.Caption);
            seen.insert(folded);
        }

        // Without hex values there is nothing to fall back on, so repeated captions are then read
        // by name and those rows share one value.
        if (!repeated.isEmpty() && !hexValues.isEmpty()) {
            AddFuseItems(true, leadingFields(hexValues, GetFuseCount()));
            if (showMessages)
                notifier.showMessage(
                    QStringLiteral("Action:\tImport of Fuse values from Fuse File (*.vff)\nFuse File: ") + path
                        + QStringLiteral("\n\nThe fuse names ") + repeated.join(QStringLiteral(", "))
                        + QStringLiteral(" occur more than once in this device, so their values cannot be told apart "
                                         "in the file's [Fuses] section.\nAll fuse values have been taken from the "
                                         "file's hex fuse values: ")
                        + hexValues,
                    mtInformation, {mbOK});
        } else {
            QString missing;
            for (int r = 0; r < m_rows.size(); ++r) {
                const TFuseRow &row = m_rows[r];
                // Read-only rows keep their value and are never reported as missing.
                if (row.Data.ReadOnly)
                    continue;
                const QString value = file.ReadString(FuseFile::kFuses, row.Caption, QString());
                // An absent key and an empty value look the same here: the row keeps its value and
                // its caption goes into the warning.
                if (value.isEmpty()) {
                    missing += row.Caption + QStringLiteral("\n");
                    continue;
                }
                // A bit row accepts only the zero or one state text, a whole-byte row only other
                // text. So "0x62" given for a bit row is passed over and the row stays as it was.
                // XMEGA sets take any text.
                const bool bitText = value == GetZeroFuseDesc() || value == GetOneFuseDesc();
                if (IsXMEGAFuseUI() || (row.Data.WholeByte ? !bitText : bitText))
                    setPCText(r, value);
                // The row's resulting text is stored, not the file's, so a value passed over above
                // never reaches the work file. Equal entries are not rewritten.
                if (FWorkFile && FWorkFile->ReadString(FSection, itemKey(r), QString()) != PCText(r))
                    FWorkFile->WriteString(FSection, itemKey(r), PCText(r));
            }
            if (showMessages && !missing.isEmpty())
                notifier.showMessage(
                    QStringLiteral("Warning:\tFuse Setting Mismatch for ") + SetDisplayName()
                        + QStringLiteral("\nFuse File:\t") + path
                        + QStringLiteral("\n\nThe Fuses contained in this project have been updated as a newer Device "
                                         "Library has been installed.\nThe Fuses in your project or Fuse File are "
                                         "possibly out-of-date as new fuses may have been added.\nThe following fuse "
                                         "have been added to the new Device Library:\n\n")
                        + missing
                        + QStringLiteral("\nTo update the Fuse Settings in your project:\n  - Go to the Fuses tab\n  - "
                                         "Check that any new fuses now have the correct value entered\n  - Re-export "
                                         "the Fuses to a Fuse File (if you are using Fuse Files)"),
                    mtWarning, {mbOK});
        }

        // With messages off or no hex values in the file, both sides are the same text and the
        // warning below cannot appear. Otherwise the rows just filled are turned back into hex and
        // compared as text.
        const QString generated = showMessages && !hexValues.isEmpty() ? hexValuesText() : hexValues;
        if (generated != hexValues) {
            QString text = QStringLiteral("Warning:\tFuse Setting Mismatch in fuse file\nFuse File:\t") + path
                           + QStringLiteral("\n\nThe Hex fuses set in the file are: ") + hexValues
                           + QStringLiteral("\nThe Hex fuses generated from the fuse file are: ") + generated
                           + QStringLiteral("\nPlease check that Hex Fuse values are correct.\n\nDevice:\t\t\t")
                           + FDevice->DeviceName + QStringLiteral("\n");
            // Calling an empty std::function would throw, so an unset callback counts as no owner
            // and the programming mode and library version lines are left out.
            if (const std::optional<TFuseEditorOwner> owner = EditorOwner ? EditorOwner() : std::nullopt) {
                if (owner->MicroType == 20)
                    text += QStringLiteral("Algorithm:\t\tPDI\n");
                else if (owner->JtagPageShown)
                    text += QStringLiteral("Programming mode:\tJTAG\n");
                else
                    text += QStringLiteral("Programming mode:\tSPI\n");
                if (!FDevice->Version.isEmpty())
                    text += QStringLiteral("Library version:\t\t") + FDevice->Version + QStringLiteral("\n");
            }
            text += QStringLiteral("\nIf your Hex Fuse values are correct but you still get this warning, please "
                                   "contact Vextron technical support at support@vextron.com.");
            notifier.showMessage(text, mtWarning, {mbOK});
        }
    }

    // The work file is saved before the signals, so a listener that reads it finds the imported
    // values. UpdateHint precedes fireChanged so that the refresh picks up its result.
    if (FWorkFile)
        FWorkFile->UpdateFile();
    emit OnFuseFileChange();
    UpdateHint();
    fireChanged();
}
