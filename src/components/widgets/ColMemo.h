#pragma once
// TColorMemo: a plain multi-line edit that colours its visible lines by its
// rules (components/ColorRules), by hot spots (text between two marker
// characters that can be clicked) and keeps tabs and the selection free of
// colour. A colouring pass scans only the visible lines (and the first
// rule's KeyMaxHeight - 1 lines above them), resolves overlapping ranges by
// z-order and puts the result on the lines' layouts as formats: the
// document itself never changes, so colouring leaves no undo step and no
// modified mark. Typing one character colours only the caret's line.

#include "components/ColorRules.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>

#include <functional>
#include <vector>

// The hot-spot settings: text between BeginChar and EndChar shows in Color,
// underlined, and can be clicked; the markers take MarkerColor.
struct THotSpot {
    QChar BeginChar = QChar(30);
    QChar EndChar = QChar(31);
    TColor Color = clBlue;
    TColor MarkerColor = clWindow;
    bool Active = false;
    bool Underlined = true;
};

class TColorMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // Z-orders of the memo's own ranges; 254 and above are never drawn and
    // keep every other colour off their characters.
    static constexpr quint8 kHotSpotText = 252;
    static constexpr quint8 kHotSpotMarker = 253;
    static constexpr quint8 kSelection = 254;
    static constexpr quint8 kTab = 255;

    explicit TColorMemo(QWidget *parent = nullptr);

    TDrawRules &ColorRules() { return m_rules; }
    void SetRules(const TDrawRules &rules) { m_rules.Assign(rules); }
    THotSpot HotSpot;
    // Adds a range from the caret line's start to the caret, in the font colour.
    bool RedrawAlways = false;
    // Size of the buffer an event rule's OnDraw fills.
    int ColorLimMax() const { return int(m_drawBuffer.size()); }
    void SetColorLimMax(int n);
    TColorPass::TDrawEvent OnDraw;

    // Caret line and column (0-based); setting one clears the selection.
    int CurrentLine() const;
    void SetCurrentLine(int line);
    int CurrentPosition() const;
    void SetCurrentPosition(int column);
    int TopLine() const;
    // The lines from the top that show whole.
    int LinesVisible() const;
    // How many lines the window holds; 0 while it is hidden.
    int MaxLinesVisible() const;
    // Scrolls by y lines (negative: up); x is not used.
    void ScrollBy(int x, int y);

    // The colouring pass: every visible line, or the caret's line alone.
    void Paint(bool currentLineOnly);
    // Lines the last pass coloured, and how many passes ran.
    int LastPassLines() const { return m_lastPassLines; }
    int PassCount() const { return m_passCount; }

    QColor ToQColor(TColor color) const;

signals:
    void HotSpotClick(const QString &text);
    void VScroll();
    void HScroll();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Cell {
        TColor color = 0;
        quint8 zOrder = 0;
        bool drawKey = false;
        bool used = false;
        bool operator==(const Cell &other) const = default;
    };
    struct Run {
        int left;
        int right;
        Cell cell;
    };
    struct Line {
        QTextBlock block;
        int position;
    };
    enum class FormatKind : quint8 { Plain, Marker, Underlined };
    struct KnownFormat {
        QColor color;
        FormatKind kind;
        QTextCharFormat format;
    };
    static constexpr size_t kKnownFormats = 64;

    void change();
    // How many lines from first show whole.
    int wholeLinesFrom(const QTextBlock &first) const;
    int calcHotSpots(int index, QStringView scanned, int fromPos);
    int calcTabs(int index, QStringView scanned, int fromPos);
    void addRange(int &index, int left, int right, TColor color, quint8 zOrder);
    void resolveRuns(int count, int low, int high);
    // Both true when the line's formats changed; it is then to be marked for drawing.
    bool applyRuns(const Line &line, size_t &firstRun);
    // The format of a run's colour, made once per colour and kind.
    const QTextCharFormat &formatOf(const Cell &cell);
    bool setBlockFormats(const QTextBlock &block, const QList<QTextLayout::FormatRange> &formats);
    // The hot spot under a point; its text when there is one.
    bool hotSpotAt(const QPoint &point, QString *text) const;

    TDrawRules m_rules;
    TKeyDescrList m_descrs;
    TColorPass m_pass;
    std::vector<TKeyDescr> m_drawBuffer;
    std::vector<Cell> m_cells;
    std::vector<Run> m_runs;
    std::vector<Line> m_painted;
    std::vector<KnownFormat> m_formats;
    QString m_scanned;
    int m_lineCount = 0;
    int m_charCount = 0;
    int m_lastPassLines = 0;
    int m_passCount = 0;
    bool m_handCursor = false;
};
