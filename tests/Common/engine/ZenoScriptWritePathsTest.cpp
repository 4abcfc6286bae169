// Every write path addresses the part alike: on a programmer whose address
// pointer counts in the part's pages (as it does holding a stored project),
// typed values, raw and HEX files, the calibration byte and the polled form
// land where their lines say, whether the channel took its units from
// alignment lines or had to ask the programmer for them. The whole target
// is compared after the lines, and a verify of the expected image fails
// once a byte is not where a line put it.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QDir>

using vextest::SimMemory;

namespace {

struct Part {
    const char *name;
    quint8 microType;
    int flashSize;
    int flashUnit;
    int secondSize;
    int secondUnit;
};

const Part kParts[] = {
    {"ATmega328P", 5, 0x8000, 128, 0x400, 4},
    {"ATmega2560", 5, 0x40000, 256, 0x1000, 8},
    {"ZWave", 25, 0x10000, 1, 0x800, 1},
};

struct Write {
    const char *line;
    SimMemory memory;
    int address;
    const char *hex; // the bytes that land there
};

// A page start, mid-page and odd addresses, values over unit boundaries;
// WORD is written low byte first, DWORD high byte first.
const Write kWrites[] = {
    {"NIMBEEPROMWRITE 0x10 2 WORD 0x1234", SimMemory::Second, 0x10, "3412"},
    {"NIMBEEPROMWRITE 0xC2 1 BYTE 0xA5", SimMemory::Second, 0xC2, "a5"},
    {"NIMBEEPROMWRITE 0x35 4 DWORD 0x11223344", SimMemory::Second, 0x35, "11223344"},
    {"NIMBEEPROMWRITE 0x21 3 FILE 0 #e3.bin", SimMemory::Second, 0x21, "c0ffee"},
    {"NIMBEEPROMWRITE -1 -1 HEXFILE -1 #e50.hex", SimMemory::Second, 0x50, "0102030405"},
    {"WRITEOSCALBYTE EEPROM 1008", SimMemory::Second, 1008, "9c"},
    {"NIMBFLASHWRITE 0x123 4 DWORD 0x55667788", SimMemory::Flash, 0x123, "55667788"},
    {"NIMBFLASHWRITE 0x200 1 BYTE 0x42", SimMemory::Flash, 0x200, "42"},
    {"NIMBFLASHWRITE -1 -1 FILE -1 #f80.hex", SimMemory::Flash, 0x80, "000102030405060708090a0b0c0d0e0f"},
    {"NIMBPOLLEDFLASHWRITE 0x400 2 WORD 0xBEEF", SimMemory::Flash, 0x400, "efbe"},
};

// The bytes where two images differ, as "address: actual/expected"; empty when equal.
std::string differences(const QByteArray &actual, const QByteArray &expected)
{
    std::string text;
    int shown = 0;
    for (qsizetype at = 0; at < std::max(actual.size(), expected.size()) && shown < 12; ++at) {
        if ((at < actual.size() ? actual[at] : 0) == (at < expected.size() ? expected[at] : 0))
            continue;
        text += QStringLiteral("0x%1: %2/%3 ")
                    .arg(at, 4, 16, QLatin1Char('0'))
                    .arg(quint8(at < actual.size() ? actual[at] : 0), 2, 16, QLatin1Char('0'))
                    .arg(quint8(at < expected.size() ? expected[at] : 0), 2, 16, QLatin1Char('0')).toStdString();
        ++shown;
    }
    return text;
}

class WritePaths : public enginetest::EngineCommandsOnSim,
                   public ::testing::WithParamInterface<std::tuple<Part, bool>> {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        const Part &part = std::get<0>(GetParam());
        // The programmer counts in the part's pages; the channel knows nothing yet.
        sim.setTargetMemory(0, SimMemory::Flash, part.flashSize, part.flashUnit);
        sim.setTargetMemory(0, SimMemory::Second, part.secondSize, part.secondUnit);
        kelvo.MicroType = part.microType;
        kelvo.OscCalByte = 0x9C;
        expected[SimMemory::Flash] = QByteArray(part.flashSize, char(0xFF));
        expected[SimMemory::Second] = QByteArray(part.secondSize, char(0xFF));
    }

    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
    QByteArray target(SimMemory memory) const
    {
        return sim.targetBytes(0, memory, 0, int(expected.at(memory).size()));
    }
    // An Intel HEX file of the bytes at the address, made by objcopy.
    bool hexFile(const QString &name, int address, const QByteArray &bytes)
    {
        vextest::writeFile(path(name + QStringLiteral(".bin")), bytes);
        return vextest::runTool(QStringLiteral("objcopy"),
                                {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"),
                                 QStringLiteral("ihex"), QStringLiteral("--change-addresses"), QString::number(address),
                                 path(name + QStringLiteral(".bin")), path(name)})
            .has_value();
    }
    std::map<SimMemory, QByteArray> expected;
};

