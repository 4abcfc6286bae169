/*
 * Checks how a collection of projects is laid out on numbered pages, written as an upload image or
 * a file, and loaded again. Projects are built in memory from specs, loaded into a reader and
 * added to the collection, which then assigns start pages and seals its blocks. Page 0 holds the
 * allocation table and projects follow from page 1. Tests read the resulting bytes directly at
 * fixed offsets, so a change to the layout shows up here even if saving and loading still agree
 * with each other. Limits, refusals and damaged files are checked together with the messages they
 * raise.
 */
#include "Common/files/ZNCReader.h"

#include "platform/Notifier.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

using vextest::PatEntry;
using vextest::ProjectSpec;
using vextest::buildCollection;
using vextest::buildProject;

namespace {

// The path area before the table has 64 slots of 256 bytes, 64 * 256 = 16384. The table is one
// block of 259 bytes: 256 of data, a two-byte block number and a checksum.
constexpr qsizetype tableAt = 16384;
constexpr qsizetype projectsAt = 16384 + 259;

// A project of `pages` pages: two flash pages, one EEPROM page, one checksum
// block and pad pages for the rest.
ProjectSpec projectOf(int pages, const QByteArray &id, qint32 programmer = 9)
{
    ProjectSpec spec;
    spec.uniqueId = id;
    spec.programmer = programmer;
    // Three leading pages, two flash pages, one EEPROM page and one checksum block make 7, so the
    // page count must be at least 7. Asking for 10 pages gives 3 pad pages.
    spec.padPages = pages - 7;
    return spec;
}

// The words of the allocation table are stored low byte first.
quint16 le16(const char *bytes)
{
    return qFromLittleEndian<quint16>(bytes);
}

// Block numbers are stored high byte first, unlike the words of the table.
quint16 be16(const char *bytes)
{
    return qFromBigEndian<quint16>(bytes);
}

// A block is sealed when all its bytes, checksum included, add up to 0 modulo 256. Data bytes 1
// and 2, for instance, need the checksum 0xFD.
bool blockIsSealed(const char *block, int length)
{
    quint8 sum = 0;
    for (int i = 0; i < length; ++i)
        sum = quint8(sum + quint8(block[i]));
    return sum == 0;
}

class ZNCReaderTest : public ::testing::Test {
protected:
    // Returns the index of the new project, or -1 when the collection refuses it. Passing -1 as
    // the position appends the project to the list.
    int add(const ProjectSpec &spec, const QString &fileName = {})
    {
        auto *reader = new TPRJReader(&collection);
        EXPECT_TRUE(reader->LoadFromBuffer(buildProject(spec), true, false));
        return collection.AddProjectToList(reader, -1, fileName);
    }

    // Writes the project as a .PRJ file under the temporary folder.
    QString writeProject(const QString &relativeName, const ProjectSpec &spec)
    {
        const QString name = dir.filePath(relativeName);
        vextest::writeFile(name, buildProject(spec));
        return name;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &message : notifier.messages())
            texts << message.text;
        return texts;
    }

    // The collection is declared last and so is destroyed first, while the notifier and the
    // temporary folder still exist.
    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    TZNCReader collection;
};

