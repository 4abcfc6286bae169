#include "Common/ZenoInfo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

template <typename Record>
Record zeroed()
{
    Record record;
    std::memset(&record, 0, sizeof record);
    return record;
}

void setText(char *field, const char *text)
{
    std::memcpy(field, text, std::strlen(text));
}

void setOldFormDate(quint8 *field, double value)
{
    qToLittleEndian(value, field);
}

QStringList namesOf(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines)
        names << line.left(line.indexOf(u'=') + 1);
    return names;
}

QStringList dump(const std::function<void(QStringList &)> &fill)
{
    QStringList lines;
    fill(lines);
    return lines;
}

TEST(ZenoInfoDumps, FormatsBytesAndWords)
{
    EXPECT_EQ(FormatChar(26, false), QStringLiteral("26"));
    EXPECT_EQ(FormatChar(26, true), QStringLiteral("26 [0x1A]"));
    EXPECT_EQ(FormatChar(0, true), QStringLiteral("0 [0x00]"));
    EXPECT_EQ(FormatChar(255, true), QStringLiteral("255 [0xFF]"));
    EXPECT_EQ(FormatShort(4660, false), QStringLiteral("4660"));
    EXPECT_EQ(FormatShort(0x1234, true), QStringLiteral("4660 [0x1234]"));
    EXPECT_EQ(FormatShort(0xFFFF, true), QStringLiteral("65535 [0xFFFF]"));
    EXPECT_EQ(FormatShort(0x00AB, true), QStringLiteral("171 [0x00AB]"));
}

class HeaderDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        header.ProjectSize = qToLittleEndian(72);
        setText(header.Magic, "VXTR");
        setText(header.ProjectName, "Widget");
        const quint8 version[4] = {1, 2, 3, 4};
        std::memcpy(header.ProjectVersion, version, 4);
        const quint8 created[8] = {0x50, 0x1F, 0x0C, 0xE0, 0x07, 0x17, 0x3B, 0x3B};
        std::memcpy(header.ProjectCreated, created, 8);
        setText(header.Author, "Ann");
        setText(header.Comments, "First batch");
        header.Programmer = qToLittleEndian(9);
        header.TargetDeviceId = qToLittleEndian(0x12345678u);
        setOldFormDate(header.ProjectBuilt, 42735.5); // 31 December 2016 12:00, written before the marker
        setText(header.FlashFile, "fw.hex");
        setText(header.EepromFile, "ee.hex");
        setText(header.DeviceVersion, "3.1");
        header.SwapFlashBytes = 1;
        header.ProgrammerFlashPageSize = qToLittleEndian(quint16(264));
        header.SWD = 2;
        setText(header.BuildVersion, "4.0.1");
        setText(config.VersionText, "WIDGET_V2");
    }

    QStringList headerLines(bool titles)
    {
        QStringList lines;
        GetHeaderInformation(titles, lines, header,
                             QByteArrayView(reinterpret_cast<const char *>(&config), sizeof config));
        return lines;
    }

    ZENO_HEADER header = zeroed<ZENO_HEADER>();
    NEW_CONFIG_IMAGE config = zeroed<NEW_CONFIG_IMAGE>();
};

TEST_F(HeaderDump, ListsEveryField)
{
    const QStringList expected = {
        "Project Unique Id=WIDGET_V2",
        "Project Name=Widget",
        "Project Size=72",
        "Project Version=1.2.3.4",
        "Project Created=31/12/2016",
        "Project Built=31/12/2016 at 12:00",
        "Build Version=4.0.1",
        "Author=Ann",
        "Comments=First batch",
        "Programmer=Tindle Series I/II",
        "Flash File =fw.hex",
        "EEPROM File =ee.hex",
        "Device Version =3.1",
        "Target Device Id=305419896",
        "ProgrammerFlashPageSize=264",
        "SwapFlashBytes=true",
        "SwapEepromBytes=false",
        "SWD=2",
    };
    EXPECT_EQ(headerLines(false), expected);
    EXPECT_EQ(headerLines(true), QStringList{"Header Information:="} + expected);
}

TEST_F(HeaderDump, DatesThatAreNoDatesLeaveEmptyLines)
{
    setOldFormDate(header.ProjectCreated, std::numeric_limits<double>::quiet_NaN());
    setOldFormDate(header.ProjectBuilt, 1.0e9);
    const QStringList lines = headerLines(false);
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Build Version=4.0.1"));

    // An impossible marked date reads as the first day of the count.
    header.ProjectCreated[0] = 0x50;
    header.ProjectCreated[1] = 0;
    EXPECT_EQ(headerLines(false)[4], QStringLiteral("Project Created=30/12/1899"));
}

