#include "Common/project/EditorPages.h"

namespace {

// The oscillator, second-area and EEPROM pages have header texts that
// depend on the device; TZenoFrame::pcWizChange gives them.
const TEditorPage kPages[] = {
    {ectl::tsOptions, "Tasks", "Task Options", "Select which of the optional tasks you wish to perform"},
    {ectl::tsHeader, "&Header Info", "Header Information",
     "Enter the required information for the project header. The 'Unique ID' is also used as the filename."},
    {ectl::tsTargetProg, "P&rogrammer and Project Type", "Programmer and Project Type Options",
     "Select the required Programmer to be used, and the type of project"},
    {ectl::tsELFFile, "Atmel ELF File", "Atmel ELF File",
     "Select an Atmel Executable and Linkable Format (ELF) file to extract Flash, EEPROM and fuse data from."},
    {ectl::tsTarget, "&Target Device", "Target Device",
     "Select the required target device from the list and device signature(s) to be checked"},
    {ectl::tsTargetOscillator, "Target Oscil&lator", "", ""},
    {ectl::tsSPISettings, "&SPI Settings", "SPI Settings", "Select the required SPI frequency and delay times"},
    {ectl::tsI2CSPI, "I2C Settings", "I2C Frequency",
     "Select the required I2C Frequency to communicate with the Target I2C device"},
    {ectl::tsJTAGSettings, "JTAG Settings", "JTAG Settings", "Select the required JTAG frequency"},
    {ectl::tsZensysSPI, "SPI Settings", "", ""},
    {ectl::tsTargetSettings, "Target Settings", "Target Settings", "Select Target Baud Rate and Oscillator Frequency."},
    {ectl::tsZenoPSU, "&Target Power Supply", "Target System Power Supply Settings",
     "Select Target System Voltage and Current Consumption"},
    {ectl::tsPreProg, "Pre-Program State Machine", "Pre-Program State Machine",
     "Select the required output states to enter programming mode"},
    {ectl::tsWaitFor, "Wait For State", "Wait for State",
     "Setup the required state to wait for before continuing onto next project"},
    {ectl::tsPreErase, "Pre-Erase Fuses", "Pre-Erase Fuse Settings",
     "Select the required Device fuses to program, double-click to toggle/edit value"},
    {ectl::tsErase, "E&rase", "Erase Options", "Tick check box to Erase target device, and set post erase delay"},
    {ectl::tsPostErase, "Post Erase Fuse ", "Post-Erase Fuse Settings",
     "Select the required Device fuses to program, double-click to toggle/edit value"},
    {ectl::tsFlash, "&Flash", "FLASH Area Programming Options",
     "Select the required programming options for the FLASH memory area"},
    {ectl::tsUserSig, "User Signature Row", "", ""},
    {ectl::tsEeprom, "EEPROM", "", ""},
    {ectl::tsPreLock, "Pre-Lock Fuses", "Pre-Lock Fuse Settings",
     "Select the required Program fuses from the list, double-click to toggle/edit value"},
    {ectl::tsCRC32, "Flash CRC32 Checksum", "FLASH CRC32 Checksum", "Calculate and validate the FLASH CRC32 checksum."},
    {ectl::tsLockBytes, "Security Settin&gs", "Security Settings",
     "Select the required Program security, tick check-box to enable"},
    {ectl::tsRetries, "Retries", "Programming Retry Options", "Set the number of retries required"},
    {ectl::tsLockDevice, "Lock Device", "Lock Device", "Lock Device Options..."},
    {ectl::tsEntryExit, "Entry E&xit Options", "Entry/Exit Options", "Set the entry and exit options of the project"},
    {ectl::tsDebug, "Pre Prog Debug", "", ""},
    {ectl::tsLast, "&Build", "", ""},
};

} // namespace

std::span<const TEditorPage> EditorPages()
{
    return kPages;
}