TEST_F(ZNCReaderTest, StartsAsAnEmptyTindleCollection)
{
    EXPECT_EQ(collection.FirstProjectType(), 9);
    EXPECT_EQ(collection.SizeOfProgrammerFlash(), 16 * 1024 * 1024);
    EXPECT_FALSE(collection.AllowChainedProj());
    // An unused table entry reads as 0xFFFF. The total of 1 below is the page taken by the table
    // itself.
    EXPECT_EQ(collection.GetProjectStartAddress(0), 0xFFFF);
    EXPECT_EQ(collection.GetTotalProjectPageSize(), 1);

    // A name without a file loads successfully as an empty collection that keeps the name. The
    // load also changes the project type of the empty collection from 9 to 17.
    const QString name = dir.filePath("new.znc");
    EXPECT_TRUE(collection.LoadFromFile(name, true));
    EXPECT_EQ(collection.NumProjects(), 0);
    EXPECT_EQ(collection.CollectionFileName(), name);
    EXPECT_EQ(collection.FirstProjectType(), 17);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ZNCReaderTest, PlacesProjectsOnTheStorePages)
{
    struct Case {
        const char *name;
        bool chainFirst;
        bool skipSecond;
        QList<PatEntry> entries;
        QList<int> codeStarts; // of every project, as placed
        QList<int> indexes;    // of the projects put into the programmer
        // Projects of 10, 20 and 30 pages start at pages 1, 11 and 31, and each code area begins
        // three pages later, at 4, 14 and 34. With the second left out, the third moves up to page
        // 11 and its code to 14, while the skipped one is placed at 0 and gets 0 + 3 = 3. The
        // upload then has 1 + 10 + 30 = 41 pages. A chained project shares its index with the one
        // that follows, hence 0, 0, 1.
        int uploadPages;
    } cases[] = {
        {"none chained", false, false, {{1, 1}, {11, 11}, {31, 31}}, {4, 14, 34}, {0, 1, 2}, 61},
        {"first chained", true, false, {{1, 1}, {11, 0}, {31, 31}}, {4, 14, 34}, {0, 0, 1}, 61},
        {"second left out", false, true, {{1, 1}, {11, 11}}, {4, 3, 14}, {0, 1}, 41},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TZNCReader znc;
        for (auto [pages, id] : {std::pair{10, "A"}, {20, "B"}, {30, "C"}}) {
            auto *reader = new TPRJReader(&znc);
            ASSERT_TRUE(reader->LoadFromBuffer(buildProject(projectOf(pages, id)), true, false));
            ASSERT_GE(znc.AddProjectToList(reader, -1, {}), 0);
        }
        znc.ChainProject(0, c.chainFirst);
        znc.GetPRJReader(1)->SetIncludeInUpload(!c.skipSecond);

        // Building the image assigns the start pages and patches the headers and configurations,
        // so it has to come before the getters below. The returned bytes are not needed here.
        znc.CreateUploadBuffer();
        for (int e = 0; e < c.entries.size(); ++e) {
            EXPECT_EQ(znc.GetProjectStartAddress(e), c.entries[e].start) << e;
            EXPECT_EQ(le16(reinterpret_cast<const char *>(znc.GetPATAddress(e)) + 2), c.entries[e].chain) << e;
        }
        // The entry after the last placed project must be unused, which shows that a skipped
        // project leaves no gap in the table.
        EXPECT_EQ(znc.GetProjectStartAddress(int(c.entries.size())), 0xFFFF);
        QList<int> indexes;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(qFromBigEndian(znc.GetConfigImage(i)->ExtFlashCodeStart), c.codeStarts[i]) << i;
            if (!znc.DontUploadProject(i))
                indexes << znc.GetHeader(i)->ProjectIndex;
        }
        EXPECT_EQ(indexes, c.indexes);
        // This total still counts a project that is left out of the upload, while the upload page
        // count does not.
        EXPECT_EQ(znc.GetTotalProjectPageSize(), 61);
        EXPECT_EQ(znc.UploadPageCount(), c.uploadPages);
        // The word is compared byte by byte because it is stored high byte first. 0x000C is page
        // 12, the configuration page of the second project, whose header is on page 11.
        const auto *next = reinterpret_cast<const quint8 *>(&znc.GetFuseImage(0)->NextProject);
        if (c.chainFirst) {
            EXPECT_EQ(next[0], 0x00);
            EXPECT_EQ(next[1], 0x0C);
        } else {
            EXPECT_EQ(znc.GetFuseImage(0)->NextProject, 0xFFFF);
        }
        // The page words moved together and the configuration checksum follows them.
        for (int i = 0; i < 3; ++i) {
            const NEW_CONFIG_IMAGE *config = znc.GetConfigImage(i);
            // The EEPROM data follows the two flash pages, so moving a project must shift both
            // words by the same amount.
            EXPECT_EQ(qFromBigEndian(config->ExtFlashDataStart) - qFromBigEndian(config->ExtFlashCodeStart), 2);
            const auto *bytes = reinterpret_cast<const char *>(config);
            // The configuration has a checksum of its own over bytes 32 to 137, apart from the one
            // that seals the whole block. It must be renewed whenever a page word changes.
            EXPECT_TRUE(blockIsSealed(bytes + 32, 137 - 32 + 1));
        }
    }
}

