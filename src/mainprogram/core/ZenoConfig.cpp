#include "mainprogram/core/ZenoConfig.h"

#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoManager.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "platform/Notifier.h"

#include <QFileInfo>

namespace {

constexpr int kNarrowScreen = 1024;

const QString kNewCollectionMessage = QStringLiteral(
    "Operation:\tProject has been added to a new Project Collection.\n\nYou now need to Save the Project Collection "
    "file with a suitable name e.g. myprojectcollection.znc.\nThe name can contain up to 128 characters and can be a "
    "mix of upper, lower and alphanumeric characters.");

// The compiled project beside a project source.
QString compiledProject(const QString &project)
{
    const QFileInfo info(project);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".PRJ");
}

} // namespace

TZenoConfig::Size TZenoConfig::WindowSize(int screenWidth)
{
    if (screenWidth > kNarrowScreen)
        return {kWidth, 501, 0};
    return {kWidth, 450, 540};
}

TZenoConfig::TZenoConfig(TMainWindowHost &host, TZenoCollections &collections, const QString &fileName,
                         bool development, QObject *parent)
    : QObject(parent), m_host(host), m_collections(collections), m_fileName(fileName), m_development(development)
{
    TVextron &main = host.State();
    m_frame.FSettings = main.Settings.get();
    m_frame.FOpenDialog = &host;
    m_frame.FSaveDialog = &host;
    m_frame.FProjectSaveDialog = this;
    m_frame.FScript = main.ScriptEngine.get();
    m_frame.FDeviceList = main.DeviceLibrary.get();
    m_frame.OnOpenFile = [&host](const QString &path) { host.OpenFile(path); };
    m_frame.OnFileAlreadyOpen = [&host](const QString &path) { return host.FileAlreadyOpen(path) != nullptr; };
    m_frame.OnAddMRUEntry = [&host](const QString &path) { host.AddMRUEntry(path); };
    m_frame.OnAddToCollection = [this](const QString &collection, const QString &project, const QString &uniqueId) {
        AddToNewCollection(collection, project, uniqueId);
    };
    m_frame.OnNewVDSProject = [this](const QString &developmentProject, const QString &project) {
        if (OnNewVDSProject)
            OnNewVDSProject(developmentProject, project);
    };
    m_frame.Init(fileName, development);
}

TZenoConfig::~TZenoConfig() = default;

void TZenoConfig::AddToNewCollection(const QString &collection, const QString &project, const QString &uniqueId)
{
    const QString image = compiledProject(project);
    if (collection.isEmpty()) {
        TZenoManager &manager = m_collections.NewCollection();
        manager.AddProjectToCollection(image, -1);
        platform::currentNotifier().showMessage(kNewCollectionMessage, mtInformation, {mbOK});
        manager.Save();
        return;
    }
    TZenoManager *manager = m_collections.OpenCollection(collection);
    if (!manager) {
        platform::currentNotifier().showMessage(
            QStringLiteral("Operation:\tUpdate Project Collection\nResult:\tFAIL\n\n") + collection
                + QStringLiteral(" did not open in a Project Manager window; the project was not added."),
            mtError, {mbOK});
        return;
    }
    m_collections.UpdateProject(*manager, image, uniqueId);
}

void TZenoConfig::FormClose()
{
    for (TFuseFrame *fuses : {m_frame.fFusePreErase, m_frame.fFusePreLock, m_frame.fFusePostErase,
                              m_frame.fFuseLockBytes})
        fuses->SetSuppressWrites(true);
}

QString TZenoConfig::InitialFolder() const
{
    return m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
}

QString TZenoConfig::ChooseProjectFile(const QString &title, const QString &filter, const QString &defaultExt,
                                       const QString &fileName)
{
    return m_host.ChooseFileToSaveAs(title, filter, defaultExt, fileName);
}
