/*
 * Turns the colour rules of a text view into a list of coloured stretches. Setters parse lines of
 * the form "key;colour" into tables, and UpdateKeyParams parses them again only when the settings
 * behind them have changed. CalcColors then runs the scan for the rule's drawing type, writes into
 * the caller's list from a given index and returns the next free index, so several rules can fill
 * one list in turn. Block marks and line-end marks share the table BegEnd, so the parse that ran
 * last decides what it holds. TDrawRules owns the rules and keeps the flag that governs their
 * update.
 */
#include "components/ColorRules.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

struct NamedColor {
    const char *name;
    quint32 rgb; // RRGGBB
};

// Names are in capitals because ColorValue converts its text to upper case before comparing.
constexpr std::array<NamedColor, 16> kColors{{
    {"BLACK", 0x000000},  {"MAROON", 0x800000}, {"GREEN", 0x008000}, {"OLIVE", 0x808000},
    {"NAVY", 0x000080},   {"PURPLE", 0x800080}, {"TEAL", 0x008080},  {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0xFF0000},    {"LIME", 0x00FF00},  {"YELLOW", 0xFFFF00},
    {"BLUE", 0x0000FF},   {"FUCHSIA", 0xFF00FF}, {"AQUA", 0x00FFFF}, {"WHITE", 0xFFFFFF},
}};

// Swaps the red and blue bytes and leaves green where it is: 0x123456 becomes 0x563412.
TColor fromRgb(quint32 rgb)
{
    return (rgb & 0xFF00FF00u) | ((rgb & 0xFFu) << 16) | ((rgb >> 16) & 0xFFu);
}

// Changes only a to z and gives one character for one, so positions found in a converted text also
// hold in the original.
QChar upperAscii(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QString upperAscii(QString text)
{
    for (QChar &c : text)
        c = upperAscii(c);
    return text;
}

// Letters for the whole-word test are the codes 64 to 90 and 97 to 122.
bool isWordLetter(QChar c)
{
    // Digits and the underscore are outside these ranges, so IF in "IF2" still stands as a whole
    // word; "@", code 64, counts as a letter.
    const char16_t u = c.unicode();
    return (u >= 64 && u <= 90) || (u >= 97 && u <= 122);
}

} // namespace

// Tries the sixteen names first and then a hex number with an optional "#" or a leading "$":
// "#FF0000" and "$FF0000" both give the value of RED. Text that cannot be read, the empty text
// included, gives white.
TColor ColorValue(const QString &text)
{
    QString value = text.trimmed().toUpper().left(10);
    for (const NamedColor &color : kColors) {
        if (value == QLatin1String(color.name))
            return fromRgb(color.rgb);
    }
    const qsizetype hash = value.indexOf(u'#');
    if (hash >= 0)
        value.remove(hash, 1);
    bool ok = false;
    quint32 rgb = 0;
    if (!value.contains(u'$'))
        rgb = value.toUInt(&ok, 16);
    else if (value.startsWith(u'$'))
        rgb = value.mid(1).toUInt(&ok, 16);
    if (!ok)
        return fromRgb(0xFFFFFF);
    return fromRgb(rgb);
}

// ---------------------------------------------------------------------------

TKeyDescr &TKeyDescrList::Slot(int &index)
{
    // An index at or past the end adds just one item and is set back to it: with three items,
    // index 7 becomes 3. Items already there are reused with their old values, so the caller must
    // fill in the fields it needs.
    if (index >= Count()) {
        m_items.emplace_back();
        index = Count() - 1;
    }
    return m_items[size_t(index)];
}

// The items stay in the list, so a following pass can reuse them through Slot.
void TKeyDescrList::MarkAllUnused()
{
    for (TKeyDescr &descr : m_items)
        descr.Left = TKeyDescr::kUnused;
}

// A negative bound means that nothing has been recorded yet. Stretches 5 to 8 and then 2 to 4
// leave MinLeft 2 and MaxRight 8.
void TColorPass::Widen(const TKeyDescr &descr)
{
    if (MinLeft < 0 || MinLeft > descr.Left)
        MinLeft = descr.Left;
    if (MaxRight < 0 || MaxRight < descr.Right)
        MaxRight = descr.Right;
}

// ---------------------------------------------------------------------------