TEST_F(ZNCReaderTest, ProgrammerImageHoldsOneRecordPerPage)
{
    ProjectSpec large = projectOf(9, "LARGE");
    large.largeFlashPages = true;
    large.flashPages = 3;
    large.padPages = 1; // 3 + 3 flash + 1 EEPROM + 1 checksum + 1 pad
    ASSERT_GE(add(large), 0);
    ASSERT_GE(add(projectOf(8, "SMALL")), 0);

    const QByteArray image = collection.CreateUploadBuffer();
    ASSERT_EQ(collection.UploadPageCount(), 1 + 9 + 8);
    // A record is a type byte and a block, 1 + 259 = 260 bytes. The three large flash pages carry
    // 264 data bytes instead of 256, which adds 8 bytes each.
    EXPECT_EQ(image.size(), (1 + 9 + 8) * 260 + 3 * 8);

    qsizetype at = 0;
    for (int page = 0; page < collection.UploadPageCount(); ++page) {
        SCOPED_TRACE(page);
        // The large project starts at page 1 and its three leading pages end at 3, so its flash
        // lies on pages 4 to 6. Its other pages keep the small block size.
        const bool flashOfLarge = page >= 4 && page <= 6;
        ASSERT_EQ(image[at], flashOfLarge ? 1 : 0);
        const int length = flashOfLarge ? 267 : 259;
        // The record must fit into the image before its block is read.
        ASSERT_LE(at + 1 + length, image.size());
        const char *block = image.constData() + at + 1;
        // In the upload image a block is numbered by its page, even for the leading pages of a
        // project. The saved file numbers those 0, 1 and 2 instead.
        EXPECT_EQ(be16(block + length - 3), page);
        EXPECT_TRUE(blockIsSealed(block, length));
        if (page == 0) {
            // Pages 1 and 10 are the headers of the two projects, and pages 2 and 11 their
            // configurations. The unused tails of both blocks are zero here, while the saved file
            // fills them with 0xFF.
            EXPECT_EQ(std::memcmp(block, collection.GetPATAddress(0), 256), 0);
        } else if (page == 1 || page == 10) {
            EXPECT_EQ(QByteArray(block + 249, 7), QByteArray(7, '\0'));
        } else if (page == 2 || page == 11) {
            EXPECT_EQ(QByteArray(block + 186, 70), QByteArray(70, '\0'));
        } else if (page == 5) {
            // Page 5 is the second flash page of the large project. Byte 263 is the last of its
            // 264 data bytes, so a page cut to 256 bytes would fail here.
            EXPECT_EQ(quint8(block[263]), vextest::flashByte(1, 263));
        } else if (page == 9) {
            // Page 9 is the pad page that ends the large project.
            EXPECT_EQ(QByteArray(block, 256), QByteArray(256, '\xFF'));
        }
        at += 1 + length;
    }
    // Stepping over the records must end exactly at the end of the image, with no bytes left over.
    EXPECT_EQ(at, image.size());
}

// A store filled to its last page gives an image larger than the store, each
// page taking a type byte, a block number and a checksum beside its data.
TEST_F(ZNCReaderTest, FullStoreImageFitsItsBuffer)
{
    // Three projects of 65535 / 3 = 21845 pages fill 65535 pages, and the table brings the total
    // to 65536. That is 16 MB in pages of 256 bytes.
    const int pages = 65535 / 3;
    for (const char *id : {"ONE", "TWO", "THREE"})
        ASSERT_GE(add(projectOf(pages, id)), 0);
    EXPECT_EQ(collection.GetTotalProjectPageSize(), 65536);

    const QByteArray image = collection.CreateUploadBuffer();
    EXPECT_EQ(collection.UploadPageCount(), 65536);
    EXPECT_EQ(image.size(), qsizetype(65536) * 260);
    EXPECT_GT(image.size(), collection.SizeOfProgrammerFlash() + 1024);
    // The last page number, 0xFFFF, is the highest that the two-byte block number can hold.
    const char *last = image.constData() + image.size() - 259;
    EXPECT_EQ(be16(last + 256), 0xFFFF);
    EXPECT_TRUE(blockIsSealed(last, 259));

    // Even the smallest project built here no longer fits, and the refusal must leave one message.
    EXPECT_EQ(add(projectOf(7, "MORE")), -1);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral(
                                  "There is insufficent room in the programmers' internal Flash to add this "
                                  "project.\nPlease reselect or remove an existing allocated project.")});
}