TEST_P(WritePaths, EveryLineLandsWhereItSaysAndTheVerifySeesAMisplacedByte)
{
    const Part &part = std::get<0>(GetParam());
    const bool alignLines = std::get<1>(GetParam());
    vextest::writeFile(path(QStringLiteral("e3.bin")), QByteArray::fromHex("c0ffee"));
    if (!hexFile(QStringLiteral("e50.hex"), 0x50, QByteArray::fromHex("0102030405"))
        || !hexFile(QStringLiteral("f80.hex"), 0x80, QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")))
        GTEST_SKIP() << "objcopy is not installed";
    if (alignLines) {
        ASSERT_TRUE(run(QStringLiteral("SETFLASHALIGN %1").arg(part.flashUnit)));
        ASSERT_TRUE(run(QStringLiteral("SETEEPROMALIGN %1").arg(part.secondUnit)));
    }
    for (const Write &w : kWrites) {
        SCOPED_TRACE(w.line);
        if (QByteArray(w.line).startsWith("NIMBPOLLED")) { // one block a script step
            load({QString::fromLatin1(w.line)});
            runToEnd(50);
            ASSERT_TRUE(finished());
        } else {
            ASSERT_TRUE(run(QString::fromLatin1(w.line))) << message.toStdString();
        }
        expected[w.memory].replace(w.address, qsizetype(strlen(w.hex) / 2), QByteArray::fromHex(w.hex));
        for (SimMemory memory : {SimMemory::Flash, SimMemory::Second})
            ASSERT_EQ(differences(target(memory), expected[memory]), "") << message.toStdString();
    }
    if (part.microType != 25) { // learnt from the programmer where no line gave them
        EXPECT_EQ(kelvo.DeviceFlashAlign, part.flashUnit);
        EXPECT_EQ(kelvo.DeviceEepromAlign, part.secondUnit);
    }

    // Verifies of the expected images pass, and fail once one byte moved.
    const struct {
        const char *verify;
        SimMemory memory;
        int from;
    } verifies[] = {{"VDSEEPROMVERIFY", SimMemory::Second, 0x35}, {"VDSFLASHVERIFY", SimMemory::Flash, 0x123}};
    for (const auto &v : verifies) {
        SCOPED_TRACE(v.verify);
        const QString image = path(QStringLiteral("expected.bin"));
        vextest::writeFile(image, expected[v.memory]);
        const QString line = QStringLiteral("%1 0 %2 FILE #%3# # #NODIALOG")
                                 .arg(QLatin1String(v.verify))
                                 .arg(expected[v.memory].size())
                                 .arg(image);
        ASSERT_TRUE(run(line)) << message.toStdString();
        QByteArray moved = target(v.memory).mid(v.from, 2);
        std::swap(moved[0], moved[1]);
        sim.setTargetBytes(0, v.memory, v.from, moved);
        EXPECT_FALSE(run(line)) << message.toStdString();
    }
}

// A write the part cannot take where it was asked fails naming the address,
// and nothing lands elsewhere.
TEST_P(WritePaths, AWriteThePartCannotHoldWhereAskedFailsNamingTheAddress)
{
    const Part &part = std::get<0>(GetParam());
    const bool alignLines = std::get<1>(GetParam());
    if (alignLines) {
        ASSERT_TRUE(run(QStringLiteral("SETEEPROMALIGN %1").arg(part.secondUnit)));
    }
    struct Case {
        QString line;
        bool fails;
        QString named;
    };
    const Case cases[] = {
        {QStringLiteral("NIMBEEPROMWRITE %1 1 BYTE 1").arg(part.secondSize), true, QString()},
        {QStringLiteral("NIMBEEPROMWRITE %1 4 DWORD 1").arg(part.secondSize - 2), true, QString()},
        // The polled form is not widened to whole units.
        {QStringLiteral("NIMBPOLLEDEEPROMWRITE 0x11 1 BYTE 1"), part.secondUnit > 1, QStringLiteral("0x000011")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        if (!c.fails)
            continue;
        EXPECT_FALSE(run(c.line));
        EXPECT_FALSE(stay);
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        }
        EXPECT_EQ(differences(target(SimMemory::Second), expected[SimMemory::Second]), "");
        EXPECT_EQ(differences(target(SimMemory::Flash), expected[SimMemory::Flash]), "");
    }
}

// Flash takes a write only over erased bytes, and nothing erases the Tx
// power bytes before they are written again: the verify says so.
class ProgrammedZWaveFlash : public enginetest::EngineCommandsOnSim {};

TEST_F(ProgrammedZWaveFlash, AVerifyOfBytesWrittenWithoutAnEraseSaysWhy)
{
    sim.setTargetMemory(0, SimMemory::Flash, 0x10000, 1);
    kelvo.MicroType = 25;
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashWrite 32690 6 HEXSTRING 0F0F0F0F0F0F"))) << message.toStdString();
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashWrite 32690 6 HEXSTRING 303030303030"))) << message.toStdString();
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 32690, 6), QByteArray(6, '\0'));
    EXPECT_FALSE(run(QStringLiteral("VDSFlashVerify 32690 6 HEXSTRING #303030303030 #0# #NODIALOG")));
    EXPECT_TRUE(message.contains(QLatin1String("without erasing its page first"))) << message.toStdString();
}

std::string partName(const ::testing::TestParamInfo<std::tuple<Part, bool>> &info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_AlignLines" : "_AskedUnits");
}

INSTANTIATE_TEST_SUITE_P(Parts, WritePaths, ::testing::Combine(::testing::ValuesIn(kParts), ::testing::Bool()),
                         partName);

} // namespace