void TKeywordTree::Build(const std::vector<QString> &texts)
{
    // Built as a tree of maps, then laid out flat with each node's edges
    // side by side.
    struct Building {
        // The ordered map makes the edges of each node come out sorted by character in m_edges.
        std::map<char16_t, int> children;
        // Numbers of the texts that end at this node; it is a list because the same text may occur
        // more than once.
        std::vector<int> ends;
    };
    std::vector<Building> built(1);
    for (size_t i = 0; i < texts.size(); ++i) {
        int node = 0;
        for (const QChar c : texts[i]) {
            const auto known = built[size_t(node)].children.find(c.unicode());
            if (known != built[size_t(node)].children.end()) {
                node = known->second;
                continue;
            }
            // The child's number is the size before it is added. Nodes refer to each other by
            // number because emplace_back may move them all.
            built[size_t(node)].children.emplace(c.unicode(), int(built.size()));
            node = int(built.size());
            built.emplace_back();
        }
        built[size_t(node)].ends.push_back(int(i));
    }
    m_nodes.assign(built.size(), Node());
    m_edges.clear();
    m_ends.clear();
    for (size_t n = 0; n < built.size(); ++n) {
        Node &node = m_nodes[n];
        // For the texts "ac" and "b" the root gets firstEdge 0 with two edges, and the node for
        // "a" gets firstEdge 2 with one edge.
        node.firstEdge = int(m_edges.size());
        node.edgeCount = int(built[n].children.size());
        for (const auto &[c, child] : built[n].children) {
            m_edges.push_back({c, child});
            // One bit for each ASCII character that has an edge: "A", code 65, is bit 1 of word 1.
            // Other characters only set a flag.
            if (c < 128)
                node.ascii[c / 64] |= quint64(1) << (c % 64);
            else
                node.beyondAscii = true;
        }
        node.firstEnd = int(m_ends.size());
        node.endCount = int(built[n].ends.size());
        m_ends.insert(m_ends.end(), built[n].ends.begin(), built[n].ends.end());
    }
    // Gives the child of the root directly from the first character; -1 means that no text starts
    // with it.
    m_rootAscii.fill(-1);
    for (const auto &[c, child] : built[0].children) {
        if (c < m_rootAscii.size())
            m_rootAscii[c] = child;
    }
}

// ---------------------------------------------------------------------------

TColorRule::TColorRule(TDrawRules *collection) : FCollection(collection) {}

void TColorRule::Assign(const TColorRule &source)
{
    if (&source == this)
        return;
    KeyDrawingType = source.KeyDrawingType;
    ZOrder = source.ZOrder;
    KeyMaxHeight = source.KeyMaxHeight;
    FKeyCase = source.FKeyCase;
    Enabled = source.Enabled;
    PartWord = source.PartWord;
    DefKeyColor = source.DefKeyColor;
    KeyBrushColor = source.KeyBrushColor;
    // The case setting and default colour must be copied before this call, since parsing uses
    // both. SetKeyBegEnd comes last and leaves block marks in the shared table; each setter drops
    // m_builtFrom, so the next UpdateKeyParams parses again for the drawing type.
    SetKeywords(source.FKeywords);
    SetKeyLineEnd(source.FKeyLineEnd);
    SetKeyBegEnd(source.FKeyBegEnd);
}

void TColorRule::SetKeywords(const QStringList &value)
{
    m_builtFrom.reset();
    // A caller may pass the rule's own list; the copy is skipped then, but the lines are still
    // parsed.
    if (&value != &FKeywords)
        FKeywords = value;
    parseKeywords();
}

void TColorRule::SetKeyBegEnd(const QStringList &value)
{
    m_builtFrom.reset();
    if (&value != &FKeyBegEnd)
        FKeyBegEnd = value;
    parseBegEnd();
}

void TColorRule::SetKeyLineEnd(const QStringList &value)
{
    m_builtFrom.reset();
    if (&value != &FKeyLineEnd)
        FKeyLineEnd = value;
    parseLineEnd();
}

void TColorRule::SetMaxDescr(int n)
{
    if (n == MaxBegEndDescr())
        return;
    // All entries are emptied, not just the added or removed ones. Dropping m_builtFrom makes the
    // next UpdateKeyParams fill the table again.
    BegEnd.assign(size_t(std::max(n, 0)), TBeginEndDescr());
    m_builtFrom.reset();
}

TColor TColorRule::colorOf(const QString &text) const
{
    // A missing colour takes the default here, before ColorValue could turn the empty text into
    // white.
    return text.trimmed().isEmpty() ? DefKeyColor : ColorValue(text);
}

