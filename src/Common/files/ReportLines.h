#pragma once
// The lines of a plain-text report as a rich edit would hold them: headings
// are marked so a view can show them bold; saved as text they are plain.

#include <QString>
#include <QStringList>

#include <vector>

class TReportLines
{
public:
    struct Line
    {
        QString text;
        bool heading = false;
    };

    // A text with line breaks adds one line per part, so a text that ends in
    // a line break is followed by an empty line.
    void AddBoldEntry(const QString &text) { add(text, true); }
    void AddLine(const QString &text) { add(text, false); }

    const std::vector<Line> &lines() const { return m_lines; }
    // The lines, each ended by a line break.
    QString toPlainText() const;

private:
    void add(const QString &text, bool heading);

    std::vector<Line> m_lines;
};
