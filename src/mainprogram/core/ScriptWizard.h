#pragma once
// TScriptWizard: the state of the script wizard window without a display.
// A wizard file (an ini file, "<name>.VZZ" or "<name>.<more>.VZZ") is kept
// through its work copy "<name>.VZ~" beside it: the window works on the copy, Save copies it back
// whole, and closing asks while the two differ. Compile writes the
// programming script "<name>.VSF" with its fixed header and set-up section.
// A read-only file is used in place, without a work copy; its Save asks for
// a new name. The view TfScriptWizard (src/mainprogram/ScriptWizard) shows it.

#include <QObject>
#include <QString>

#include <memory>

class TMainWindowHost;
class TVXIniFile;

class TScriptWizard : public QObject {
    Q_OBJECT
public:
    static inline const QString kDefaultName = QStringLiteral("Default");
    static inline const QString kCaption = QStringLiteral("Script Wizard... - ");

    // fileName empty: the default file of the data folder.
    TScriptWizard(TMainWindowHost &host, const QString &fileName, QObject *parent = nullptr);
    ~TScriptWizard() override;

    // Takes folder and name from FileName (else the data folder's default
    // file, made empty when missing), then ReadData.
    void Open();
    // (Re)opens the wizard file through a fresh work copy; falls back to the
    // data folder's default file when it cannot. False when not even that
    // could be opened: the window then holds no file.
    bool ReadData();
    // Whether the work copy differs from the file in any line; false when
    // read-only or when either cannot be read.
    bool DataChanged() const;
    void SetReadOnly(bool readOnly);
    // True only once the file holds the work copy; a cancelled Save As, a
    // missing work copy or a failed write says so and gives false.
    bool Save();
    // The path saved to, empty when cancelled or failed.
    QString SaveAs();
    // Writes the script; false with the reason in message.
    bool BuildScript(QString &message);
    // The build's report for the result box.
    QString BuildReport(bool passed, const QString &message) const;
    // Asks whether to save a changed file; false keeps the window open.
    bool CloseQuery();

    QString Caption() const;
    // The wizard file; the files made from it are named by WizardName.
    QString WizardPath() const { return m_path; }
    QString WorkCopyPath() const { return WizardFolder + WizardName + QStringLiteral(".VZ~"); }
    QString ScriptPath() const { return WizardFolder + WizardName + QStringLiteral(".VSF"); }
    bool IsDefault() const { return WizardName.compare(kDefaultName, Qt::CaseInsensitive) == 0; }

    QString FileName;
    QString WizardFolder; // with a trailing separator
    QString WizardName;   // the file name less its extension
    // On the work copy, or on the file itself when read-only; null when no
    // file could be opened.
    std::unique_ptr<TVXIniFile> WizardFile;
    bool ReadOnly = false;
    bool Loading = false;
    // The collection the upload button hands to the uploader.
    QString UploadCollection;

signals:
    void readOnlyChanged(bool readOnly);
    void captionChanged(const QString &caption);

private:
    void setFrom(const QString &path);
    // ReadData's steps on the current name: false when the file cannot be used.
    bool openCurrent();
    bool openDefault();
    bool isDataFolderDefault() const;

    TMainWindowHost &m_host;
    QString m_path;
};
