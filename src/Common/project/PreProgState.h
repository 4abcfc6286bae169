#pragma once
// TPreProgState: the pre-programming state machine of a project, the state
// behind the frame TPreProgFrame. Before entering programming mode the
// programmer drives RESET and five outputs through an initial state and
// states 1 to 4; each state has a cycle delay and one code per pin, and packs
// its codes into a 16-bit word. The state is kept as the frame's grid of
// texts (columns "State." .. "Value", rows headers, pin names and the five
// states), loaded from and stored in the section "State" of the project work
// file. The compiler and the build log read the grid's cells.

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class TDevice;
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

    explicit TPreProgState(QObject *owner = nullptr);

    TVXIniFile *FWorkFile = nullptr;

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

signals:
    void changed();

private:
    QString &cell(int col, int row) { return m_cells[size_t(row)][size_t(col)]; }

    std::array<std::array<QString, kColumns>, kRows> m_cells;
    std::array<int, kColumns> m_widths{};
    TDevice *FDevice = nullptr;
    int FProgrammer = kNoProgrammer;
    bool FBasicMode = false;
    QString FNotes;
    QString m_description;
    bool m_descriptionLocked = true;
};
