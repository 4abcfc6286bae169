/*
 * Keeps a table of five pin states and works out a 16-bit word for each from the codes chosen for
 * RESET and five outputs. Initialise loads the table from the work file, while SetCell and
 * SetProgrammer change it and recalculate the value column. Those two do not write to the file;
 * SaveValues does, and SetDevice calls it after renaming the pins. The device should be set before
 * the programmer, because SetProgrammer replaces codes that the current device does not offer.
 */
#include "Common/project/PreProgState.h"

#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"
#include "platform/IntegerText.h"
#include "platform/ProgramFolders.h"

namespace {

const QString kSection = QStringLiteral("State");
constexpr int kDefaultWidth = 60;

// The bits a code sets in a state word, for RESET and O/P1 to O/P5.
struct TPinCode
{
    const char *code;
    std::array<quint16, 6> bits;
};

// The words of all pins are ORed, so a zero means the code adds nothing for that pin. ODH on O/P1
// with TRI on O/P2 gives 0x0041 | 0x0080 = 0x00C1.
constexpr TPinCode kPinCodes[] = {
    {"TRI", {0x0000, 0x0040, 0x0080, 0x0100, 0x0400, 0x0800}},
    {"ODH", {0x2000, 0x0041, 0x0082, 0x0104, 0x0408, 0x0810}},
    {"ODL", {0x1000, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010}},
    {"OCL", {0, 0, 0, 0, 0, 0}},
    {"LAH", {0x2000, 0, 0, 0, 0, 0}},
    {"LAL", {0x1000, 0, 0, 0, 0, 0}},
    {"VPP_ON", {0x4000, 0, 0, 0, 0, 0}},
    {"VPP_AH", {0x6000, 0, 0, 0, 0, 0}},
    {"VPP_AL", {0x5000, 0, 0, 0, 0, 0}},
    {"UARTI", {0, 0x0021, 0x0022, 0, 0, 0}},
    {"UART_8N1", {0, 0x0061, 0x0062, 0, 0, 0}},
    {"UART_7E1", {0, 0x00E1, 0x00E2, 0, 0, 0}},
    {"USART_PDI", {0, 0x0D23, 0x0D23, 0, 0, 0}},
    {"UART_8E2", {0, 0x0060, 0x0060, 0, 0, 0}},
    {"SCK2_IN", {0, 0, 0, 0, 0x0208, 0}},
    {"SCK2_EN", {0, 0, 0, 0, 0x0608, 0}},
};

// Pin 0 is RESET and 1 to 5 are the outputs. An unknown code adds 0, just like a code without
// effect on the pin.
quint16 contribution(const QString &code, int pin)
{
    for (const TPinCode &entry : kPinCodes)
        if (code == QLatin1String(entry.code))
            return entry.bits[size_t(pin)];
    return 0;
}

// Gives six names in column order, RESET first. SetDevice passes -1 when there is no device, which
// ends in the default case.
QStringList pinNames(int microType)
{
    switch (microType) {
    case 0: case 1: case 2: case 3: case 4: case 15: case 16: case 24:
        return {"RESET", "MOSI", "MISO", "SCK", "SPARE/SCK2", "SPARE"};
    case 5: case 6: case 7: case 8:
        return {"RESET", "TXD", "RXD", "SPARE", "PSEN", "SPARE"};
    case 9:
        return {"RESET", "TDI", "TDO", "TCK", "TMS", "N/C"};
    case 10: case 11:
        return {"RESET", "SCK", "SDA", "SER_EN", "SPARE", "SPARE"};
    case 12: case 13: case 14:
        return {"RESET", "MOSI", "MISO", "SCK", "SPARE/SCK", "PROG_N"};
    case 20: case 21:
        return {"RESET", "PDI-TXD", "PDI-RXD", "SPARE", "SPARE", "SPARE"};
    default:
        return {"NK", "NK", "NK", "NK", "NK", "NK"};
    }
}

// Builds keys such as "Pin 0 Enable", and outputKey ones such as "Pin 0 OutputState1". Projects
// are stored under these names, so a changed form would make saved values read as defaults.
QString pinKey(int state, const char *what)
{
    return QStringLiteral("Pin ") + QString::number(state) + QLatin1Char(' ') + QLatin1String(what);
}

QString outputKey(int state, int output)
{
    return pinKey(state, "OutputState") + QString::number(output);
}

} // namespace