TEST_F(HeaderDump, TextsWithoutTheirZeroRunOnButStayInTheRecord)
{
    std::memset(header.Author, 'a', sizeof header.Author);
    std::memset(header.BuildVersion, 'v', sizeof header.BuildVersion);
    const QStringList lines = headerLines(false);
    EXPECT_EQ(lines[7], QStringLiteral("Author=") + QString(32, u'a') + QStringLiteral("First batch"));
    EXPECT_EQ(lines[6], QStringLiteral("Build Version=") + QString(10, u'v'));
}

TEST(ZenoInfoDumps, EveryDumpAppendsBehindTheList)
{
    const ZENO_HEADER header = zeroed<ZENO_HEADER>();
    const NEW_CONFIG_IMAGE config = zeroed<NEW_CONFIG_IMAGE>();
    const NEW_FUSE_IMAGE fuses = zeroed<NEW_FUSE_IMAGE>();
    QStringList lines{"kept"};
    GetHeaderInformation(false, lines, header, QByteArrayView(config.VersionText, 32));
    GetConfigInformation(false, lines, header, config);
    GetFuseInformation(false, lines, fuses);
    GetProgramFlagsInformation(false, lines, header, config);
    GetXMEGAFlagsInformation(false, lines, config.ExtraConfig);
    EXPECT_EQ(lines.first(), QStringLiteral("kept"));
    EXPECT_EQ(lines.size(), 1 + 18 + 69 + 30 + 34 + 11);
}

NEW_CONFIG_IMAGE sampleConfig()
{
    auto image = zeroed<NEW_CONFIG_IMAGE>();
    setText(image.VersionText, "WIDGET_V2");
    image.PsuVoltage = 33;
    image.CurrentLimit = 0x1234;
    image.InitialSpiStatus = 0x1234;
    const quint16 cycles[4] = {1, 2, 3, 65535};
    std::memcpy(image.CycleDelay, cycles, sizeof cycles);
    image.ExtraUint1 = 0xAB;
    const quint16 outputs[4] = {0, 0xFF, 0x1000, 0xFFFF};
    std::memcpy(image.OutputState, outputs, sizeof outputs);
    image.ExtraUint2 = (1u << 3) | (1u << 6) | (1u << 9);
    image.DeviceBefore = 0x0A;
    image.FlashPageSize = 64;
    image.ErasePause = 500;
    image.ExtraEepromDelay = 7;
    const quint8 signature[10] = {0x1E, 0x95, 0x0F, 1, 2, 3, 4, 5, 6, 0};
    std::memcpy(image.Signature, signature, sizeof signature);
    image.ExtFlashImageEnd = 0x0103;
    image.BadFlash[0] = 1;
    image.BadFlash[1] = 2;
    image.CheckSum = 0xFF;
    return image;
}

