#pragma once
// Reading RTF documents. One tokenizer walks the groups, control words and
// text; the groups that hold no body text (font and colour tables, style
// sheet, document information, pictures and other starred destinations) are
// dropped, escaped characters decoded. On it sit two readers: the plain text
// for places that cannot show it formatted (the console's prompts), and the
// formatted paragraphs that the windows show.

#include <QList>
#include <QString>

#include <optional>

struct TRtfControl {
    QString word;
    int number = 0;
    bool hasNumber = false;
};

// What the tokenizer hands on, group by group.
class TRtfHandler {
public:
    virtual ~TRtfHandler() = default;
    virtual void groupOpened() {}
    virtual void groupClosed() {}
    // A control word of the body: par, line, tab, b, i, fs, cf, qc, ...
    virtual void control(const TRtfControl &) {}
    virtual void text(const QString &text) = 0;
    // The control words and the text of the colour table.
    virtual void colourTableControl(const TRtfControl &) {}
    virtual void colourTableText(QChar) {}
};

// Walks the document. False when it is no RTF: it does not open with
// "{\rtf", or its groups do not close.
bool ReadRtf(const QString &rtf, TRtfHandler &handler);

// Paragraphs and line breaks become line ends, tabs stay. A text that is no
// RTF is read as far as it goes.
QString RtfToPlainText(const QString &rtf);

struct TRtfRun {
    QString text; // "\n" within a paragraph is a line break
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double pointSize = 12;
    std::optional<quint32> colour; // 0xRRGGBB; none: the view's own
};

struct TRtfParagraph {
    enum class Alignment { Left, Centre, Right, Justified };
    Alignment alignment = Alignment::Left;
    QList<TRtfRun> runs;
};

// The document's own font, the first of its font table: its name and
// whether its family is the fixed-pitch one (\fmodern). Empty name: none.
struct TRtfFont {
    QString name;
    bool fixedPitch = false;
};
TRtfFont ReadRtfFont(const QString &rtf);

// The formatted paragraphs; nothing when the text is no RTF.
std::optional<QList<TRtfParagraph>> ReadRtfParagraphs(const QString &rtf);
