#pragma once
// TPreProgState: the pre-programming state machine of a project, the state
// behind the frame TPreProgFrame. Before entering programming mode the
// programmer drives RESET and five outputs through an initial state and
// states 1 to 4; each state has a cycle delay and one code per pin, and packs
// its codes into a 16-bit word. The state is kept as the frame's grid of
// texts (columns "State." .. "Value", rows headers, pin names and the five
// states), loaded from and stored in the section "State" of the project work
// file. The compiler and the build log read the grid's cells. Predefined
// machines come from the library "default.rst" in the program folder; the
// grid's in-place edits are the operations of the editing section below.

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class TDevice;
class TFuseFileChooser;
class TSelectSPIChooser;
class TVXIniFile;

class TPreProgState : public QObject
{
    Q_OBJECT

public:
    static constexpr int kColumns = 10;
    static constexpr int kRows = 7;
    static constexpr int kEnableCol = 1;
    static constexpr int kDelayCol = 2;
    static constexpr int kResetCol = 3;
    static constexpr int kValueCol = 9;
    static constexpr int kPinNameRow = 1;
    static constexpr int kFirstStateRow = 2;
    static constexpr int kNoProgrammer = 17;

    // The in-place editor a picked cell opens.
    enum class TCellEditor { None, PinName, Delay, Reset, Output };

    explicit TPreProgState(QObject *owner = nullptr);

    TVXIniFile *FWorkFile = nullptr;
    // The host's open dialog, borrowed by btnLoadClick; may be null.
    TFuseFileChooser *FOpenDialog = nullptr;
    // The library's list dialog; without one the library cannot be shown.
    TSelectSPIChooser *FSelectSPI = nullptr;
    // Where "default.rst" lies: the program folder.
    QString FProgramFolder;

    const QString &Cell(int col, int row) const { return m_cells[size_t(row)][size_t(col)]; }
    // An edit of a cell; the Value column follows.
    void SetCell(int col, int row, const QString &text);
    int ColWidth(int col) const { return m_widths[size_t(col)]; }
    const QString &Description() const { return m_description; }
    void SetDescription(const QString &text) { m_description = text; }
    const QString &Notes() const { return FNotes; }
    bool DescriptionLocked() const { return m_descriptionLocked; }
    bool BasicMode() const { return FBasicMode; }
    int Programmer() const { return FProgrammer; }

    void Initialise();
    void ReadFromIniFile(const TVXIniFile &file, const QString &section);
    void SaveValues();
    QString CalculateRow(int state) const;
    void CalculateResults();
    static QString GetResetDescription(const QString &code);
    void SetDevice(TDevice *device, bool setPinNames);
    void SetProgrammer(int model);
    // The codes the RESET column and an output column of a row allow.
    QStringList FillResetOptions() const;
    QStringList FillOutputOptions(int output, int row) const;
    void EnableDescription(bool locked);
    void SetAsDefault(bool isDefault);

    // The buttons: the state machine of another project, an entry of the
    // library chosen from its list, the library's default entry.
    void btnLoadClick();
    void btnSelectClick() { SetStandardSPI(true); }
    void btnDefaultClick() { SetStandardSPI(false); }
    // The description edit was left.
    void edDescriptionChange() { SaveValues(); }
    void SetStandardSPI(bool showLibrary);
    // Whether the comma lists name the micro type and the programmer model.
    static bool MicroSupported(const QString &microTypes, int microType, int programmer,
                               const QString &programmerTypes);

    // Editing the grid: which cells can be picked, the editor a pick opens,
    // and the edits as the editors hand them in.
    bool CanSelectCell(int col, int row) const;
    TCellEditor EditorFor(int col, int row) const;
    void SetDelay(int row, const QString &text);
    void SetPinName(int col, const QString &text);
    void SetResetCode(int row, const QString &code);
    // O/P1 and O/P2 of a row share their UART mode.
    void SetOutputCode(int col, int row, const QString &code);
    // A state's Enable cell (basic mode) switched; its pins follow.
    void ToggleEnable(int row);
    // Whether a state row's Enable cell reads as the integer 1.
    bool StateEnabled(int row) const;
    // A code with its description, as the lists and hints show it.
    static QString CodeText(const QString &code);
    // The hint over a state cell; empty over headers and pin names.
    QString CellHint(int col, int row) const;

signals:
    void changed();

private:
    QString &cell(int col, int row) { return m_cells[size_t(row)][size_t(col)]; }
    void applyLibraryEntry(const TVXIniFile &library, int entry);

    std::array<std::array<QString, kColumns>, kRows> m_cells;
    std::array<int, kColumns> m_widths{};
    TDevice *FDevice = nullptr;
    int FProgrammer = kNoProgrammer;
    bool FBasicMode = false;
    QString FNotes;
    QString m_description;
    bool m_descriptionLocked = true;
};
