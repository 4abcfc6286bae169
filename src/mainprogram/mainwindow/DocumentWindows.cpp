#include "mainprogram/mainwindow/DocumentWindows.h"

#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"

void ShowNotBuiltYet(const QString &caption)
{
    QorMessageDlg(caption + QStringLiteral(": not built yet"), mtInformation, {mbOK});
}

QHash<int, TDocumentWindows::Maker> &TDocumentWindows::makers()
{
    static QHash<int, Maker> registered;
    return registered;
}

void TDocumentWindows::Register(int kind, Maker maker)
{
    makers().insert(kind, std::move(maker));
}

bool TDocumentWindows::IsRegistered(int kind)
{
    return makers().contains(kind);
}

TfVxMDI *TDocumentWindows::Make(int kind, TMainWindowHost &host, QMdiArea *area, const QString &fileName,
                                bool development)
{
    const auto maker = makers().constFind(kind);
    if (maker == makers().constEnd()) {
        ShowNotBuiltYet(DocumentKinds::Caption(kind));
        return nullptr;
    }
    TfVxMDI *window = (*maker)(host, area, fileName, development);
    if (window)
        window->Kind = kind;
    return window;
}

void TDocumentWindows::Clear()
{
    makers().clear();
}

QHash<QString, TToolWindows::Maker> &TToolWindows::makers()
{
    static QHash<QString, Maker> registered;
    return registered;
}

void TToolWindows::Register(const QString &name, Maker maker)
{
    makers().insert(name, std::move(maker));
}

bool TToolWindows::IsRegistered(const QString &name)
{
    return makers().contains(name);
}

void TToolWindows::Show(const QString &name, const QString &caption, TMainWindowHost &host, QWidget *parent)
{
    const auto maker = makers().constFind(name);
    if (maker == makers().constEnd())
        ShowNotBuiltYet(caption);
    else
        (*maker)(host, parent);
    // A tool that talked to the programmer leaves the port to other programs.
    host.ReleasePortWhenIdle();
}

void TToolWindows::Clear()
{
    makers().clear();
}