TEST_F(ZNCReaderTest, SavesAndLoadsCollections)
{
    // The three files lie beside the collection, in a folder below it and in a folder next to it,
    // which gives the relative paths "", "sub/" and "../other/". Two identifiers carry a suffix
    // after an underscore that is not part of the file name.
    const QString alpha = writeProject("coll/ALPHA.PRJ", projectOf(7, "ALPHA"));
    const QString beta = writeProject("coll/sub/BETA.PRJ", projectOf(9, "BETA_V2"));
    const QString gamma = writeProject("other/GAMMA.PRJ", projectOf(8, "GAMMA_x_y"));
    for (const QString &file : {alpha, beta, gamma}) {
        int index = -1;
        ASSERT_TRUE(collection.AddProjectToCollection(file, index, true));
    }
    collection.ChainProject(0, true);
    collection.SetStartupProject(2);
    const QString name = dir.filePath("coll/set.znc");
    ASSERT_TRUE(collection.SaveToFile(name));
    EXPECT_TRUE(notifier.messages().isEmpty()) << messageTexts().join('\n').toStdString();

    const QByteArray file = vextest::readAll(name);
    ASSERT_EQ(file.size(), projectsAt + (7 + 9 + 8) * 259);
    EXPECT_EQ(file.left(256), QByteArray(256, '\0'));
    EXPECT_EQ(file.mid(256, 5), QByteArray("sub/\0", 5));
    EXPECT_EQ(file.mid(512, 10), QByteArray("../other/\0", 10));
    // The number of the startup project takes the last byte of the path area, which is also the
    // last byte of slot 63.
    EXPECT_EQ(file[16383], 2);
    const char *table = file.constData() + tableAt;
    EXPECT_TRUE(blockIsSealed(table, 259));
    EXPECT_EQ(be16(table + 256), 0);
    // The second entry starts at byte 4: its start word is 1 + 7 = 8, followed by its chain word.
    EXPECT_EQ(le16(table + 4), 8);
    EXPECT_EQ(le16(table + 6), 0); // chained to by the first
    // Every block is sealed; each project's leading blocks are numbered 0, 1
    // and 2, every other block by its place among the file's blocks.
    int block = 1;
    // The counter starts at 1 because the table is block 0. The second project begins at block 8,
    // so its blocks carry 0, 1 and 2 and then continue with 11.
    for (int pages : {7, 9, 8}) {
        for (int k = 0; k < pages; ++k, ++block) {
            const char *b = file.constData() + projectsAt + qsizetype(block - 1) * 259;
            EXPECT_TRUE(blockIsSealed(b, 259)) << block;
            EXPECT_EQ(be16(b + 256), k < 3 ? k : block) << block;
        }
    }
    const char *firstHeader = file.constData() + projectsAt;
    EXPECT_EQ(QByteArray(firstHeader + 249, 7), QByteArray(7, '\xFF'));
    EXPECT_EQ(QByteArray(firstHeader + 259 + 186, 70), QByteArray(70, '\xFF'));
    EXPECT_EQ(be16(firstHeader + 3 * 259 + 256), 4); // the first flash block

    TZNCReader loaded;
    ASSERT_TRUE(loaded.LoadFromFile(name, true));
    ASSERT_EQ(loaded.NumProjects(), 3);
    EXPECT_EQ(loaded.StartupProject(), 2);
    EXPECT_TRUE(loaded.IsChainnedProject(0));
    EXPECT_FALSE(loaded.IsChainnedProject(1));
    // The paths are cleaned on both sides because a loaded name may still contain "../". The names
    // are rebuilt from the stored folder and the identifier up to its first underscore, so
    // "GAMMA_x_y" leads back to GAMMA.PRJ.
    EXPECT_EQ(QDir::cleanPath(loaded.GetProjectFileName(0)), QDir::cleanPath(alpha));
    EXPECT_EQ(QDir::cleanPath(loaded.GetProjectFileName(1)), QDir::cleanPath(beta));
    EXPECT_EQ(QDir::cleanPath(loaded.GetProjectFileName(2)), QDir::cleanPath(gamma));
    for (int i = 0; i < 3; ++i) {
        const TPRJReader *a = collection.GetPRJReader(i);
        const TPRJReader *b = loaded.GetPRJReader(i);
        EXPECT_EQ(std::memcmp(a->GetConfigImage(), b->GetConfigImage(), sizeof(NEW_CONFIG_IMAGE)), 0) << i;
        EXPECT_EQ(std::memcmp(a->GetFlashBuffer(), b->GetFlashBuffer(), 256), 0) << i;
    }
    EXPECT_EQ(loaded.GetRelativeProjectPath(1), QStringLiteral("sub/"));
    EXPECT_EQ(loaded.GetProjectPath(2, false), QStringLiteral("../other/"));

    // Rebuilding reads every project's file again and keeps the chain.
    loaded.ChainProject(1, false);
    // The rebuild depends on the project files still being at the paths derived from the
    // collection.
    ASSERT_TRUE(loaded.RebuildCollection());
    ASSERT_EQ(loaded.NumProjects(), 3);
    EXPECT_TRUE(loaded.IsChainnedProject(0));
    EXPECT_STREQ(loaded.GetConfigImage(2)->VersionText, "GAMMA_x_y");
}

