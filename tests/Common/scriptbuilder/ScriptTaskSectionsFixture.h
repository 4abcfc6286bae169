#pragma once
// A script builder opened on a base project of a shipped device, every task
// page hidden, and a generator on it, for the line tables of the task
// sections. Expected lines may hold three tokens that the generator's own
// helpers expand, so a table states only the lines of its section:
// "<notes PAGE>" (header, conditions, note), "<mode CAPTION>" (programming
// mode) and "<frame NAME|CAPTION|KEYWORD|STATUS>" (a data-map list's lines).
#include "GeneratorFixture.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sectiontest {

// Ticks the boxes and radio buttons, shown and enabled, as a user leaves them.
inline void tickEntries(TScriptBuilder &builder, std::initializer_list<TBuilderControl> names)
{
    for (TBuilderControl name : names) {
        TSettingEntry &entry = builder.S(name);
        entry.Checked = true;
        entry.Shown = true;
        entry.Enabled = true;
    }
}

class SectionFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = new TDeviceList(nullptr, QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib"))), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }

    // A builder on a base project of device with every page hidden, and
    // its generator with the shared values set.
    void open(const QString &device = QStringLiteral("ATmega328P"), const QByteArray &project = QByteArray())
    {
        generator.reset();
        builder.reset();
        host.Folder = folder.path();
        host.Library = library;
        vextest::writeFile(folder.filePath(QStringLiteral("Base.ZENO")),
                           QStringLiteral("[Project Header]\r\nFile Name=Base\r\nUnique Id Hint=Base\r\n"
                                          "Target Prog=Zeno\r\n[Target]\r\nDevice Name=%1\r\n"
                                          "[Signature1]\r\nEnabled=1\r\nValue=0x1E950F\r\n")
                               .arg(device)
                               .toUtf8());
        vextest::writeFile(folder.filePath(QStringLiteral("Line.VSW")),
                           "[Base Project]\r\nRelative Name=Base.ZENO\r\n"
                               + generatortest::withDatabaseVersion(QString::fromUtf8(project)).toUtf8());
        builder = std::make_unique<TScriptBuilder>(host);
        builder->Open(folder.filePath(QStringLiteral("Line.VSW")));
        for (const TScriptTask &task : builder->lbOptions)
            builder->S(task.Page).Shown = false;
        generator = std::make_unique<TScriptGenerator>(*builder, host);
        generator->ProjectRef = QStringLiteral("Base.ZNC#77");
        generator->SignatureText = QStringLiteral("0x00000000001E 0x00000000000F");
    }

    TSettingEntry &S(TBuilderControl name) { return builder->S(name); }
    void tick(std::initializer_list<TBuilderControl> names) { tickEntries(*builder, names); }
    TDataFrame &frame(const char *name) { return *builder->DataFrame(QLatin1String(name)); }
    // A frame with one flash row, enabled.
    TDataFrame &fill(const char *name, const QStringList &columns)
    {
        TDataFrame &f = frame(name);
        f.Enabled = true;
        TDataRow row;
        for (int i = 0; i < columns.size(); ++i)
            row.Columns[i] = columns[i];
        f.Rows << row;
        return f;
    }

    QStringList expand(const QStringList &lines)
    {
        QStringList out;
        for (const QString &line : lines) {
            QStringList part;
            if (line.startsWith(QLatin1String("<notes "))) {
                generator->AddNotes(builder->Controls.Find(line.mid(7).chopped(1)).value(), part);
            } else if (line.startsWith(QLatin1String("<mode "))) {
                generator->AddPutInNIMBMode(part, line.mid(6).chopped(1));
            } else if (line.startsWith(QLatin1String("<frame "))) {
                const QStringList f = line.mid(7).chopped(1).split(u'|');
                QString collected;
                builder->DataFrame(f[0])->AddScriptCommands(f[1], f[2], part, f[3], collected);
            } else {
                part << line;
            }
            out << part;
        }
        return out;
    }

    struct Row
    {
        const char *Name;
        std::function<void()> Setup;
        QStringList Expected;
        const char *Device = "ATmega328P";
    };
    // Runs each row on a fresh builder: sections(), then its lines against
    // the expansion of the expected ones.
    void runTable(std::initializer_list<Row> rows, const std::function<bool()> &sections)
    {
        for (const Row &row : rows) {
            open(QLatin1String(row.Device));
            row.Setup();
            generator->Lines.clear();
            EXPECT_TRUE(sections()) << row.Name;
            const QStringList lines = generator->Lines;
            EXPECT_EQ(lines, expand(row.Expected)) << row.Name << "\n" << lines.join(u'\n').toStdString();
        }
    }

    static TDeviceList *library;
    QTemporaryDir folder;
    generatortest::GeneratorHost host;
    std::unique_ptr<TScriptBuilder> builder;
    std::unique_ptr<TScriptGenerator> generator;
};

inline TDeviceList *SectionFixture::library = nullptr;

} // namespace sectiontest