TEST(ZenoInfoDumps, ConfigurationDumpListsFieldsInOrder)
{
    const ZENO_HEADER header = zeroed<ZENO_HEADER>();
    const NEW_CONFIG_IMAGE image = sampleConfig();
    const QStringList plain = dump([&](QStringList &l) { GetConfigInformation(false, l, header, image); });
    const QStringList titled = dump([&](QStringList &l) { GetConfigInformation(true, l, header, image); });

    const QStringList names = {
        "VersionText=", "PsuVoltage=", "PsuError=", "CurrentLimit=", "PowerDownTime=", "PsuStableTime=",
        "PsuChargeTime=", "PsuOutrushTime=", "PsuOutOkDelay=", "TargetSenseOn=", "TargetSenseOff=",
        "TargetSenseDelay=", "MicroType=", "FreqGenerator=", "InitialSpiStatus=", "SpiActivateDelay=",
        "CycleDelay[4]=", "ExtraUint1=", "OutputState[4]=", "ExtraUint2=", "READY_BUSY=", "LEAVE_POWER_ON=",
        "IGNORE_SIGNATURE=", "READ_DEVICE_ID=", "SKIP_IMAGE_CHECK=", "ERASE_TO_0x00=", "EXT_TARGET_VCC_CTL_ON=",
        "LEAVE_EXT_POWER_ON=", "DISCHARGE_PSU=", "CHECK_EXTERNAL_VCC=", "DeviceBefore=", "DeviceAfter=",
        "BitsBefore=", "BitsAfter=", "MedDataDelay=", "MedSpiDelay=", "FlashPageSize=", "EepromPageSize=",
        "DataDelay=", "SpiDelay=", "ErasePause=", "MaxFlashWriteTime=", "PreFlashPollDelay=", "ExtraFlashDelay=",
        "MaxEepromWriteTime=", "PreEepromPollDelay=", "ExtraEepromDelay=", "Signature[10]=", "Signature1=",
        "Signature2=", "Signature3=", "FlashBlankStart=", "FlashBlankEnd=", "EepromBlankStart=", "EepromBlankEnd=",
        "FlashProgStart=", "FlashProgEnd=", "EepromProgStart=", "EepromProgEnd=", "ExtFlashCodeStart=",
        "ExtFlashDataStart=", "ExtFlashImageEnd=", "ExtraEepromDelay=", "ProgramFlags[0]=", "ProgramFlags[1]=",
        "BadFlash[2]=", "BadEeprom[2]=", "BlockConfigured=", "CheckSum=",
    };
    EXPECT_EQ(namesOf(plain), names);
    ASSERT_EQ(titled.size(), 74);
    for (const char *title : {"Power Supply:=", "Pre-programming state machine:=", "ExtraUint2 Flags:=",
                              "Signatures:=", "Flash and EEPROM:="})
        EXPECT_TRUE(titled.contains(QLatin1String(title))) << title;
    EXPECT_EQ(titled.indexOf("Power Supply:="), 1);
    EXPECT_EQ(titled.indexOf("Flash and EEPROM:="), titled.indexOf("Signature3=0x040506") + 1);

    for (const char *line : {"VersionText=WIDGET_V2",
                             "PsuVoltage=33",
                             "CurrentLimit=4660",
                             "InitialSpiStatus=4660 [0x1234]",
                             "CycleDelay[4]=1,2,3,65535",
                             "ExtraUint1=[0x00AB]",
                             "OutputState[4]=[0x0000] [0x00FF] [0x1000] [0xFFFF]",
                             "ExtraUint2=[0x0248]",
                             "READ_DEVICE_ID=ENABLED",
                             "DISCHARGE_PSU=ENABLED",
                             "LEAVE_EXT_POWER_ON=ENABLED",
                             "READY_BUSY=DISABLED",
                             "CHECK_EXTERNAL_VCC=DISABLED",
                             "DeviceBefore=[0x0A]",
                             "FlashPageSize=64 [0x40]",
                             "ErasePause=500",
                             "ExtraEepromDelay=7",
                             "ExtraEepromDelay=7 [0x07]",
                             "Signature[10]=[0x1E] [0x95] [0x0F] [0x01] [0x02] [0x03] [0x04] [0x05] [0x06] [0x00] ",
                             "Signature1=0x1E950F",
                             "Signature2=0x010203",
                             "Signature3=0x040506",
                             "ExtFlashImageEnd=259 [0x0103]",
                             "BadFlash[2]=[0x01] [0x02]",
                             "CheckSum=255 [0xFF]"})
        EXPECT_TRUE(plain.contains(QLatin1String(line))) << line;
}

TEST(ZenoInfoDumps, SignatureLinesFollowTheFamily)
{
    struct Case {
        quint8 microType;
        quint8 subSet; // S9
        bool readDeviceId;
        QStringList lines;
    } cases[] = {
        {18, 8, true, {"Signature1=0x11223344", "JTAGID=0x55667788", "Signature3=NA"}},
        {18, 8, false, {"Signature1=0x11223344", "Signature2=0x000000", "Signature3=0x000000"}},
        {18, 2, true, {"Signature1=0x112233", "JTAGID=0x44556677", "Signature3=NA"}},
        {9, 5, true, {"Signature1=0x112233", "JTAGID=0x44556677", "Signature3=NA"}},
        {13, 0, false, {"Signature1=0x112233445566", "Signature2=0x000000", "Signature3=0x000000"}},
        {25, 0, false, {"Signature1=0x11223344556677", "Signature2=0x000000", "Signature3=0x000000"}},
        {7, 0, false, {"Signature1=0x11223344", "Signature2=0x000000", "Signature3=0x000000"}},
        {8, 0, false, {"Signature1=0x112233", "Signature2=0x000000", "Signature3=0x000000"}},
        {10, 0, false, {"Signature1=0x000011", "Signature2=0x000000", "Signature3=0x000000"}},
        {23, 0, false, {"Signature1=0x000011", "Signature2=0x000000", "Signature3=0x000000"}},
        {24, 0, false, {"Signature1=0x11223344", "Signature2=0x000000", "Signature3=0x000000"}},
        {29, 0, false, {"Signature1=0x001122", "Signature2=0x000000", "Signature3=0x000000"}},
        {31, 0, false, {"Signature1=0x112233", "Signature2=0x000000", "Signature3=0x000000"}},
        {3, 0, true, {"Signature1=0x112233", "Signature2=0x445566", "Signature3=0x778899"}},
    };
    const ZENO_HEADER header = zeroed<ZENO_HEADER>();
    for (const Case &c : cases) {
        NEW_CONFIG_IMAGE image = zeroed<NEW_CONFIG_IMAGE>();
        const quint8 signature[10] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, c.subSet};
        std::memcpy(image.Signature, signature, sizeof signature);
        image.MicroType = c.microType;
        image.ExtraUint2 = c.readDeviceId ? 1u << 3 : 0;
        const QStringList lines = dump([&](QStringList &l) { GetConfigInformation(false, l, header, image); });
        ASSERT_EQ(lines.size(), 69);
        const qsizetype first = lines.indexOf(QRegularExpression("^Signature1=.*")); // after Signature[10]
        EXPECT_EQ(lines.mid(first, 3), c.lines) << int(c.microType) << " " << int(c.subSet);
    }
}