void TColorRule::parseKeywords()
{
    // Each keyword is followed by a "+" group whose second character is the number of its colour,
    // counted from 1. With case ignored, "if;red", "else;blue" and "end;red" get numbers 1, 2 and
    // 1, as equal colours share one entry.
    KeywStr = QStringLiteral("*");
    KeywClr.clear();
    int previousIndex = 0;
    for (const QString &line : std::as_const(FKeywords)) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype semicolon = line.indexOf(u';');
        QString keyword = semicolon < 0 ? line : line.left(semicolon);
        const TColor color = colorOf(semicolon < 0 ? QString() : line.mid(semicolon + 1));
        if (keyword.trimmed().isEmpty())
            continue;
        if (!FKeyCase)
            keyword = upperAscii(keyword);
        const auto known = std::find(KeywClr.begin(), KeywClr.end(), color);
        // Once the colour table is full, a keyword with a new colour takes the number of the
        // keyword before it.
        int colorIndex = previousIndex;
        if (known != KeywClr.end()) {
            colorIndex = int(known - KeywClr.begin()) + 1;
        } else if (KeywClr.size() < size_t(kMaxKeywordColors)) {
            KeywClr.push_back(color);
            colorIndex = int(KeywClr.size());
        }
        KeywStr += keyword + QStringLiteral("*+") + QChar(char16_t(colorIndex)) + u'*';
        previousIndex = colorIndex;
    }

    // The scan walks the groups of KeywStr; take them apart once here.
    FKeywordTable.clear();
    const QStringList groups = KeywStr.split(u'*', Qt::SkipEmptyParts);
    for (const QString &group : groups) {
        // A colour group belongs to the text group just before it. A keyword that itself holds "*"
        // falls into several texts, of which only the last gets the colour.
        if (group.size() == 2 && group[0] == u'+') {
            if (!FKeywordTable.empty()) {
                const int colorIndex = group[1].unicode();
                FKeywordTable.back().color =
                    colorIndex >= 1 && size_t(colorIndex) <= KeywClr.size() ? KeywClr[size_t(colorIndex - 1)]
                                                                            : DefKeyColor;
            }
            continue;
        }
        FKeywordTable.push_back({group, DefKeyColor});
    }
    std::vector<QString> texts;
    texts.reserve(FKeywordTable.size());
    for (const Keyword &keyword : FKeywordTable)
        texts.push_back(keyword.text);
    // The texts keep the order of FKeywordTable, so the numbers that FindAll reports are indexes
    // into that table.
    m_keywordTree.Build(texts);
}

void TColorRule::parseBegEnd()
{
    if (BegEnd.empty())
        SetMaxDescr(kDefaultTableSize);
    std::fill(BegEnd.begin(), BegEnd.end(), TBeginEndDescr());
    const int lines = std::min(int(FKeyBegEnd.size()), MaxBegEndDescr());
    for (int i = 0; i < lines; ++i) {
        const QString &line = FKeyBegEnd[i];
        const qsizetype first = line.indexOf(u';');
        // A line without ";" or with nothing before it leaves its entry empty. scanBlocks stops at
        // the first empty entry, so the lines after it take no part.
        if (first <= 0)
            continue;
        TBeginEndDescr &entry = BegEnd[size_t(i)];
        entry.CBegin = line.left(first).left(TBeginEndDescr::kKeyLength);
        const QString rest = line.mid(first + 1);
        const qsizetype second = rest.indexOf(u';');
        // "{;};green" gives begin "{", end "}" and colour green; without the second ";" the colour
        // is the default one.
        entry.CEnd = (second < 0 ? rest : rest.left(second)).left(TBeginEndDescr::kKeyLength);
        entry.KeyColor = colorOf(second < 0 ? QString() : rest.mid(second + 1));
    }
}

void TColorRule::parseLineEnd()
{
    if (BegEnd.empty())
        SetMaxDescr(kDefaultTableSize);
    std::fill(BegEnd.begin(), BegEnd.end(), TBeginEndDescr());
    const int lines = std::min(int(FKeyLineEnd.size()), MaxBegEndDescr());
    for (int i = 0; i < lines; ++i) {
        const QString &line = FKeyLineEnd[i];
        QString key;
        QString colorText;
        const qsizetype first = line.indexOf(u';');
        // A doubled ";" at the start makes the semicolon itself the key: ";;red" colours from ";"
        // in red. A line with a single leading ";" is taken whole as the key.
        if (line.startsWith(QLatin1String(";;"))) {
            key = QStringLiteral(";");
            colorText = line.mid(2);
        } else if (first <= 0) {
            key = line;
        } else {
            key = line.left(first);
            colorText = line.mid(first + 1);
        }
        TBeginEndDescr &entry = BegEnd[size_t(i)];
        entry.CBegin = key.left(TBeginEndDescr::kKeyLength);
        entry.KeyColor = colorOf(colorText);
    }
}

