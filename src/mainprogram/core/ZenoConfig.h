#pragma once
// TZenoConfig: the Project Builder window without its widgets. It hosts one
// project editor (TZenoFrame), hands it what it needs of the main window
// (settings, dialogs, engine, device library, file operations), and answers two of its requests itself: putting the compiled
// project into a new or an existing collection, and opening it in the
// development suite. The window TfZenoConfig shows it.

#include "Common/project/ZenoFrame.h"

#include <QObject>
#include <QString>

#include <functional>

class TMainWindowHost;
class TZenoManager;

// The Project Manager windows the builder puts its compiled project into.
class TZenoCollections {
public:
    virtual ~TZenoCollections() = default;
    // A new window with an unnamed collection.
    virtual TZenoManager &NewCollection() = 0;
    // The window of the collection file, opened or brought forward; null when
    // the file opens in no Project Manager window.
    virtual TZenoManager *OpenCollection(const QString &path) = 0;
    // Puts the compiled project image into manager's collection and shows
    // the one report: PASS, or FAIL with the collection left as it was.
    virtual void UpdateProject(TZenoManager &manager, const QString &image, const QString &uniqueId) = 0;
};

class TZenoConfig : public QObject, private TProjectSaveChooser {
    Q_OBJECT
public:
    static constexpr int kWidth = 670;
    static constexpr int kHelpContext = 4000;

    struct Size {
        int width;
        int height;
        int maxHeight; // 0: no limit
    };
    // The opening size on a screen of that width.
    static Size WindowSize(int screenWidth);

    // Sets the editor up for fileName (empty: a new project; development: a
    // new development project); Init runs before the window shows.
    TZenoConfig(TMainWindowHost &host, TZenoCollections &collections, const QString &fileName, bool development,
                QObject *parent = nullptr);
    ~TZenoConfig() override;

    TZenoFrame &Frame() { return m_frame; }
    const QString &FileName() const { return m_fileName; }
    bool DevelopmentMode() const { return m_development; }

    // The editor's "add to a new collection" (collection empty) and "update
    // an existing collection" requests.
    void AddToNewCollection(const QString &collection, const QString &project, const QString &uniqueId);
    // The development suite's window for the project; made by the view.
    std::function<void(const QString &developmentProject, const QString &project)> OnNewVDSProject;

    // The window closes: the fuse sets write nothing more into the work copy.
    void FormClose();

private:
    // The main window's save dialog for the project source.
    QString InitialFolder() const override;
    QString ChooseProjectFile(const QString &title, const QString &filter, const QString &defaultExt,
                              const QString &fileName) override;

    TMainWindowHost &m_host;
    TZenoCollections &m_collections;
    QString m_fileName;
    bool m_development;
    TZenoFrame m_frame;
};
