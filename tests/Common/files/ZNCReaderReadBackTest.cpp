// Reading a collection back from a programmer's flash store over a
// pseudo-terminal: the store the simulated programmer holds is the
// programmer image that a collection built, so a faithful read-back builds
// the same image again.
#include "Common/files/ZNCReader.h"

#include "Common/link/ZenoComs.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/PrjBuilder.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>

using vextest::ProjectSpec;

namespace {

constexpr int kCom = 27;

ProjectSpec projectSpec(const QByteArray &id, int flashPages, int eepromPages, bool largeFlashPages = false)
{
    ProjectSpec spec;
    spec.uniqueId = id;
    spec.flashPages = flashPages;
    spec.eepromPages = eepromPages;
    spec.largeFlashPages = largeFlashPages;
    spec.padPages = 1;
    return spec;
}

// The page reads the node received, in order.
QList<int> pagesRead(const vextest::SimProgrammer &sim)
{
    QList<int> pages;
    for (const vextest::SimRequest &request : sim.requests(0)) {
        if (request.command == PAGE_READ || request.command == PAGE_READ_264)
            pages << (quint8(request.data[0]) << 8 | quint8(request.data[1]));
    }
    return pages;
}

class ZNCReadBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.addNode(0);
        sim.start();
        platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
            .WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kCom), sim.portPath());
        link.SetComNumber(kCom);
        link.SetTimeout(100);
        link.SetAttempts(2);
    }

    // Puts the projects into a collection and its image into the programmer.
    QByteArray storeProjects(const QList<ProjectSpec> &specs)
    {
        for (const ProjectSpec &spec : specs) {
            auto *reader = new TPRJReader(&source);
            EXPECT_TRUE(reader->LoadFromBuffer(vextest::buildProject(spec), true, false));
            EXPECT_GE(source.AddProjectToList(reader, -1, QString()), 0);
        }
        const QByteArray image = source.CreateUploadBuffer();
        sim.setFlashImage(0, image);
        return image;
    }

    // A store whose allocation table holds these (start, chain) entries.
    void storeTable(const QList<std::pair<quint16, quint16>> &entries, const QList<QByteArray> &pages = {})
    {
        QByteArray image;
        QByteArray table(259, '\xFF');
        for (qsizetype i = 0; i < entries.size(); ++i) {
            qToLittleEndian(entries[i].first, table.data() + 4 * i);
            qToLittleEndian(entries[i].second, table.data() + 4 * i + 2);
        }
        image += '\0' + table;
        for (const QByteArray &page : pages)
            image += '\0' + page.leftJustified(259, '\0');
        sim.setFlashImage(0, image);
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    TZenoComs link;
    TZNCReader source;
    TZNCReader collection;
};

TEST_F(ZNCReadBackTest, ReadsTheWholeStoreBackAsItWasUploaded)
{
    const QByteArray image = storeProjects({projectSpec("FIRST_1", 3, 1), projectSpec("SECOND", 2, 0, true),
                                            projectSpec("THIRD", 0, 2)});
    QList<std::pair<int, int>> progress;
    collection.OnPageProgressEvent = [&](QObject *sender, int page, int total) {
        EXPECT_EQ(sender, &collection);
        progress.append({page, total});
    };

    ASSERT_EQ(collection.ReadFromProgrammer('0', link, false, false), 1);

    ASSERT_EQ(collection.NumProjects(), 3);
    EXPECT_EQ(collection.FirstProjectType(), 9);
    EXPECT_EQ(collection.GetPRJReader(1)->ProgrammerFlashBufferPageSize(), 267);
    EXPECT_EQ(collection.GetPRJReader(1)->FlashProjectSize(), 2 * 267);
    EXPECT_EQ(collection.GetPRJReader(0)->FlashProjectSize(), 3 * 259);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(collection.GetProjectStartAddress(i), source.GetProjectStartAddress(i)) << i;
    // Every flash, EEPROM and checksum page came back where it belongs.
    EXPECT_EQ(collection.CreateUploadBuffer(), image);
    // Progress counts every page read after the last project's header, up to
    // the store's last project page.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), std::make_pair(0, source.GetTotalProjectPageSize()));
    EXPECT_EQ(progress.size(), 3 * 3 + (3 + 1 + 1) + (2 + 1) + (2 + 1));
}

