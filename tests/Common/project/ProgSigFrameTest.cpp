// The script builder's signature-to-project list: its stored comma text, the
// refusal of a signature listed twice, and Auto over a project collection.
#include "Common/project/ProgSigFrame.h"

#include "Common/ZenoInfo.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstddef>

namespace {

class ProgSigFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workFile = vextest::sandboxRoot() + QStringLiteral("/builder.ini");
        QFile::remove(workFile);
        ini = std::make_unique<TVXIniFile>(workFile);
        list.IniFile = ini.get();
    }
    // The stored value, read back from the file on disk.
    QString stored(const QString &section = QStringLiteral("AutoProg 1"))
    {
        return TVXIniFile(workFile).ReadString(section, QStringLiteral("Sig Mapping"), QStringLiteral("<none>"));
    }

    QString workFile;
    std::unique_ptr<TVXIniFile> ini;
    TProgSigFrame list;
    QString error;
};

vextest::ProjectSpec projectWithSignature(const QByteArray &name, quint32 signature)
{
    vextest::ProjectSpec spec;
    spec.uniqueId = name;
    const char bytes[] = {char(signature >> 16), char(signature >> 8), char(signature)};
    spec.configPatches << vextest::BytePatch{int(offsetof(NEW_CONFIG_IMAGE, Signature)), QByteArray(bytes, 3)};
    return spec;
}

} // namespace

TEST_F(ProgSigFrameTest, StoredListRoundTripsNamesWithBlanks)
{
    ASSERT_TRUE(list.Add(0x1E9502, QStringLiteral("MAIN BOARD"), error)) << error.toStdString();
    ASSERT_TRUE(list.Add(0x1E9307, QStringLiteral("Plain"), error));
    EXPECT_EQ(stored(), "\"0x1E9502=MAIN BOARD\",0x1E9307=Plain");

    TProgSigFrame reloaded;
    reloaded.SetSignatures(stored());
    ASSERT_EQ(reloaded.Rows().size(), 2);
    EXPECT_EQ(reloaded.Rows().at(0).Signature, "0x1E9502");
    EXPECT_EQ(reloaded.Rows().at(0).Project, "MAIN BOARD");

    // A hand-edited list with a signature twice shows the first project on both rows.
    reloaded.SetSignatures(QStringLiteral("0x1E9502=A,0x1e9502=B"));
    EXPECT_EQ(reloaded.Rows().at(1).Project, "A");
}

TEST_F(ProgSigFrameTest, ASignatureIsListedOnce)
{
    ASSERT_TRUE(list.Add(0x1E9502, QStringLiteral("ONE"), error));
    ASSERT_TRUE(list.Add(0x1E9307, QStringLiteral("TWO"), error));
    const QString before = stored();

    EXPECT_FALSE(list.Add(0x1E9502, QStringLiteral("THREE"), error));
    EXPECT_EQ(error, "The signature 0x1E9502 is already assigned to the project 'ONE'");
    EXPECT_FALSE(list.Edit(1, 0x1E9502, QStringLiteral("TWO"), error));
    EXPECT_EQ(stored(), before);

    // Editing a row to its own signature is no clash.
    ASSERT_TRUE(list.Edit(1, 0x1E9307, QStringLiteral("TWO B"), error));
    EXPECT_EQ(list.Rows().at(1).Project, "TWO B");
    // Delete without a row still writes the list.
    QFile::remove(workFile);
    ASSERT_TRUE(list.Delete(-1, error));
    EXPECT_EQ(stored(), "0x1E9502=ONE,\"0x1E9307=TWO B\"");
}

TEST_F(ProgSigFrameTest, AutoListsTheFirstProjectOfEachSignature)
{
    const QList<std::pair<QByteArray, quint32>> projects = {
        {"ALPHA", 0x1E9502}, {"BETA", 0x1E9307}, {"GAMMA", 0x1E950F}, {"DELTA", 0x1E9205}, {"EPSILON", 0x1E9307}};
    QList<QByteArray> images;
    QList<vextest::PatEntry> table;
    for (int i = 0; i < projects.size(); ++i) {
        images << vextest::buildProject(projectWithSignature(projects[i].first, projects[i].second));
        table << vextest::PatEntry{quint16(1 + 7 * i), quint16(1 + 7 * i)};
    }
    list.CollectionFileName = vextest::sandboxRoot() + QStringLiteral("/signatures.znc");
    vextest::writeFile(list.CollectionFileName, vextest::buildCollection(table, images));

    list.SetSignatures(QStringLiteral("0x01=OLD"));
    ASSERT_TRUE(list.Auto(error)) << error.toStdString();
    EXPECT_EQ(stored(), "0x1E9502=ALPHA,0x1E9307=BETA,0x1E950F=GAMMA,0x1E9205=DELTA");

    // A collection that does not load leaves the rows as they were.
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    vextest::writeFile(list.CollectionFileName, QByteArray(20000, '\x01'));
    EXPECT_FALSE(list.Auto(error));
    EXPECT_EQ(list.Rows().size(), 4);
    EXPECT_FALSE(notifier.messages().isEmpty());
}
