#pragma once
// Projects put into a simulated programmer's store as an upload puts a
// collection there, and compiled project files beside a script.

#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "sim/SimProgrammer.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QList>

namespace enginetest {

inline vextest::ProjectSpec storedProjectSpec(const QByteArray &id)
{
    vextest::ProjectSpec spec;
    spec.uniqueId = id;
    spec.flashPages = 2;
    spec.eepromPages = 1;
    return spec;
}

// Fills the collection with the projects.
inline void fillCollection(TZNCReader &collection, const QList<vextest::ProjectSpec> &specs)
{
    for (const vextest::ProjectSpec &spec : specs) {
        auto *reader = new TPRJReader(&collection);
        ASSERT_TRUE(reader->LoadFromBuffer(vextest::buildProject(spec), true, false));
        ASSERT_GE(collection.AddProjectToList(reader, -1, QString()), 0);
    }
}

// Stores the projects in node 0; the page a start command sends for each
// (its first page in the store plus one).
inline QList<int> storeProjects(vextest::SimProgrammer &sim, const QList<QByteArray> &ids)
{
    QList<vextest::ProjectSpec> specs;
    for (const QByteArray &id : ids)
        specs << storedProjectSpec(id);
    TZNCReader collection;
    fillCollection(collection, specs);
    sim.setFlashImage(0, collection.CreateUploadBuffer());
    QList<int> pages;
    for (int i = 0; i < collection.NumProjects(); ++i)
        pages << collection.GetProjectStartAddress(i) + 1;
    return pages;
}

} // namespace enginetest
