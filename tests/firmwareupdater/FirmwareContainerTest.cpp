// The firmware container Vexflash carries: packed from the manifest, added to
// the program as an ELF section, checked with readelf, objcopy and python3,
// and read back by CFirmwareContainer, also from damaged copies.
#include "firmwareupdater/core/ContainerPacker.h"
#include "firmwareupdater/core/FirmwareContainer.h"

#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vextest::readAll;
using vextest::runTool;
using vextest::writeFile;

namespace {

const QString kVexflash = QStringLiteral(VEXFLASH_PATH);
const QString kPacked = QStringLiteral(VEXFLASH_CONTAINER);

struct ShippedEntry {
    const char *version;
    int size;
};
// The shipped sizes and versions, which the stand-ins keep.
constexpr ShippedEntry kShipped[kContainerEntries] = {
    {"2.00", 8192}, {"2.50", 8192}, {"2.8", 8192}, {"2.8", 8192}, {"2.53", 96698}, {"1.00", 2048},
    {"1.13", 58356}, {"3.07", 126702}, {"3.07", 126894}, {"3.07", 126882}, {"3.00", 102232}};

QString copyOf(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(kVexflash, path));
    return path;
}

qint64 containerOffset(const QString &path)
{
    CFirmwareContainer container(path);
    return container.LoadContainer() ? container.fileOffset() : -1;
}

} // namespace

TEST(FirmwareContainer, TheProgramCarriesTheSectionThatToolsSee)
{
    if (!vextest::hasTool(QStringLiteral("readelf")) || !vextest::hasTool(QStringLiteral("objcopy"))
        || !vextest::hasTool(QStringLiteral("python3")))
        GTEST_SKIP() << "readelf, objcopy or python3 is not installed";
    const std::optional<QByteArray> sections = runTool(QStringLiteral("readelf"), {QStringLiteral("-SW"), kVexflash});
    ASSERT_TRUE(sections);
    EXPECT_TRUE(sections->contains(".vexflash_container")) << sections->toStdString();

    QTemporaryDir dir;
    const QString dumped = dir.filePath(QStringLiteral("dumped.bin"));
    ASSERT_TRUE(runTool(QStringLiteral("objcopy"),
                        {QStringLiteral("--dump-section"), QStringLiteral(".vexflash_container=") + dumped, kVexflash,
                         dir.filePath(QStringLiteral("scratch"))}));
    EXPECT_EQ(readAll(dumped), readAll(kPacked));

    // Decoded by python's struct, independently of our reader.
    const QString script = QStringLiteral(
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "magic,ver=struct.unpack_from('<I8s',d,0)\n"
        "print('%08X %s' % (magic, ver.split(b'\\0')[0].decode()))\n"
        "for k in range(11):\n"
        "  i,v,_,size,off=struct.unpack_from('<I8sIII',d,16+24*k)\n"
        "  print(i,v.split(b'\\0')[0].decode(),size,off,off+size<=len(d))\n");
    const std::optional<QByteArray> decoded = runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, dumped});
    ASSERT_TRUE(decoded);
    QStringList expected{QStringLiteral("EF012345 9.03")};
    int offset = kContainerHeaderSize;
    for (int k = 0; k < kContainerEntries; ++k) {
        expected << QStringLiteral("%1 %2 %3 %4 True").arg(k).arg(QLatin1String(kShipped[k].version)).arg(kShipped[k].size).arg(offset);
        offset += kShipped[k].size;
    }
    EXPECT_EQ(QString::fromLatin1(*decoded).trimmed().split(QLatin1Char('\n')), expected);
}

TEST(FirmwareContainer, LoadsFromTheProgramAndFromAStrippedCopy)
{
    QTemporaryDir dir;
    const QString stripped = copyOf(dir, QStringLiteral("Vexflash-stripped"));
    if (vextest::hasTool(QStringLiteral("strip"))) {
        ASSERT_TRUE(runTool(QStringLiteral("strip"), {stripped}));
    }
    for (const QString &path : {kVexflash, stripped}) {
        SCOPED_TRACE(path.toStdString());
        CFirmwareContainer container(path);
        ASSERT_TRUE(container.LoadContainer());
        EXPECT_EQ(container.ContainerVersion(), QStringLiteral("9.03"));
        for (int k = 0; k < kContainerEntries; ++k) {
            EXPECT_EQ(container.ImageVersion(k), QLatin1String(kShipped[k].version));
            const std::optional<QByteArray> image = container.ReadImage(k);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->size(), kShipped[k].size);
            EXPECT_EQ(*image, readAll(kPacked).mid(container.header().entries[k].offset, kShipped[k].size));
        }
        // The Zeno3 family's stand-ins hold erased pages; the others none.
        EXPECT_EQ(container.ReadImage(6)->mid(3 * 256, 256), QByteArray(256, char(0xFF)));
        EXPECT_FALSE(container.ReadImage(4)->contains(QByteArray(256, char(0xFF))));
    }
}

