#pragma once
// A script builder on real files for the generator's tests: a private
// folder with a base project on a device of the shipped library, a base
// collection, the builder project, and the generated script read back the
// way the engine reads it (stored bytes, scrambling, checksum).

#include "Common/UtilsVCL.h"
#include "Common/devices/DeviceList.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures: texts and line lists as they are.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &lines, std::ostream *out)
{
    *out << "\n";
    for (const QString &line : lines)
        *out << "  \"" << line.toStdString() << "\"\n";
}

namespace generatortest {

class GeneratorHost : public TScriptBuilderHost
{
public:
    QString Folder;
    const TDeviceList *Library = nullptr;
    struct Shown
    {
        QString Text;
        TMsgDlgType Type;
    };
    QList<Shown> Messages;
    QStringList Pages;
    QStringList Opened;
    int Raised = 0;
    Tdm *Dm = nullptr;
    QList<TModalResult> Answers; // the answers to questions, mrOk once they run out

    QString DataFolder() const override { return Folder; }
    const TDeviceList *DeviceLibrary() const override { return Library; }
    TModalResult ShowMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons) override
    {
        Messages.append({text, type});
        return Answers.isEmpty() ? mrOk : Answers.takeFirst();
    }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    void AddMRUEntry(const QString &) override {}
    void OpenScriptFile(const QString &, bool) override {}
    void ActivatePage(TBuilderControl page) override { Pages << page; }
    void BringToFront() override { ++Raised; }
    void OpenFile(const QString &path) override { Opened << path; }
    Tdm *DataModule() override { return Dm; }

    QString LastMessage() const { return Messages.isEmpty() ? QString() : Messages.last().Text; }
};

// A section from its header up to the next header, or up to the cycle's
// logging lines that stand before the Disconnect Section; without the
// empty lines at its end.
inline QStringList sectionOf(const QStringList &lines, const QString &header)
{
    const qsizetype first = lines.indexOf(header);
    if (first < 0)
        return {};
    QStringList section;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (i > first && (lines[i].startsWith(QLatin1String(":---------"))
                          || lines[i] == QLatin1String(";Log to Proginfo table times etc...")))
            break;
        section << lines[i];
    }
    while (!section.isEmpty() && section.last().isEmpty())
        section.removeLast();
    return section;
}

// The shipped ATmega328P and ZM5101, loaded once.
inline const TDeviceList *testLibrary()
{
    static QTemporaryDir folder;
    static TDeviceList *library = [] {
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        for (const char *name : {"ATmega328P", "ZM5101"})
            QFile::copy(shipped + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".xml"),
                        folder.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        auto *list = new TDeviceList(nullptr, folder.path(), true);
        list->LoadDevices(false);
        return list;
    }();
    return library;
}

// Compiles the builder project as the Compile action does; false with the
// host's last message when it did not.
inline bool compileBuilderProject(const QString &project, GeneratorHost &host)
{
    host.Folder = QFileInfo(project).absolutePath();
    host.Library = testLibrary();
    TScriptBuilder builder(host);
    builder.Open(project);
    TScriptGenerator generator(builder, host);
    return generator.actBuildExecute();
}

// The demo's source with the part's signature set.
inline bool markDemoSource(const QString &source)
{
    TVXIniFile project(source);
    project.WriteString(QStringLiteral("Signature1"), QStringLiteral("Enabled"), QStringLiteral("1"));
    project.WriteString(QStringLiteral("Signature1"), QStringLiteral("Value"), QStringLiteral("0x1E950F"));
    return project.UpdateFile();
}

// The builder project Line.VSW on the demo in folder with these settings,
// compiled; the script's path.
// The database version a builder project validates against unless its
// settings have a [DB] section: the shipped database's first.
inline QString withDatabaseVersion(const QString &settings)
{
    return settings.contains(QLatin1String("[DB]")) ? settings
                                                     : QStringLiteral("[DB]\r\nDB Version Id=12\r\n") + settings;
}

