#pragma once
// A rich-text (RTF) document, the form in which the suite writes its reports
// and the text editor its RTF files: one font, paragraphs of lines (normal or
// bold, in the document's size or one of their own) or of formatted runs
// (bold, italic, underline, size, colour, alignment). Characters outside 7-bit ASCII are
// written as Unicode escapes with their Windows-1252 byte as the fallback,
// so readers with and without Unicode show them.

#include "Common/files/RtfText.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The font's family as the font table names it, for readers that lack the font.
enum class TRtfPitch { Variable, Fixed };

class TRtfWriter {
public:
    TRtfWriter(const QString &fontName, int pointSize, TRtfPitch pitch = TRtfPitch::Variable);

    // Adds one paragraph per line of text, so a text that ends in a line
    // break is followed by an empty paragraph. pointSize 0: the document's.
    void AddLine(const QString &text, bool bold = false, int pointSize = 0);
    void AddBoldLine(const QString &text) { AddLine(text, true); }
    // One paragraph of runs; "\n" in a run's text is a line break.
    void AddParagraph(const TRtfParagraph &paragraph);

    QByteArray Document() const;
    // Writes the document whole, replacing the file only when every byte was
    // written; false with the reason in error.
    bool SaveToFile(const QString &fileName, QString &error) const;

    // text as RTF body text: "\\", "{" and "}" escaped, tabs as \tab, other
    // control characters dropped, non-ASCII as \uN and its fallback byte.
    static QByteArray Escape(const QString &text);

private:
    struct Paragraph {
        TRtfParagraph runs;
        // A line of AddLine: written without groups of its own.
        bool line = false;
    };
    QByteArray runText(const TRtfRun &run, const QList<quint32> &colours) const;

    QString m_fontName;
    int m_pointSize;
    TRtfPitch m_pitch;
    QList<Paragraph> m_paragraphs;
};