TPreProgState::TPreProgState(QObject *owner) : QObject(owner), FProgramFolder(platform::programFolder())
{
    m_widths.fill(kDefaultWidth);
}

// Recalculates all rows and signals the change, but leaves the work file as it is until SaveValues
// is called.
void TPreProgState::SetCell(int col, int row, const QString &text)
{
    cell(col, row) = text;
    CalculateResults();
}

void TPreProgState::Initialise()
{
    const QStringList headers = {"State.", "Enable", "Cycle Delay (ms)", "RESET", "O/P1",
                                 "O/P2",   "O/P3",   "O/P4",             "O/P5",  "Value"};
    for (int c = 0; c < kColumns; ++c)
        cell(c, 0) = headers[c];
    m_widths.fill(kDefaultWidth);
    m_widths[0] = 50;
    m_widths[kEnableCol] = 40;
    m_widths[kDelayCol] = 85;
    m_widths[7] = 90;
    m_widths[kValueCol] = 40;
    // Without a work file the cells keep what they held before.
    if (FWorkFile)
        ReadFromIniFile(*FWorkFile, kSection);
    const QStringList titles = {"Pin Name", "0 (Initial)", "1", "2", "3", "4"};
    for (int r = 1; r < kRows; ++r)
        cell(0, r) = titles[r - 1];
    CalculateResults();
}

// Fills the grid from the given section, with "0" or "TRI" for absent keys. Notes and description
// come from the fixed section of the same file, but the description lock comes from the work file.
// The value column is not recalculated here; Initialise does that afterwards.
void TPreProgState::ReadFromIniFile(const TVXIniFile &file, const QString &section)
{
    for (int i = 0; i < 5; ++i) {
        const int r = kFirstStateRow + i;
        cell(kEnableCol, r) = file.ReadString(section, pinKey(i, "Enable"), QStringLiteral("0"));
        cell(kDelayCol, r) = file.ReadString(section, pinKey(i, "Delay"), QStringLiteral("0"));
        cell(kResetCol, r) = file.ReadString(section, pinKey(i, "Reset"), QStringLiteral("TRI"));
        for (int j = 1; j <= 5; ++j)
            cell(kResetCol + j, r) = file.ReadString(section, outputKey(i, j), QStringLiteral("TRI"));
    }
    // The number in a "Desc" key counts columns and not states: "Pin 0 Desc" names the RESET pin.
    for (int c = 0; c < 6; ++c)
        cell(kResetCol + c, kPinNameRow) = file.ReadString(section, pinKey(c, "Desc"), QString());
    FNotes = file.ReadString(kSection, QStringLiteral("Notes"), QString());
    m_description = file.ReadString(kSection, QStringLiteral("Description"), QString());
    EnableDescription(FWorkFile ? FWorkFile->ReadBool(kSection, QStringLiteral("IsDefault"), true) : true);
}

// Does nothing without a work file. The value column is left out because it is calculated, and the
// default flag because SetAsDefault stores it.
void TPreProgState::SaveValues()
{
    if (!FWorkFile)
        return;
    for (int i = 0; i < 5; ++i) {
        const int r = kFirstStateRow + i;
        FWorkFile->WriteString(kSection, pinKey(i, "Enable"), Cell(kEnableCol, r));
        FWorkFile->WriteString(kSection, pinKey(i, "Delay"), Cell(kDelayCol, r));
        FWorkFile->WriteString(kSection, pinKey(i, "Reset"), Cell(kResetCol, r));
        for (int j = 1; j <= 5; ++j)
            FWorkFile->WriteString(kSection, outputKey(i, j), Cell(kResetCol + j, r));
    }
    for (int c = 0; c < 6; ++c)
        FWorkFile->WriteString(kSection, pinKey(c, "Desc"), Cell(kResetCol + c, kPinNameRow));
    FWorkFile->WriteString(kSection, QStringLiteral("Description"), m_description);
    FWorkFile->WriteString(kSection, QStringLiteral("Notes"), FNotes);
    FWorkFile->UpdateFile();
}