TEST_F(ZNCReaderTest, PadsBeforeAProjectWith512BytePages)
{
    // The first project takes pages 1 to 11, so the second would start at 12 with its code at the
    // odd page 15. A 512-byte page covers two store pages and needs an even start, so the first
    // project grows by one pad page: the second starts at 13 and its code at 16.
    ASSERT_GE(add(projectOf(11, "FIRST")), 0);
    ProjectSpec second = projectOf(8, "SECOND");
    second.flashPages512 = true;
    ASSERT_GE(add(second), 0);
    const QString name = dir.filePath("pad.znc");
    ASSERT_TRUE(collection.SaveToFile(name));

    EXPECT_EQ(qFromLittleEndian(collection.GetHeader(0)->ProjectSize), 12);
    EXPECT_EQ(collection.GetProjectStartAddress(1), 13);
    EXPECT_EQ(qFromBigEndian(collection.GetConfigImage(1)->ExtFlashCodeStart), 16);
    const QByteArray file = vextest::readAll(name);
    ASSERT_EQ(file.size(), projectsAt + (12 + 8) * 259);
    EXPECT_EQ(le16(file.constData() + tableAt + 4), 13); // the table was written again
    EXPECT_TRUE(blockIsSealed(file.constData() + tableAt, 259));
    // The pad is the twelfth block after the table. It holds 0xFF, is numbered 12 and is followed
    // directly by the header of the second project.
    const char *pad = file.constData() + projectsAt + 11 * 259;
    EXPECT_EQ(QByteArray(pad, 256), QByteArray(256, '\xFF'));
    EXPECT_EQ(be16(pad + 256), 12);
    EXPECT_EQ(QByteArray(pad + 259 + 4, 4), QByteArray("VXTR"));

    // A second save finds the code already on an even page, so it must add no further pad and
    // write identical bytes.
    ASSERT_TRUE(collection.SaveToFile(name));
    EXPECT_EQ(qFromLittleEndian(collection.GetHeader(0)->ProjectSize), 12);
    EXPECT_EQ(vextest::readAll(name), file);
}