TEST(ZenoInfoDumps, FuseDumpListsEveryGroup)
{
    auto fuses = zeroed<NEW_FUSE_IMAGE>();
    auto *bytes = reinterpret_cast<quint8 *>(&fuses);
    for (int i = 0; i < 256; ++i)
        bytes[i] = quint8(i);
    const QStringList lines = dump([&](QStringList &l) { GetFuseInformation(false, l, fuses); });

    QStringList names = {"LockBytes1[11]=", "LockBytes2[11]=", "LockBytes3[10]=", "LockBytes4[10]="};
    for (int n = 0; n < 6; ++n)
        names << QStringLiteral("PreEraseFuseBytes[%1]=").arg(n);
    for (int n = 0; n < 6; ++n)
        names << QStringLiteral("PostEraseFuseBytes[%1]=").arg(n);
    names << "OscCal[8]=" << "NextProject=" << "Retries[3]=";
    for (int n = 0; n < 6; ++n)
        names << QStringLiteral("PreLockFuseBytes[%1]=").arg(n);
    names << "EepromSaveConfig[4]=" << "FlashSaveConfig[4]=" << "WaitTargetRun[6]=" << "BootLoader[5]="
          << "ExtraConfigBlock=";
    EXPECT_EQ(namesOf(lines), names);

    EXPECT_EQ(lines[0], "LockBytes1[11]=[0x00] [0x01] [0x02] [0x03] [0x04] [0x05] [0x06] [0x07] [0x08] [0x09] [0x0A]");
    EXPECT_EQ(lines[1], "LockBytes2[11]=[0x0B] [0x0C] [0x0D] [0x0E] [0x0F] [0x10] [0x11] [0x12] [0x13] [0x14] [0x15] ");
    EXPECT_EQ(lines[2], "LockBytes3[10]=[0xE5] [0xE6] [0xE7] [0xE8] [0xE9] [0xEA] [0xEB] [0xEC] [0xED] [0xEE]");
    EXPECT_EQ(lines[5], "PreEraseFuseBytes[1]=[0x20] [0x21] [0x22] [0x23] [0x24] [0x25] [0x26] [0x27] [0x28] [0x29]");
    EXPECT_EQ(lines[16], "OscCal[8]=[0x8E] [0x8F] [0x90] [0x91] [0x92] [0x93] [0x94] [0x95]");
    // NextProject is read as it lies in memory, ExtraConfigBlock in host order.
    EXPECT_EQ(lines[17], "NextProject=38806 [0x9796]"); // bytes 96 97 on a little-endian host
    EXPECT_EQ(lines[18], "Retries[3]=152,153,154");
    EXPECT_EQ(lines[19], "PreLockFuseBytes[0]=[0x9B] [0x9C] [0x9D] [0x9E] [0x9F] [0xA0] [0xA1] [0xA2] [0xA3] [0xA4]");
    EXPECT_EQ(lines[28], "BootLoader[5]=[0xF9] [0xFA] [0xFB] [0xFC] [0xFD]");

    fuses.NextProject = 0xFFFF;
    fuses.ExtraConfigBlock = 0x0102;
    const QStringList titled = dump([&](QStringList &l) { GetFuseInformation(true, l, fuses); });
    ASSERT_EQ(titled.size(), 31);
    EXPECT_EQ(titled[0], "Fuses:=");
    EXPECT_EQ(titled[18], "NextProject=65535 [0xFFFF]");
    EXPECT_EQ(titled[30], "ExtraConfigBlock=258 [0x0102]");
}