TEST(FirmwareContainer, ACutOrWrongCopyIsNotLoaded)
{
    QTemporaryDir dir;
    const qint64 offset = containerOffset(kVexflash);
    ASSERT_GT(offset, 0);

    const QString cut = copyOf(dir, QStringLiteral("cut"));
    ASSERT_TRUE(QFile::resize(cut, offset));
    for (int bit = 0; bit < 32; bit += 7) {
        const QString wrong = copyOf(dir, QStringLiteral("wrong%1").arg(bit));
        QByteArray file = readAll(wrong);
        file[offset + bit / 8] = char(file[offset + bit / 8] ^ (1 << (bit % 8)));
        writeFile(wrong, file);
        CFirmwareContainer container(wrong);
        EXPECT_FALSE(container.LoadContainer()) << "bit " << bit;
    }
    CFirmwareContainer container(cut);
    EXPECT_FALSE(container.LoadContainer());
    EXPECT_FALSE(container.isLoaded());
    EXPECT_EQ(container.ContainerVersion(), QString());
    EXPECT_EQ(container.ImageVersion(6), QString());
    EXPECT_FALSE(container.ReadImage(6));
    EXPECT_FALSE(CFirmwareContainer(dir.filePath(QStringLiteral("missing"))).LoadContainer());
}

TEST(FirmwareContainer, AnEntryPastTheSectionIsNeverRead)
{
    if (!vextest::hasTool(QStringLiteral("objcopy")))
        GTEST_SKIP() << "objcopy is not installed";
    QTemporaryDir dir;
    CONTAINER_HEADER header;
    header.magic = kContainerMagic;
    std::memcpy(header.version, "12345678", 8); // eight characters, no NUL
    header.entries[0] = {0, {'1', '.', '0'}, 20, kContainerHeaderSize};
    header.entries[1] = {1, {'2'}, 21, kContainerHeaderSize};  // one byte past the end
    header.entries[2] = {2, {'3'}, 8, 0xFFFFFFF8u};            // wraps in 32 bits
    writeFile(dir.filePath(QStringLiteral("crafted.bin")), header.encode() + QByteArray(20, 'i'));
    const QString program = copyOf(dir, QStringLiteral("crafted"));
    ASSERT_TRUE(runTool(QStringLiteral("objcopy"),
                        {QStringLiteral("--remove-section"), QStringLiteral(".vexflash_container"),
                         QStringLiteral("--add-section"),
                         QStringLiteral(".vexflash_container=") + dir.filePath(QStringLiteral("crafted.bin")), program}));
    CFirmwareContainer container(program);
    ASSERT_TRUE(container.LoadContainer());
    EXPECT_EQ(container.ContainerVersion(), QStringLiteral("12345678"));
    EXPECT_EQ(container.ReadImage(0), QByteArray(20, 'i'));
    EXPECT_FALSE(container.ReadImage(1));
    EXPECT_FALSE(container.ReadImage(2));
    EXPECT_FALSE(container.ReadImage(3)); // size 0: no image
}

TEST(ContainerPacker, ReportsWhatAndWhereForABadManifest)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("image.bin")), QByteArray(10, 'r'));
    const QList<std::pair<QByteArray, QString>> cases = {
        {"container 1.0\n0 1.0 image.bin\n", QString()},
        {"0 1.0 image.bin\n", QStringLiteral("no \"container\" line")},
        {"container 1.0\n11 1.0 image.bin\n", QStringLiteral("line 2: entry \"11\" is not from 0 to 10")},
        {"container 1.0\n# note\n\n3 123456789 image.bin\n", QStringLiteral("line 4: version \"123456789\"")},
        {"container 1.0\n3 1.0 missing.bin\n", QStringLiteral("line 2: cannot read")},
        {"container 1.0\n3 1.0 image.bin\n3 1.1 image.bin\n", QStringLiteral("line 3: entry 3 is given twice")},
        {"container 1.0\n3 1.0\n", QStringLiteral("line 2: expected \"entry version file\"")},
        {"container 1.0\n3 1.0 stand-in:0\n", QStringLiteral("stand-in size 0")},
    };
    for (const auto &[manifest, error] : cases) {
        SCOPED_TRACE(manifest.toStdString());
        writeFile(dir.filePath(QStringLiteral("manifest")), manifest);
        const PackedContainer packed = packContainer(dir.filePath(QStringLiteral("manifest")));
        EXPECT_EQ(packed.bytes.isEmpty(), !error.isEmpty());
        if (!error.isEmpty()) {
            EXPECT_TRUE(packed.error.contains(error)) << packed.error.toStdString();
        }
    }
}