bool TColorRule::builtFromCurrent() const
{
    // Only what parsing depends on is compared. ZOrder and PartWord are read during the scan
    // itself, so changing them needs no new parse.
    return m_builtFrom && m_builtFrom->keywords == FKeywords && m_builtFrom->begEnd == FKeyBegEnd &&
           m_builtFrom->lineEnd == FKeyLineEnd && m_builtFrom->keyCase == FKeyCase &&
           m_builtFrom->defKeyColor == DefKeyColor && m_builtFrom->drawingType == KeyDrawingType;
}

bool TColorRule::UpdateKeyParams()
{
    if (builtFromCurrent())
        return m_builtFrom->hasKeys;
    bool hasKeys = !FKeyBegEnd.isEmpty();
    // Has to run before parseLineEnd, which clears and refills the same table for the line-end
    // type.
    parseBegEnd();
    if (KeyDrawingType == dtKeyShow) {
        parseKeywords();
        hasKeys = hasKeys || !FKeywords.isEmpty();
    } else if (KeyDrawingType == dtBeginLineEnd) {
        parseLineEnd();
        hasKeys = hasKeys || !FKeyLineEnd.isEmpty();
    }
    m_builtFrom = BuiltFrom{FKeywords, FKeyBegEnd, FKeyLineEnd, FKeyCase, DefKeyColor, KeyDrawingType, hasKeys};
    return hasKeys;
}

int TColorRule::CalcColors(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass)
{
    switch (KeyDrawingType) {
    case dtKeyShow:
        return scanKeywords(index, scanned, fromPos, list, pass);
    case dtBeginLineEnd:
        return scanBlocks(index, scanned, fromPos, list, pass, true);
    case dtBeginEnd:
        return scanBlocks(index, scanned, fromPos, list, pass, false);
    case dtEventDraw:
        return scanEvent(index, scanned, fromPos, list, pass);
    }
    return index;
}

int TColorRule::scanKeywords(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass)
{
    if (KeywStr.trimmed().size() < 3)
        return index;
    QStringView text = scanned;
    if (!FKeyCase) {
        // The keywords were put in upper case when parsed, so the text must be as well. The view
        // points into CaseBuf, which must not change until the scan is over.
        CaseBuf.resize(scanned.size());
        QChar *out = CaseBuf.data();
        for (const QChar c : scanned)
            *out++ = upperAscii(c);
        text = CaseBuf;
    }
    const qsizetype size = text.size();
    // Every place each keyword stands, found in one walk over the text.
    m_hits.clear();
    m_keywordTree.FindAll(text, [this](int keyword, qsizetype at) { m_hits.emplace_back(keyword, int(at)); });
    // Keyword by keyword as the table lists them, each place after the
    // previous one of the same keyword.
    std::sort(m_hits.begin(), m_hits.end());
    int keywordFrom = -1;
    qsizetype from = 0;
    for (const auto &[k, at] : m_hits) {
        if (k != keywordFrom) {
            keywordFrom = k;
            from = 0;
        }
        // Drops hits that overlap an earlier one of the same keyword: for AA in AAAA the places 0,
        // 1 and 2 are found, and 0 and 2 are kept.
        if (at < from)
            continue;
        const Keyword &keyword = FKeywordTable[size_t(k)];
        const qsizetype length = keyword.text.size();
        // Moves on even if the whole-word test below rejects the hit.
        from = at + length;
        const bool wholeWord = (at == 0 || !isWordLetter(text[at - 1])) &&
                               (at + length >= size || !isWordLetter(text[at + length]));
        if (!PartWord && !wholeWord)
            continue;
        TKeyDescr &descr = list.Slot(index);
        descr.ZOrder = ZOrder;
        descr.Left = fromPos + int(at);
        // Right is the last character, not the one after it: two characters at place 4 with
        // fromPos 10 give 14 to 15.
        descr.Right = descr.Left + int(length) - 1;
        descr.KeyColor = keyword.color;
        descr.DrawKey = true;
        pass.Widen(descr);
        ++index;
    }
    return index;
}