TEST(ZenoInfoDumps, ProgramFlagsDecodeBothWords)
{
    const ZENO_HEADER header = zeroed<ZENO_HEADER>();
    auto image = zeroed<NEW_CONFIG_IMAGE>();
    image.ProgramFlags[0] = 0x8001;
    image.ProgramFlags[1] = 0x4002;
    const QStringList lines = dump([&](QStringList &l) { GetProgramFlagsInformation(true, l, header, image); });
    ASSERT_EQ(lines.size(), 35);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"Program Flags:=", "ProgramFlags[0]=32769 [0x8001]",
                                            "ProgramFlags[1]=16386 [0x4002]", "FLASH_POLL=ENABLED",
                                            "EEPROM_POLL=DISABLED"}));
    EXPECT_EQ(lines[18], "DO_NIMBO_MODE=ENABLED");
    EXPECT_EQ(lines[19], "RETRIES_ENABLED=DISABLED");
    EXPECT_EQ(lines[20], "PRE_ERASE_PROGRAM=ENABLED");
    EXPECT_EQ(lines[33], "SFM_MODULE=ENABLED");
    EXPECT_EQ(lines[34], "LOCK_KEYPAD=DISABLED");
    EXPECT_EQ(lines.filter("=ENABLED").size(), 4);
}

TEST(ZenoInfoDumps, XmegaFlagsFollowTheDataType)
{
    auto block = zeroed<EXTRA_CONFIG_BLOCK>();
    block.datatype = 1;
    block.appPages = 0x0100;
    const QStringList plain = dump([&](QStringList &l) { GetXMEGAFlagsInformation(false, l, block); });
    EXPECT_EQ(plain, (QStringList{"datatype=[0x01]", "flags0=[0x00]", "flags1=[0x00]", "eraseFlags0=[0x00]",
                                  "eraseFlags1=[0x00]", "appPages=256 [0x0100]", "appTblPages=0 [0x0000]",
                                  "bootPages=0 [0x0000]", "upperAdr=0 [0x0000]", "areaStart=0 [0x0000]",
                                  "areaEnd=0 [0x0000]"}));

    block.datatype = 3;
    block.eraseFlags0 = 0x41;
    const QStringList xmega = dump([&](QStringList &l) { GetXMEGAFlagsInformation(true, l, block); });
    EXPECT_EQ(xmega[0], "XMEGA Structure Flags:=");
    EXPECT_EQ(xmega.mid(5, 7), (QStringList{"EFLAG0_CHIPERASE=DISABLED", "EFLAG0_APPERASE=DISABLED",
                                            "EFLAG0_BOOTERASE=DISABLED", "EFLAG0_EERASE=ENABLED",
                                            "EFLAG0_SIGERASE=DISABLED", "EFLAG0_FERASEWR=ENABLED",
                                            "EFLAG0_EERASEWR=DISABLED"}));

    block.datatype = 4;
    block.flags1 = 0x03;
    block.eraseFlags0 = 0x04;
    const quint8 password[8] = {1, 2, 3, 4, 5, 6, 7, 0xFF};
    std::memcpy(block.Password, password, 8);
    const QStringList corvane = dump([&](QStringList &l) { GetXMEGAFlagsInformation(false, l, block); });
    ASSERT_EQ(corvane.size(), 20);
    EXPECT_EQ(corvane.mid(3, 3), (QStringList{"FLAG1_CORV_FAIL=DISABLED", "FLAG1_CORV_ISSUE_PASSWORD=ENABLED",
                                              "FLAG1_CORVUNLOCK_PASSWORD=ENABLED"}));
    EXPECT_EQ(corvane[7], "EFLAG0_FLASH0ERASE=ENABLED");
    EXPECT_EQ(corvane[11], "EFLAG0_EXTERASE=DISABLED");
    EXPECT_EQ(corvane.last(), "Password[8]=[0x01] [0x02] [0x03] [0x04] [0x05] [0x06] [0x07] [0xFF]");

    block.datatype = 2;
    const QStringList two = dump([&](QStringList &l) { GetXMEGAFlagsInformation(false, l, block); });
    EXPECT_EQ(two.mid(4, 3), (QStringList{"EFLAG0_CHIPERASE=ENABLED", "EFLAG0_FLASHERASE=DISABLED",
                                          "EFLAG0_CONFIG=DISABLED"}));
    EXPECT_EQ(two.size(), 14);
}

} // namespace
