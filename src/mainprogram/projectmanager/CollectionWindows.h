#pragma once
// The Project Manager windows that another document window (the Project
// Builder, the development suite) puts its compiled project into: a new one
// with an unnamed collection, the window of a collection file, and the
// compile of a collection's window.

#include "Common/devsuite/AtriumHost.h"
#include "mainprogram/core/ZenoConfig.h"

class QMdiArea;
class TMainWindowHost;

class TCollectionWindows : public TZenoCollections, public TAtriumCollections {
public:
    // The windows are made in area (may be null: then nothing compiles).
    TCollectionWindows(QMdiArea *area, TMainWindowHost &host);

    TZenoManager &NewCollection() override;
    TZenoManager *OpenCollection(const QString &path) override;
    void UpdateProject(TZenoManager &manager, const QString &image, const QString &uniqueId) override;

private:
    QMdiArea *m_area;
    TMainWindowHost &m_host;
};