QString TPreProgState::CalculateRow(int state) const
{
    const int r = state + kFirstStateRow;
    quint16 word = 0;
    const QString &reset = Cell(kResetCol, r);
    // For RESET the logic and driven codes give the same bits. Codes not named here, such as TRI,
    // leave the word at 0.
    if (reset == QStringLiteral("LAL") || reset == QStringLiteral("ODL"))
        word = 0x1000;
    else if (reset == QStringLiteral("LAH") || reset == QStringLiteral("ODH"))
        word = 0x2000;
    else if (reset == QStringLiteral("VPP_ON") || reset == QStringLiteral("VPP_AH") || reset == QStringLiteral("VPP_AL"))
        word = contribution(reset, 0);
    // With RESET and all outputs at TRI the word is 0x0040 | 0x0080 | 0x0100 | 0x0400 | 0x0800,
    // shown as "0x0DC0".
    for (int pin = 1; pin <= 5; ++pin)
        word |= contribution(Cell(kResetCol + pin, r), pin);
    // The enable cell counts in basic mode alone. There a row whose cell is not 1 gives "0x0000"
    // whatever its codes are.
    if (FBasicMode && platform::textToInt(Cell(kEnableCol, r)).value_or(0) != 1)
        word = 0;
    return QStringLiteral("0x") + QString::number(word, 16).rightJustified(4, u'0').toUpper();
}

void TPreProgState::CalculateResults()
{
    for (int i = 0; i < 5; ++i)
        cell(kValueCol, kFirstStateRow + i) = CalculateRow(i);
    emit changed();
}

// Despite its name it also explains the output codes. An unknown code gives an empty text.
QString TPreProgState::GetResetDescription(const QString &code)
{
    static const QList<std::pair<QString, QString>> texts = {
        {"LAL", "- Logic Active Low"},
        {"LAH", "- Logic Active High"},
        {"VPP_ON", "- Vpp Generator Enabled"},
        {"VPP_AH", "- Active High Vpp Enabled"},
        {"VPP_AL", "- Active Low Vpp Enabled"},
        {"TRI", "- Tri-stated Open circuit"},
        {"ODH", "- Output Driven High"},
        {"ODL", "- Output Driven Low"},
        {"OCL", "- Open Collector Low"},
        {"UARTI", "- Initialise UART, but not enable"},
        {"UART_8N1", "- Enables UART"},
        {"UART_7E1", "- Enables UART"},
        {"SCK2_IN", "- Initialise OP4 to be programmble"},
        {"SCK2_EN", "- Switches on the oscillator on OP4"},
        {"USART_PDI", "- USART for 2-wire PDI / TPI programming on O/P1 and O/P2 pins"},
        {"UART_8E2", "- UART_8E2"}};
    for (const auto &[name, text] : texts)
        if (name == code)
            return text;
    return {};
}

// With setPinNames false just the device is stored, so pin names edited by the user survive and no
// signal is sent. Otherwise the names are replaced and the whole table is saved. Codes the new
// device does not offer stay until SetProgrammer runs.
void TPreProgState::SetDevice(TDevice *device, bool setPinNames)
{
    FDevice = device;
    if (!setPinNames)
        return;
    const QStringList names = pinNames(device ? device->MicroType : -1);
    for (int c = 0; c < 6; ++c)
        cell(kResetCol + c, kPinNameRow) = names[c];
    SaveValues();
    emit changed();
}