TEST_F(ZNCReaderTest, RefusesProjectsThatDoNotBelong)
{
    ASSERT_EQ(add(projectOf(7, "alpha")), 0);
    EXPECT_EQ(add(projectOf(7, "other", 0)), -1);
    // Identifiers are compared without regard to case or surrounding spaces, so " ALPHA " clashes
    // with "alpha". The message shows the trimmed form.
    EXPECT_EQ(add(projectOf(7, " ALPHA ")), -1);
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("It is not allowed to mix projects that were build for different programmer "
                                          "types.\nPlease re-select!"),
                           QStringLiteral("This Unique ID 'ALPHA'is already in use in an existing project in this "
                                          "collection!\n\nPlease re-select.")}));
    // Projects of the same family mix; empty identifiers are never duplicates.
    EXPECT_EQ(add(projectOf(7, "", 10)), 1);
    EXPECT_EQ(add(projectOf(7, "")), 2);
    EXPECT_EQ(collection.NumProjects(), 3);

    // A missing file adds nothing, yet the call returns true. The untouched index is what tells
    // the caller that no project was added.
    int index = 7;
    EXPECT_TRUE(collection.AddProjectToCollection(dir.filePath("missing.PRJ"), index, true));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(collection.NumProjects(), 3);
}

TEST_F(ZNCReaderTest, HoldsAtMost64Projects)
{
    // The limit matches the file layout: 64 path slots, and 64 table entries of 4 bytes in the 256
    // data bytes of a block.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(add(projectOf(7, "P" + QByteArray::number(i))), i);
    notifier.clear();
    EXPECT_EQ(add(projectOf(7, "P64")), -1);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains("at most 64 projects"));

    // All 64 go through a file and come back.
    const QString name = dir.filePath("full.znc");
    ASSERT_TRUE(collection.SaveToFile(name));
    TZNCReader loaded;
    ASSERT_TRUE(loaded.LoadFromFile(name, true));
    EXPECT_EQ(loaded.NumProjects(), 64);
    EXPECT_STREQ(loaded.GetConfigImage(63)->VersionText, "P63");
}

TEST_F(ZNCReaderTest, MovesAndRemovesWithinTheList)
{
    for (const char *id : {"A", "B", "C"})
        add(projectOf(7, id));
    // The identifiers are single letters, so joining them shows the order of the list as one
    // string.
    const auto order = [this] {
        QByteArray ids;
        for (int i = 0; i < collection.NumProjects(); ++i)
            ids += collection.GetConfigImage(i)->VersionText;
        return ids;
    };
    EXPECT_FALSE(collection.MoveUp(0));
    EXPECT_FALSE(collection.MoveDown(2));
    EXPECT_EQ(order(), "ABC");
    // Moving index 2 up turns ABC into ACB, and moving index 0 down then gives CAB. Moves past
    // either end return false and change nothing.
    EXPECT_TRUE(collection.MoveUp(2));
    EXPECT_EQ(order(), "ACB");
    EXPECT_TRUE(collection.MoveDown(0));
    EXPECT_EQ(order(), "CAB");
    EXPECT_FALSE(collection.RemoveProject(3));
    EXPECT_TRUE(collection.RemoveProject(1));
    EXPECT_EQ(order(), "CB");
    // An index past the end gives a null reader or an empty name, so callers can probe without
    // checking the count first.
    EXPECT_EQ(collection.GetPRJReader(2), nullptr);
    EXPECT_EQ(collection.GetProjectFileName(5), QString());

    auto *reader = new TPRJReader(&collection);
    ASSERT_TRUE(reader->LoadFromBuffer(buildProject(projectOf(7, "Z")), true, false));
    // A position of 0 inserts before the existing projects instead of replacing the first, and the
    // file name moves in with its project.
    EXPECT_EQ(collection.AddProjectToList(reader, 0, QStringLiteral("z.prj")), 0);
    EXPECT_EQ(order(), "ZCB");
    EXPECT_EQ(collection.GetProjectFileName(0), QStringLiteral("z.prj"));
}

