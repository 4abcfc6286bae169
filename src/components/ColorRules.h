#pragma once
// The rules of the colour memo: which ranges of its visible text take which
// colour. Each rule finds its ranges one way (a keyword list, blocks from a
// begin key to an end key, blocks from a key to the end of its line, or
// ranges an event supplies) and appends one key descriptor per range. The
// memo resolves overlaps by z-order and draws the result; nothing here needs
// a display.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A colour as the class library keeps it: red in the low byte, then green
// and blue. Values with the top byte 0xFF name a colour of the system palette.
using TColor = quint32;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;

// A colour name (the 16 of HTML 4.01), "#RRGGBB", "$RRGGBB" or hexadecimal
// digits RRGGBB; white when the text is none of these.
TColor ColorValue(const QString &text);

// One coloured character range of the memo's text.
struct TKeyDescr {
    static constexpr int kUnused = INT_MAX;
    int Left = kUnused; // first character, as an index into the memo's text
    int Right = 0;      // last character, inclusive
    TColor KeyColor = 0;
    quint8 ZOrder = 0; // the higher wins a character; equal: the later descriptor
    bool DrawKey = false;

    bool InUse() const { return Left != kUnused && Right != kUnused; }
};

// The descriptors of one colouring pass. Slots are reused from pass to pass
// and the list never shrinks, so a pass allocates only when it finds more
// ranges than any pass before it.
class TKeyDescrList {
public:
    // The slot at index, appended when index is beyond the end (index then
    // becomes the new slot's).
    TKeyDescr &Slot(int &index);
    void MarkAllUnused();
    int Count() const { return int(m_items.size()); }
    TKeyDescr &operator[](int index) { return m_items[size_t(index)]; }
    const TKeyDescr &operator[](int index) const { return m_items[size_t(index)]; }

private:
    std::vector<TKeyDescr> m_items;
};

// What one pass hands the rules beside the text: the bounds of everything
// found so far, and for event rules the memo's buffer and its handler.
struct TColorPass {
    using TDrawEvent = std::function<void(const void *Sender, int FromPos, std::vector<TKeyDescr> &A, int &ItemsCount)>;
    int MinLeft = -1;
    int MaxRight = -1;
    std::vector<TKeyDescr> *DrawBuffer = nullptr; // ColorLimMax entries; null or empty: none
    TDrawEvent OnDraw;

    // Widens the bounds by a descriptor just filled.
    void Widen(const TKeyDescr &descr);
};

enum TKeyDrawingType { dtKeyShow = 0, dtEventDraw = 1, dtBeginEnd = 2, dtBeginLineEnd = 3 };

// A begin key and its end key (empty for line-end keys), at most 6
// characters each.
struct TBeginEndDescr {
    static constexpr int kKeyLength = 6;
    QString CBegin;
    QString CEnd;
    TColor KeyColor = 0;
    int Pos = 0;
};

// Texts in a tree of their characters, so one walk over a text finds every
// place each of them stands.
class TKeywordTree {
public:
    void Build(const std::vector<QString> &texts);
    // Calls found(index into the texts, position) for each text that stands
    // at position, from position 0 to the end.
    template <typename Found> void FindAll(QStringView text, Found found) const;

private:
    struct Node {
        int firstEdge = 0; // the node's edges are edges[firstEdge .. firstEdge + edgeCount)
        int edgeCount = 0;
        int firstEnd = 0;  // the texts ending here are ends[firstEnd .. firstEnd + endCount)
        int endCount = 0;
        std::array<quint64, 2> ascii{}; // the ASCII characters of the edges, one bit each
        bool beyondAscii = false;       // an edge has a character beyond ASCII
    };
    struct Edge {
        char16_t c;
        int node;
    };
    int child(int node, QChar c) const;

    std::vector<Node> m_nodes;
    std::vector<Edge> m_edges;
    std::vector<int> m_ends;
    std::array<int, 128> m_rootAscii{}; // the root's child per ASCII character, -1: none
};

inline int TKeywordTree::child(int node, QChar c) const
{
    const Node &here = m_nodes[size_t(node)];
    const char16_t code = c.unicode();
    if (code < 128 ? !(here.ascii[code / 64] & (quint64(1) << (code % 64))) : !here.beyondAscii)
        return -1;
    const auto begin = m_edges.begin() + here.firstEdge;
    const auto end = begin + here.edgeCount;
    const auto edge = std::lower_bound(begin, end, code, [](const Edge &e, char16_t v) { return e.c < v; });
    return edge != end && edge->c == code ? edge->node : -1;
}

template <typename Found> void TKeywordTree::FindAll(QStringView text, Found found) const
{
    if (m_nodes.empty())
        return;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar first = text[at];
        int node = first.unicode() < m_rootAscii.size() ? m_rootAscii[first.unicode()] : child(0, first);
        for (qsizetype next = at + 1; node >= 0; ++next) {
            const Node &here = m_nodes[size_t(node)];
            for (int i = 0; i < here.endCount; ++i)
                found(m_ends[size_t(here.firstEnd + i)], at);
            if (next == size)
                break;
            node = child(node, text[next]);
        }
    }
}

