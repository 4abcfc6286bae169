// The page rules over the shipped devices, every programmer model and every
// project type a model offers: which pages show, what the memory areas are
// called, which types are offered, and what power and SPI the model allows.
#include "ZenoFrameFixture.h"

#include "Common/ZenoInfo.h"

#include <QFile>

using editortest::EditorFixture;

namespace {

class PagesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Pages")));
        ASSERT_TRUE(frame->FWorkFile);
    }

    bool hasTask(const QString &caption) const
    {
        return std::any_of(frame->lbOptions.begin(), frame->lbOptions.end(),
                           [&](const TTaskItem &item) { return item.Caption == caption; });
    }
};

const int kModels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};

// Types by model: 0 and 4 everywhere; the standalone types on the models
// that run projects on their own; Target Run also on 2, 5 and 8.
QList<int> typesOffered(int model)
{
    const bool standalone = QList<int>{3, 4, 6, 7, 14, 9, 10, 11, 12, 13}.contains(model);
    QList<int> types{0};
    if (standalone)
        types << 1 << 2;
    if (standalone || model == 2 || model == 5 || model == 8)
        types << 3;
    types << 4;
    return types;
}

struct DeviceFacts
{
    const char *name;
    bool eeprom;
    bool sigma;
    bool serialFlash;
};

const DeviceFacts kDevices[] = {
    {"ATmega2560", true, false, false}, {"ATmega328P", true, false, false}, {"ATtiny85", true, false, false},
    {"W25Q128JV", false, false, true},  {"W25Q64JV", false, false, true},   {"ZM5101", true, true, false},
};

} // namespace

TEST_F(PagesTest, ShippedDevicesByProgrammerModelAndProjectType)
{
    int cases = 0;
    for (const DeviceFacts &device : kDevices) {
        loadDevice(QLatin1String(device.name));
        for (int model : kModels) {
            for (int type : typesOffered(model)) {
                SCOPED_TRACE(testing::Message() << device.name << " model " << model << " type " << type);
                choose(model, type);
                ++cases;
                const bool targetRun = type == TZenoFrame::ptTargetRun;
                const bool canPower = QList<int>{4, 7, 9, 10, 11, 16}.contains(model);
                const bool lineDrivers = model >= 9 && model <= 13;

                EXPECT_EQ(frame->S(ectl::cbProjectType).Codes, typesOffered(model));
                EXPECT_EQ(frame->FTypeTargetRun, targetRun);
                EXPECT_EQ(frame->FTypePCControl, type == TZenoFrame::ptPCControl);
                EXPECT_EQ(frame->FTypeNotKeypad, type != TZenoFrame::ptKeypad);

                // Pages.
                EXPECT_EQ(shown(ectl::tsOptions), !targetRun);
                EXPECT_EQ(shown(ectl::tsWaitFor), targetRun);
                EXPECT_EQ(shown(ectl::tsFlash), !targetRun);
                EXPECT_EQ(shown(ectl::tsEeprom), device.eeprom && !targetRun);
                EXPECT_FALSE(shown(ectl::tsUserSig));
                EXPECT_EQ(shown(ectl::tsErase), !targetRun);
                EXPECT_EQ(shown(ectl::tsTargetOscillator), !targetRun && !device.serialFlash);
                EXPECT_EQ(shown(ectl::tsSPISettings), !targetRun);
                EXPECT_FALSE(shown(ectl::tsJTAGSettings));
                EXPECT_EQ(shown(ectl::tsEntryExit), !targetRun && canPower && type != TZenoFrame::ptKeypad);
                EXPECT_EQ(shown(ectl::tsCRC32), device.sigma && !targetRun);
                for (const TEditorControl fusePage : {ectl::tsPreErase, ectl::tsPostErase, ectl::tsPreLock})
                    EXPECT_FALSE(shown(fusePage)) << fusePage.Name << ": no fuse task ticked";

                // Area names and the task list.
                EXPECT_EQ(frame->FUserSigAreaName, device.sigma ? "SRAM" : "User Signature Row");
                EXPECT_EQ(frame->FEepromAreaName, device.sigma ? "NVR" : "EEPROM");
                EXPECT_EQ(frame->S(ectl::tsEeprom).Caption, device.sigma ? "NVR" : "Eeprom");
                EXPECT_EQ(hasTask("ELF File"), !device.sigma);
                EXPECT_EQ(hasTask("FLASH Area Programming Options"), !targetRun);
                EXPECT_EQ(hasTask(device.sigma ? "NVR Area Programming Options" : "EEPROM Area Programming Options"),
                          device.eeprom && !targetRun);
                EXPECT_EQ(hasTask("FLASH CRC32 Checksum"), device.sigma && !targetRun);
                EXPECT_EQ(hasTask("SPI Settings"), !targetRun);
                EXPECT_TRUE(hasTask("Retries"));
                EXPECT_EQ(hasTask("Pre-Erase Fuse Settings"), !targetRun && !device.serialFlash && !device.sigma)
                    << "the AVR parts list pre-erase fuses";

                // Power.
                EXPECT_EQ(frame->FCanPowerTarget, canPower);
                EXPECT_EQ(frame->S(ectl::grPowerSupply).Caption,
                          canPower ? "Programmer Controlled Power Supply"
                                   : "Programmer Controlled Power Supply - NOT SUPPORTED");
                EXPECT_EQ(frame->S(ectl::cbTargetPoweredByZeno).Enabled, canPower);
                EXPECT_EQ(frame->S(ectl::cbTargetPoweredByZeno).ItemIndex, 0);
                EXPECT_EQ(shown(ectl::chVerifyBufferVoltage), !canPower);
                EXPECT_EQ(shown(ectl::chCheckTargetVoltage), lineDrivers);
                EXPECT_EQ(frame->S(ectl::cbLeavePowerOn).Text,
                          lineDrivers ? "Programmer Line Driver voltage is permanently enabled"
                                      : "Power Supply is switched OFF at end of project");
                EXPECT_EQ(shown(ectl::grExternalTargetVcc), lineDrivers);
                EXPECT_EQ(shown(ectl::grTargetDischarge), lineDrivers || model == 4 || model == 7);

                // SPI: hardware SPI on every model but the first; serial
                // flash and radio parts have no software SPI.
                const bool hardware = model != ptKodo1A;
                const bool software = !device.serialFlash && !device.sigma;
                EXPECT_EQ(frame->SupportsHardWareSPI(), hardware);
                EXPECT_EQ(frame->S(ectl::radHardwareSPI).Enabled, hardware);
                EXPECT_EQ(frame->S(ectl::radSoftwareSPI).Enabled, software);
                EXPECT_EQ(shown(ectl::radHardwareSPI), !(hardware && !software));
                if (hardware && !software) {
                    EXPECT_TRUE(frame->S(ectl::radHardwareSPI).Checked);
                }
                EXPECT_EQ(shown(ectl::panOscTop), !device.serialFlash);
                EXPECT_TRUE(frame->DefaultToHardwareSPI());
                EXPECT_EQ(shown(ectl::grOP4), model != ptKodo1A);
            }
        }
    }
    EXPECT_EQ(cases, 6 * (3 * 2 + 3 * 3 + 10 * 5));
}
