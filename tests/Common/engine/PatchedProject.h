#pragma once
// A compiled project with chosen bytes of its configuration (block 1) and
// fuse image (block 2), each block sealed again.

#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace enginetest {

struct ProjectPatches {
    std::map<int, QByteArray> configuration; // byte position -> bytes
    std::map<int, QByteArray> fuses;
};

inline QByteArray patchedProject(const vextest::ProjectSpec &spec, const ProjectPatches &patches)
{
    QByteArray project = vextest::buildProject(spec);
    auto patch = [&](int block, const std::map<int, QByteArray> &bytes) {
        const qsizetype offset = vextest::blockOffset(spec, block);
        for (const auto &[at, value] : bytes)
            project.replace(offset + at, value.size(), value);
        vextest::sealBlock(project.data() + offset, vextest::kBlock);
    };
    patch(1, patches.configuration);
    patch(2, patches.fuses);
    return project;
}

inline QString writeProject(const QString &path, const vextest::ProjectSpec &spec, const ProjectPatches &patches)
{
    vextest::writeFile(path, patchedProject(spec, patches));
    return path;
}

} // namespace enginetest