class TDrawRules;

class TColorRule {
public:
    static constexpr int kMaxKeywordColors = 41;
    static constexpr int kDefaultTableSize = 40;

    explicit TColorRule(TDrawRules *collection = nullptr);

    // Copies the settings and the three lists of another rule.
    void Assign(const TColorRule &source);

    const QStringList &Keywords() const { return FKeywords; }
    const QStringList &KeyBegEndLst() const { return FKeyBegEnd; }
    const QStringList &KeyLineEndLst() const { return FKeyLineEnd; }
    // Lines may also be added directly; the tables follow at the next rebuild.
    QStringList &KeywordLines() { return FKeywords; }
    QStringList &KeyBegEndLines() { return FKeyBegEnd; }
    QStringList &KeyLineEndLines() { return FKeyLineEnd; }
    // Parse the lines into the rule's tables and keep a copy of them.
    void SetKeywords(const QStringList &value);
    void SetKeyBegEnd(const QStringList &value);
    void SetKeyLineEnd(const QStringList &value);
    void SetKeyCase(bool value) { FKeyCase = value; }
    bool KeyCase() const { return FKeyCase; }
    // Resizes the begin/end table when n differs; entries are cleared.
    void SetMaxDescr(int n);
    int MaxBegEndDescr() const { return int(BegEnd.size()); }
    const std::vector<TBeginEndDescr> &BeginEndTable() const { return BegEnd; }
    const QString &KeywordLookup() const { return KeywStr; }
    TDrawRules *Collection() const { return FCollection; }

    // Rebuilds the tables from the rule's own lists; true when it has keys.
    // Lists and settings unchanged since the last rebuild leave the tables
    // as they are.
    bool UpdateKeyParams();

    // Appends this rule's descriptors for the scanned text, which starts at
    // character fromPos of the memo's text, from index on; returns the index
    // after the last one filled. A line of the scanned text ends at "\n".
    int CalcColors(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass);

    // Published settings, written directly.
    quint8 ZOrder = 0;
    QString IntChar;
    int KeyMaxHeight = 1;
    TKeyDrawingType KeyDrawingType = dtBeginEnd;
    bool Enabled = true;
    bool PartWord = false;
    TColor DefKeyColor = clRed;
    TColor KeySelColor = clYellow;
    TColor KeyBrushColor = clWindow;

private:
    struct Keyword {
        QString text;
        TColor color;
    };
    // What the tables were last rebuilt from.
    struct BuiltFrom {
        QStringList keywords;
        QStringList begEnd;
        QStringList lineEnd;
        bool keyCase;
        TColor defKeyColor;
        TKeyDrawingType drawingType;
        bool hasKeys;
    };
    bool builtFromCurrent() const;

    void parseBegEnd();
    void parseLineEnd();
    void parseKeywords();
    TColor colorOf(const QString &text) const;
    int scanKeywords(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass);
    int scanBlocks(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass,
                   bool toLineEnd);
    int scanEvent(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass);

    TDrawRules *FCollection;
    QStringList FKeywords;
    QStringList FKeyBegEnd;
    QStringList FKeyLineEnd;
    bool FKeyCase = false;
    std::vector<TBeginEndDescr> BegEnd;
    // "*" then per keyword: the keyword, "*+", its colour index as one
    // character, "*".
    QString KeywStr;
    std::vector<TColor> KeywClr;
    std::vector<Keyword> FKeywordTable; // KeywStr taken apart once per rebuild
    TKeywordTree m_keywordTree; // FKeywordTable's texts
    std::vector<std::pair<int, int>> m_hits; // keyword index and position, one scan's
    std::optional<BuiltFrom> m_builtFrom;
    QString CaseBuf;
};

// The ordered rules of one memo.
class TDrawRules {
public:
    TDrawRules() = default;
    TDrawRules(const TDrawRules &) = delete;
    TDrawRules &operator=(const TDrawRules &) = delete;

    TColorRule &Add();
    void Clear();
    int Count() const { return int(m_rules.size()); }
    TColorRule &GetRule(int index) { return *m_rules[size_t(index)]; }
    // Copies rule's settings into the rule at index.
    void SetRule(int index, const TColorRule &rule) { GetRule(index).Assign(rule); }
    // Replaces these rules by copies of other's.
    void Assign(const TDrawRules &other);

    // Run by the memo before every pass: when UpdateRules is set, rebuilds
    // every rule's tables and clears it once any rule has keys; otherwise
    // only sets it. So changes made directly to the lists show at the latest
    // one pass later.
    void UpdRules();
    bool UpdateRules = true;

private:
    std::vector<std::unique_ptr<TColorRule>> m_rules;
};