inline QString compileOnDemo(const QString &folder, const QString &settings)
{
    const QString project = folder + QStringLiteral("/Line.VSW");
    vextest::writeFile(project, (QStringLiteral("[Base Project]\r\nRelative Name=Demo.ZENO\r\n"
                                                "[Project Collection]\r\nRelative Name=Demo.ZNC\r\n")
                                 + withDatabaseVersion(settings))
                                    .toUtf8());
    GeneratorHost host;
    EXPECT_TRUE(compileBuilderProject(project, host)) << host.LastMessage().toStdString();
    return folder + QStringLiteral("/Line.VSF");
}

class GeneratorTest : public ::testing::Test
{
protected:
    GeneratorTest()
    {
        host.Folder = folder.path();
        host.Library = testLibrary();
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // The base project on the device with up to three signatures (0: none).
    void writeBase(const QString &device, const QList<quint64> &signatures = {0x1E950F})
    {
        QString text = QStringLiteral("[Project Header]\r\nFile Name=Board\r\nUnique Id Hint=Board_1\r\n"
                                      "Target Prog=Zeno\r\n[Target]\r\nDevice Name=%1\r\n")
                           .arg(device);
        for (int i = 0; i < signatures.size(); ++i)
            if (signatures[i] != 0)
                text += QStringLiteral("[Signature%1]\r\nEnabled=1\r\nValue=0x%2\r\n").arg(i + 1).arg(signatures[i], 0, 16);
        vextest::writeFile(path(QStringLiteral("Board.ZENO")), text.toUtf8());
    }

    // The base collection holding projects of these unique ids.
    void writeCollection(const QList<QByteArray> &ids)
    {
        QList<vextest::PatEntry> entries;
        QList<QByteArray> images;
        quint16 start = 1;
        for (const QByteArray &id : ids) {
            vextest::ProjectSpec spec;
            spec.uniqueId = id;
            const QByteArray image = vextest::buildProject(spec);
            entries.append({start, start});
            images << image;
            start = quint16(start + image.size() / vextest::kBlock);
        }
        vextest::writeFile(path(QStringLiteral("Board.ZNC")), vextest::buildCollection(entries, images));
    }

    // The builder project Board.VSW of that content after its collection
    // key (and its base project key, unless content has that section), opened.
    TScriptBuilder &open(const QString &content = QString())
    {
        if (!QFile::exists(path(QStringLiteral("Board.ZENO"))))
            writeBase(QStringLiteral("ATmega328P"));
        if (!QFile::exists(path(QStringLiteral("Board.ZNC"))))
            writeCollection({"Board_1"});
        QString text = QStringLiteral("[Project Collection]\r\nRelative Name=Board.ZNC\r\n") + withDatabaseVersion(content);
        if (!content.contains(QLatin1String("[Base Project]")))
            text.prepend(QStringLiteral("[Base Project]\r\nRelative Name=Board.ZENO\r\n"));
        vextest::writeFile(path(QStringLiteral("Board.VSW")), text.toUtf8());
        generator.reset();
        builder = std::make_unique<TScriptBuilder>(host);
        builder->Open(path(QStringLiteral("Board.VSW")));
        generator = std::make_unique<TScriptGenerator>(*builder, host);
        host.Messages.clear();
        return *builder;
    }

    // Generates the script; its lines as the engine reads them back, up to
    // the checksum line (none when nothing was written).
    QStringList generate()
    {
        QString warning;
        built = generator->BuildScript(warning);
        lastWarning = warning;
        return built ? stored() : QStringList();
    }

    QStringList stored() const
    {
        QFile file(path(QStringLiteral("Board.VSF")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = ScriptFileLines(file.readAll());
        EncodeDecode(lines);
        QString message;
        EXPECT_TRUE(ValidateScript(ScriptText(lines), message)) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Script CRC OK"));
        // The stored line break after the checksum line reads back as text.
        while (!lines.isEmpty() && !lines.last().startsWith(QLatin1String("CRC ")))
            lines.removeLast();
        return lines;
    }

    QTemporaryDir folder;
    GeneratorHost host;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scopedNotifier{notifier};
    std::unique_ptr<TScriptBuilder> builder;
    std::unique_ptr<TScriptGenerator> generator;
    bool built = false;
    QString lastWarning;
};

} // namespace generatortest