TEST_F(ZNCReaderTest, ReportsFailedSaves)
{
    add(projectOf(7, "A"), dir.filePath("A.PRJ"));

    // A plain file stands where the path needs a folder, so the target cannot be created.
    vextest::writeFile(dir.filePath("plain"), "x");
    const QString unreachable = dir.filePath("plain/set.znc");
    EXPECT_FALSE(collection.SaveToFile(unreachable));
    EXPECT_EQ(messageTexts(), QStringList{"Failed to Save file '" + unreachable + "' to disk."});

    const QString locked = dir.filePath("locked.znc");
    vextest::writeFile(locked, "old contents");
    // The existing file is made read-only. The save must say so in its message and leave the old
    // contents in place.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    notifier.clear();
    EXPECT_FALSE(collection.SaveToFile(locked));
    EXPECT_EQ(messageTexts(), QStringList{"Failed to Save file '" + locked + "' to disk.\nFile is read-only."});
    EXPECT_EQ(vextest::readAll(locked), "old contents");

    // A folder that does not fit its slot is not cut short silently.
    QString deep = QStringLiteral("coll");
    // Each round adds a slash and 100 letters. Relative to the collection's folder the path is 3 *
    // 101 = 303 characters long, more than the 255 bytes a slot may hold.
    for (int i = 0; i < 3; ++i)
        deep += u'/' + QString(100, QChar(u'a' + i));
    TZNCReader far;
    auto *reader = new TPRJReader(&far);
    ASSERT_TRUE(reader->LoadFromBuffer(buildProject(projectOf(7, "FAR")), true, false));
    far.AddProjectToList(reader, -1, dir.filePath(deep + "/FAR.PRJ"));
    notifier.clear();
    EXPECT_FALSE(far.SaveToFile(dir.filePath("coll/far.znc")));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains("The folder of project 1 is longer than the 255 bytes"));
    // The refusal must leave no partly written collection behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("coll/far.znc")));
}

// Collections that do not hold what their table announces fail with a clear
// message and never read past the end of the file.
TEST_F(ZNCReaderTest, RefusesMalformedCollections)
{
    const QByteArray one = buildProject(projectOf(7, "ONE"));
    const QByteArray two = buildProject(projectOf(8, "TWO"));
    const QList<PatEntry> table = {{1, 1}, {8, 8}};
    const QByteArray good = buildCollection(table, {one, two});
    QByteArray badTable = good;
    // Byte 9 belongs to the third table entry, which the two projects do not use. The change still
    // upsets the checksum of the block.
    badTable[tableAt + 9] = '\x12';
    QByteArray badConfig = good;
    // One bit is flipped at byte 60 of the second project's configuration block, inside the range
    // from 32 to 137 that its own checksum covers.
    badConfig[projectsAt + one.size() + 259 + 60] ^= 1;

    // Cutting 300 bytes removes the last block of 259 and 41 bytes of the one before it, so the
    // second project, with blocks 0 to 7, ends inside block 6. The third entry at page 16 points
    // just past the 7 + 8 project blocks, so its block 0 is already missing. A wrong chain word
    // leaves the first project loaded, while the other failures leave none.
    struct Case {
        const char *name;
        QByteArray file;
        const char *fragment;
        int projectsLeft;
    } cases[] = {
        {"ends in the path area", good.left(9000), "The file ends at byte 9000, before the end of the table", 0},
        {"ends in the table", good.left(tableAt + 100), "the Project Allocation Table is invalid!", 0},
        {"table checksum", badTable, "the Project Allocation Table is invalid!", 0},
        {"chain word", buildCollection({{1, 1}, {8, 5}}, {one, two}), "the Project Allocation Table is invalid!", 1},
        {"project cut short", good.left(good.size() - 300), "ends inside block 6", 0},
        {"configuration block", badConfig, "the Config Image is invalid!", 0},
        {"entry without its image", buildCollection({{1, 1}, {8, 8}, {16, 16}}, {one, two}), "ends inside block 0", 0},
    };
    const QString name = dir.filePath("bad.znc");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vextest::writeFile(name, c.file);
        // The flag decides about the message alone: the result and the number of projects left
        // must be the same without it.
        for (bool show : {true, false}) {
            TZNCReader znc;
            notifier.clear();
            EXPECT_FALSE(znc.LoadFromFile(name, show));
            EXPECT_EQ(znc.NumProjects(), c.projectsLeft);
            if (!show) {
                EXPECT_TRUE(notifier.messages().isEmpty());
                continue;
            }
            ASSERT_EQ(notifier.messages().size(), 1);
            EXPECT_TRUE(notifier.messages().first().text.contains(QLatin1String(c.fragment)))
                << notifier.messages().first().text.toStdString();
        }
    }
    // A chain word of 0 is a chain, not an error.
    vextest::writeFile(name, buildCollection({{1, 1}, {8, 0}}, {one, two}));
    // The second entry has chain word 0, which marks it as chained to by the first, so both
    // projects load.
    EXPECT_TRUE(collection.LoadFromFile(name, true));
    EXPECT_EQ(collection.NumProjects(), 2);
}

