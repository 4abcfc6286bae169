#pragma once
// A device file held as a small element tree. Loading streams the file and
// keeps only the levels asked for, so the library's start-up read of up to
// 2000 files stays cheap; saving writes the tree indented, through a
// temporary file that replaces the old one only when complete.

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

class TDeviceXmlNode
{
public:
    TDeviceXmlNode() = default;
    explicit TDeviceXmlNode(const QString &name);

    const QString &name() const { return m_name; }
    // The text of an element without child elements, as written (entities
    // resolved); empty for one with child elements.
    const QString &text() const { return m_text; }
    bool isComment() const { return m_comment; }

    // Child elements, or text other than blanks.
    bool hasChildNodes() const;
    const std::vector<TDeviceXmlNode> &children() const { return m_children; }
    const std::vector<std::pair<QString, QString>> &attributes() const { return m_attributes; }
    // The first child element of that name; a shared empty node when none.
    const TDeviceXmlNode &child(QStringView name) const;
    // The text of that child; empty when it is missing or holds no text.
    std::optional<QString> childText(QStringView name) const;
    // Empty when the element has no such attribute (a present, empty
    // attribute gives the empty text).
    std::optional<QString> attribute(QStringView name) const;

    TDeviceXmlNode &addElement(const QString &name, const QString &text = {});
    void addComment(const QString &text);
    void setAttribute(const QString &name, const QString &value);

private:
    friend class TDeviceXmlDocument;

    QString m_name;
    QString m_text;
    bool m_comment = false;
    bool m_hasText = false; // text other than blanks
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<TDeviceXmlNode> m_children;
};

class TDeviceXmlDocument
{
public:
    static constexpr int kAllLevels = -1;

    // Reads the file. Elements deeper than maxLevels (the root is level 1)
    // are checked for well-formedness but not kept. The content of the first
    // element of each name in unparsedSections is passed over unread where it
    // plainly holds only elements (no comments, character data or processing
    // instructions), so the reader never tokenises it; such an element reads
    // as empty. On failure the document is empty and error says what and where.
    bool load(const QString &path, int maxLevels, QString *error,
              const QList<QByteArrayView> &unparsedSections = {});

    // Replaces the content by an empty root element.
    TDeviceXmlNode &reset(const QString &rootName);

    // An empty node when nothing is loaded.
    const TDeviceXmlNode &documentElement() const { return m_root; }
    TDeviceXmlNode &documentElement() { return m_root; }

    // Writes the document as indented UTF-8 through a temporary file that
    // replaces the old one only when complete. False, with error set, when
    // the file cannot be written or a text holds a character XML cannot
    // carry (control characters other than tab and line breaks).
    bool save(const QString &path, QString *error) const;

private:
    static void readElement(QXmlStreamReader &xml, TDeviceXmlNode &node, int level, int maxLevels);
    // False, with error set, at the first text XML cannot carry.
    static bool writeNode(QXmlStreamWriter &xml, const TDeviceXmlNode &node, QString *error);

    TDeviceXmlNode m_root;
};