int TColorRule::scanBlocks(int index, QStringView scanned, int fromPos, TKeyDescrList &list, TColorPass &pass,
                           bool toLineEnd)
{
    // The usable part of the table ends at the first entry without a key.
    const auto usableEnd =
        std::find_if(BegEnd.begin(), BegEnd.end(), [](const TBeginEndDescr &entry) { return entry.CBegin.isEmpty(); });
    for (auto entry = BegEnd.begin(); entry != usableEnd; ++entry)
        entry->Pos = -1;
    const qsizetype size = scanned.size();
    qsizetype position = 0;
    while (position <= size) {
        // The key found earliest at or after the position; ties: the earlier entry.
        TBeginEndDescr *found = nullptr;
        for (auto entry = BegEnd.begin(); entry != usableEnd; ++entry) {
            // A stored place is searched for again only once the scan has passed it, so a key that
            // is far ahead or used up costs nothing on each turn.
            if (entry->Pos != -2 && entry->Pos < position) {
                const qsizetype at = scanned.indexOf(entry->CBegin, position);
                entry->Pos = at < 0 ? -2 : int(at); // -2: no more of this key
            }
            if (entry->Pos >= 0 && (!found || entry->Pos < found->Pos))
                found = &*entry;
        }
        if (!found)
            break;
        TKeyDescr &descr = list.Slot(index);
        descr.Left = fromPos + found->Pos;
        descr.KeyColor = found->KeyColor;
        descr.ZOrder = ZOrder;
        descr.DrawKey = false;
        if (toLineEnd) {
            qsizetype lineEnd = scanned.indexOf(u'\n', found->Pos);
            // The last line may have no line break and then runs to the end of the text.
            if (lineEnd < 0)
                lineEnd = size;
            descr.Right = fromPos + int(lineEnd) - 1 + int(found->CEnd.size());
            position = lineEnd + 1;
        } else {
            // Searching from one past the start lets both marks be the same: a quote at 2 and the
            // next at 6 colour 2 to 6.
            const qsizetype end = scanned.indexOf(found->CEnd, found->Pos + 1);
            if (end < 0) {
                // A block without an end is not coloured and ends the scan for this rule. The
                // index is not raised, so the next rule reuses the slot.
                descr.Left = TKeyDescr::kUnused;
                break;
            }
            descr.Right = fromPos + int(end + found->CEnd.size()) - 1;
            position = end + 1;
        }
        pass.Widen(descr);
        ++index;
    }
    return index;
}

int TColorRule::scanEvent(int index, QStringView /*scanned*/, int fromPos, TKeyDescrList &list, TColorPass &pass)
{
    if (!pass.DrawBuffer || pass.DrawBuffer->empty())
        return index;
    std::vector<TKeyDescr> &buffer = *pass.DrawBuffer;
    // Cleared first, so that the callback does not see entries left by an earlier rule.
    std::fill(buffer.begin(), buffer.end(), TKeyDescr());
    int count = 0;
    if (pass.OnDraw)
        pass.OnDraw(this, fromPos, buffer, count);
    // The count comes from the callback and is held within the buffer before it is used as a
    // bound.
    count = std::clamp(count, 0, int(buffer.size()));
    for (int i = 0; i < count; ++i) {
        const TKeyDescr &entry = buffer[size_t(i)];
        TKeyDescr &descr = list.Slot(index);
        // A ZOrder of 0 from the callback stands for the rule's own. Its positions are relative to
        // fromPos, which is added below.
        descr.ZOrder = entry.ZOrder != 0 ? entry.ZOrder : ZOrder;
        descr.Left = entry.Left + fromPos;
        descr.Right = entry.Right + fromPos;
        descr.KeyColor = entry.KeyColor;
        descr.DrawKey = false;
        pass.Widen(descr);
        ++index;
    }
    return index;
}

// ---------------------------------------------------------------------------

TColorRule &TDrawRules::Add()
{
    m_rules.push_back(std::make_unique<TColorRule>(this));
    UpdateRules = true;
    // Rules are held by pointer, so this reference stays valid when more are added and ends with
    // Clear.
    return *m_rules.back();
}

void TDrawRules::Clear()
{
    m_rules.clear();
    UpdateRules = true;
}

void TDrawRules::Assign(const TDrawRules &other)
{
    if (&other == this)
        return;
    Clear();
    // Fresh rules are made and filled, so each one belongs to this collection and not to the
    // source.
    for (const auto &rule : other.m_rules)
        Add().Assign(*rule);
}

void TDrawRules::UpdRules()
{
    // A call that finds the flag clear only sets it; the call after that does the update.
    if (!UpdateRules) {
        UpdateRules = true;
        return;
    }
    bool anyKeys = false;
    // The update stands left of "||" so that it runs for every rule; the other way round it would
    // stop after the first rule with keys.
    for (const auto &rule : m_rules)
        anyKeys = rule->UpdateKeyParams() || anyKeys;
    UpdateRules = !anyKeys;
}