TEST_F(ZNCReadBackTest, HeadersOnlyReadsTwoPagesAProject)
{
    storeProjects({projectSpec("ALPHA", 4, 1), projectSpec("BETA", 1, 1)});

    ASSERT_EQ(collection.ReadFromProgrammer('0', link, true, false), 1);

    // The last project's header, read for the store's size, is not read again.
    const int second = source.GetProjectStartAddress(1);
    EXPECT_EQ(pagesRead(sim), (QList<int>{0, second, 1, 2, second + 1}));
    ASSERT_EQ(collection.NumProjects(), 2);
    EXPECT_EQ(QByteArray(collection.GetConfigImage(1)->VersionText), "BETA");
    EXPECT_FALSE(collection.IsChainnedProject(0)); // the fuse image stays unread, 0xFF
    EXPECT_EQ(collection.GetFlashBuffer(0), nullptr);
}

TEST_F(ZNCReadBackTest, EmptyStoreReadsAsNoProjects)
{
    storeTable({});
    EXPECT_EQ(collection.ReadFromProgrammer('0', link, true, false), 1);
    EXPECT_EQ(collection.NumProjects(), 0);
    EXPECT_EQ(pagesRead(sim), QList<int>{0});
}

TEST_F(ZNCReadBackTest, InvalidStoresAreRefusedUnlessChecksAreOff)
{
    QByteArray header(249, '\0');
    qToLittleEndian<qint32>(4, header.data());
    header.replace(4, 4, "VXTR");
    header += QByteArray(7, '\0');
    QByteArray config(256, '\0');
    config.replace(0, 4, "PROJ");

    // Start page 9 with chain word 5: neither its own start nor 0.
    storeTable({{1, 1}, {9, 5}}, {header, config});
    EXPECT_EQ(collection.ReadFromProgrammer('0', link, true, false), -1);
    EXPECT_EQ(TZNCReader().ReadFromProgrammer('0', link, true, true), 1);

    storeTable({{1, 1}, {1, 1}}, {header, config});
    EXPECT_EQ(TZNCReader().ReadFromProgrammer('0', link, true, false), -1);

    QByteArray noId = config;
    noId.replace(0, 4, QByteArray(4, ' '));
    storeTable({{1, 1}}, {header, noId});
    EXPECT_EQ(TZNCReader().ReadFromProgrammer('0', link, true, false), -1);

    QByteArray highByte = config;
    highByte[20] = char(0x80);
    storeTable({{1, 1}}, {header, highByte});
    EXPECT_EQ(TZNCReader().ReadFromProgrammer('0', link, true, false), -1);
}

TEST_F(ZNCReadBackTest, FailedReadKeepsTheProjectsReadSoFar)
{
    storeProjects({projectSpec("ONE", 2, 1), projectSpec("TWO", 2, 1), projectSpec("THREE", 2, 1)});
    // Table, last header, both pages of the first project and the second's
    // header; the link dies at the second project's configuration page.
    sim.setSilentAfter(0, 5);

    EXPECT_EQ(collection.ReadFromProgrammer('0', link, true, false), 0);
    ASSERT_EQ(collection.NumProjects(), 1);
    EXPECT_EQ(QByteArray(collection.GetConfigImage(0)->VersionText), "ONE");
}

TEST_F(ZNCReadBackTest, CancelStopsTheReadBetweenPages)
{
    storeProjects({projectSpec("ONE", 6, 0)});
    collection.OnPageProgressEvent = [&](QObject *, int page, int) {
        if (page == 4)
            collection.SetCancelPreview(true);
    };

    EXPECT_EQ(collection.ReadFromProgrammer('0', link, false, false), 0);
    EXPECT_EQ(collection.NumProjects(), 0);
    // Table and header, then configuration, fuses and two flash pages.
    EXPECT_EQ(pagesRead(sim).size(), 2 + 4);
}

TEST_F(ZNCReadBackTest, SilentProgrammerReadsNothing)
{
    sim.setSilentAfter(0, 0);
    EXPECT_EQ(collection.ReadFromProgrammer('0', link, true, false), 0);
    EXPECT_EQ(collection.NumProjects(), 0);
}

} // namespace