TEST_F(ZNCReaderTest, ReadsPathSlotsWithinTheirBounds)
{
    QList<QByteArray> slotTexts(64);
    // All 256 bytes are used, so the reader must stop at the end of the slot and not run on into
    // the next one.
    slotTexts[0] = QByteArray(256, 'a'); // no terminator left
    slotTexts[1] = "sub\\dir\\";
    // The last slot has room for 255 letters because its final byte holds the startup project,
    // here 5.
    slotTexts[63] = QByteArray(255, 'b');
    QList<QByteArray> images;
    QList<PatEntry> table;
    for (const char *id : {"ONE", "TWO_3", "../../etc/passwd"}) {
        // The count is taken before the image is appended, which gives the start pages 1, 8 and
        // 15. Each chain word equals its own start, so no project is chained.
        table.append({quint16(1 + 7 * images.size()), quint16(1 + 7 * images.size())});
        images << buildProject(projectOf(7, id));
    }
    const QString name = dir.filePath("slots.znc");
    vextest::writeFile(name, buildCollection(table, images, slotTexts, 5));
    ASSERT_TRUE(collection.LoadFromFile(name, true));
    ASSERT_EQ(collection.NumProjects(), 3);

    EXPECT_EQ(collection.StartupProject(), 5);
    EXPECT_EQ(collection.GetProjectPath(0, false), QString(256, u'a'));
    // Backslashes in a stored folder come back as forward slashes.
    EXPECT_EQ(collection.GetProjectPath(1, false), QStringLiteral("sub/dir/"));
    EXPECT_EQ(collection.GetProjectPath(63, false), QString(255, u'b'));
    EXPECT_EQ(collection.GetProjectPath(64, false), QString());
    // The name is made of the collection's folder, the slot's folder and the identifier up to the
    // underscore, so "TWO_3" gives TWO.PRJ.
    EXPECT_EQ(collection.GetProjectFileName(1), dir.path() + "/sub/dir/TWO.PRJ");
    EXPECT_EQ(collection.GetProjectPath(2, true), dir.path() + u'/');
    // An identifier that is no plain file name names no file.
    EXPECT_EQ(collection.GetProjectFileName(2), QString());
}

// Two projects count as a mixture when they differ in bit 14 of the flags and the model is one
// that has this distinction. Models 4 and 7 do, while model 9 does not, and a difference in bit 13
// has no effect.
TEST(ZNCReaderModules, MixedSpecialFunctionModules)
{
    struct Case {
        qint32 model;
        quint16 secondFlags;
        bool mixed;
    } cases[] = {
        {4, 1u << 14, true}, {7, 1u << 14, true}, {4, 0, false}, {4, 1u << 13, false}, {9, 1u << 14, false},
    };
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    for (const Case &c : cases) {
        TZNCReader znc;
        ProjectSpec first = projectOf(7, "FIRST", c.model);
        ProjectSpec second = projectOf(7, "SECOND", c.model);
        second.programFlags1 = c.secondFlags;
        for (const ProjectSpec &spec : {first, second}) {
            auto *reader = new TPRJReader(&znc);
            ASSERT_TRUE(reader->LoadFromBuffer(buildProject(spec), true, false));
            ASSERT_GE(znc.AddProjectToList(reader, -1, {}), 0);
            // The check runs after each project is added, so that a collection of one is also seen
            // to be no mixture.
            EXPECT_FALSE(znc.NumProjects() == 1 && znc.HasMixtureOfSFModules());
        }
        EXPECT_EQ(znc.HasMixtureOfSFModules(), c.mixed) << c.model << " " << c.secondFlags;
    }
}

} // namespace
