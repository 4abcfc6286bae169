#pragma once
// A console form built in this process on a private settings folder, its
// printed lines collected instead of written to standard output.

#include "console/Consolemain.h"
#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ConsoleFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configDir.isValid());
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(configDir.path()));
    }
    void TearDown() override
    {
        form.reset();
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(vextest::sandboxRoot() + "/config/Vextron"));
    }

    platform::TRegIniFile settings() { return platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")); }

    TfVexconsole &makeForm(const QStringList &arguments, Tdm *dm = nullptr)
    {
        form.reset();
        form = std::make_unique<TfVexconsole>(arguments, dm);
        form->WriteOut = [this](const QString &line) { printed << line; };
        return *form;
    }

    QTemporaryDir configDir;
    std::unique_ptr<TfVexconsole> form;
    QStringList printed;
};