// The order matters: outside basic mode SetProgrammer falls back to the first code, so TRI has to
// stay in front.
QStringList TPreProgState::FillResetOptions() const
{
    if (FBasicMode)
        return {"ODH", "ODL"};
    return {"TRI", "VPP_AL", "VPP_AH", "VPP_ON", "LAH", "LAL"};
}

QStringList TPreProgState::FillOutputOptions(int output, int row) const
{
    if (FBasicMode)
        return {"ODH", "ODL"};
    QStringList codes = {"TRI", "ODH", "ODL", "OCL"};
    // UART codes are offered on O/P1 and O/P2 alone, and which ones depends on the device. Without
    // a device none are offered.
    if ((output == 1 || output == 2) && FDevice) {
        if (FDevice->MicroType == 7 || FDevice->MicroType == 8)
            codes << "UARTI" << "UART_8N1" << "UART_7E1";
        if (FDevice->GetIsATXmegaDevice())
            codes << "USART_PDI";
        else if (FDevice->GetIsAMSUARTDevice() || FDevice->GetIsSigmaUARTDevice())
            codes << "UARTI" << "UART_8E2";
    }
    // O/P4 gets the clock codes unless the text of O/P2 in the same row contains "UART", so the
    // answer depends on another cell of the row.
    if (output == 4 && !Cell(kResetCol + 2, row).contains(QStringLiteral("UART")))
        codes << "SCK2_IN" << "SCK2_EN";
    return codes;
}

void TPreProgState::SetProgrammer(int model)
{
    // Tested before FBasicMode changes, as it needs the old mode. Going from a full programmer to
    // basic clears all pin codes, while the first programmer chosen keeps the codes already
    // loaded.
    if (FProgrammer != kNoProgrammer && model == 0 && !FBasicMode)
        for (int r = kFirstStateRow; r < kRows; ++r)
            for (int c = kResetCol; c <= kResetCol + 5; ++c)
                cell(c, r) = QStringLiteral("TRI");
    FBasicMode = model == 0;
    if (FBasicMode) {
        m_widths[kEnableCol] = 40;
        // Columns 7 and 8 are O/P4 and O/P5. Width 0 hides them in basic mode, and the enable
        // column is hidden in the other mode.
        m_widths[7] = 0;
        m_widths[8] = 0;
    } else {
        m_widths[kEnableCol] = 0;
        m_widths[7] = 90;
        m_widths[8] = kDefaultWidth;
    }
    FProgrammer = model;
    // Must follow the change of FBasicMode, which decides the codes offered.
    const QStringList resetCodes = FillResetOptions();
    for (int r = kFirstStateRow; r < kRows; ++r) {
        if (FBasicMode) {
            cell(kResetCol + 2, r) = QStringLiteral("TRI");
            continue;
        }
        if (!resetCodes.contains(Cell(kResetCol, r)))
            cell(kResetCol, r) = resetCodes.first();
        // Goes upward so that O/P2 is settled before O/P4, whose choices depend on it. If a UART
        // code on O/P2 is replaced by TRI, O/P4 may keep SCK2_EN.
        for (int j = 1; j <= 5; ++j) {
            const QStringList codes = FillOutputOptions(j, r);
            if (!codes.contains(Cell(kResetCol + j, r)))
                cell(kResetCol + j, r) = codes.first();
        }
    }
    CalculateResults();
}

// True locks the description, contrary to what the method's name suggests.
void TPreProgState::EnableDescription(bool locked)
{
    m_descriptionLocked = locked;
    emit changed();
}

// Writes the flag to the file at once, and a default project gets its description locked. Without
// a work file just the lock changes.
void TPreProgState::SetAsDefault(bool isDefault)
{
    if (FWorkFile) {
        FWorkFile->WriteBool(kSection, QStringLiteral("IsDefault"), isDefault);
        FWorkFile->UpdateFile();
    }
    EnableDescription(isDefault);
}
