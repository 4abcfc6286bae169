#include "Common/devices/DeviceXmlDocument.h"

#include "platform/SaveFile.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Device files nest a handful of levels; anything far deeper is not one, and
// refusing it keeps the recursive reader's stack bounded.
constexpr int kNestingLimit = 64;

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

TDeviceXmlNode::TDeviceXmlNode(const QString &name)
    : m_name(name)
{
}

bool TDeviceXmlNode::hasChildNodes() const
{
    if (m_hasText)
        return true;
    for (const TDeviceXmlNode &child : m_children) {
        if (!child.m_comment)
            return true;
    }
    return false;
}

const TDeviceXmlNode &TDeviceXmlNode::child(QStringView name) const
{
    static const TDeviceXmlNode none;
    for (const TDeviceXmlNode &c : m_children) {
        if (!c.m_comment && c.m_name == name)
            return c;
    }
    return none;
}

std::optional<QString> TDeviceXmlNode::childText(QStringView name) const
{
    const QString &text = child(name).m_text;
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> TDeviceXmlNode::attribute(QStringView name) const
{
    for (const auto &[key, value] : m_attributes) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

TDeviceXmlNode &TDeviceXmlNode::addElement(const QString &name, const QString &text)
{
    TDeviceXmlNode &node = m_children.emplace_back(name);
    node.m_text = text;
    node.m_hasText = !isBlank(text);
    return node;
}

void TDeviceXmlNode::addComment(const QString &text)
{
    TDeviceXmlNode &node = m_children.emplace_back();
    node.m_comment = true;
    node.m_text = text;
}

void TDeviceXmlNode::setAttribute(const QString &name, const QString &value)
{
    for (auto &[key, existing] : m_attributes) {
        if (key == name) {
            existing = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

void TDeviceXmlDocument::readElement(QXmlStreamReader &xml, TDeviceXmlNode &node, int level, int maxLevels)
{
    if (level > kNestingLimit) {
        xml.raiseError(QStringLiteral("elements are nested more than %1 levels deep").arg(kNestingLimit));
        return;
    }
    node.m_name = xml.qualifiedName().toString();
    const QXmlStreamAttributes attributes = xml.attributes();
    node.m_attributes.reserve(size_t(attributes.size()));
    for (const QXmlStreamAttribute &a : attributes)
        node.m_attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());

    // Only elements without child elements keep their text: the blanks that
    // indent the children of a section are of no use to anyone.
    bool hasChildElements = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!hasChildElements) {
                hasChildElements = true;
                node.m_text.clear();
            }
            if (maxLevels == kAllLevels || level < maxLevels) {
                readElement(xml, node.m_children.emplace_back(), level + 1, maxLevels);
            } else {
                node.m_hasText = true; // a child that is not kept still makes the node non-empty
                xml.skipCurrentElement();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!isBlank(xml.text()))
                node.m_hasText = true;
            if (!hasChildElements)
                node.m_text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return;
        default:
            break;
        }
    }
}

namespace {

bool endsName(QByteArrayView bytes, qsizetype pos)
{
    if (pos >= bytes.size())
        return false;
    const char c = bytes[pos];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The first tag of that exact name (prefix "<" or "</") at or after from, or -1.
qsizetype findTag(QByteArrayView bytes, QByteArrayView prefix, QByteArrayView name, qsizetype from)
{
    const QByteArray tag = prefix.toByteArray() + name.toByteArray();
    for (qsizetype pos = bytes.indexOf(tag, from); pos >= 0; pos = bytes.indexOf(tag, pos + 1)) {
        if (endsName(bytes, pos + tag.size()))
            return pos;
    }
    return -1;
}

// The '>' that ends the tag opened at pos; attribute values may hold '>'.
qsizetype tagEnd(QByteArrayView bytes, qsizetype pos)
{
    char quote = 0;
    for (qsizetype i = pos; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// The file without the content of the first element of each of the sections,
// found by a scan of its tags that steps over comments, character data and
// processing instructions. A section whose content holds any of those, or
// another element of its name, is kept; so is the whole file when it has a
// document type declaration, whose entities may hide markup, or when the scan
// meets anything it does not expect, which the parser then reports.
QByteArray withoutSections(const QByteArray &bytes, const QList<QByteArrayView> &sections)
{
    static const std::pair<QByteArrayView, QByteArrayView> special[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    QList<QByteArrayView> pending = sections;
    QByteArray kept;
    qsizetype from = 0;
    for (qsizetype pos = bytes.indexOf('<'); pos >= 0 && !pending.isEmpty(); pos = bytes.indexOf('<', pos + 1)) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(pos);
        const auto markup = std::find_if(std::begin(special), std::end(special),
                                         [&](const auto &kind) { return rest.startsWith(kind.first); });
        if (markup != std::end(special)) {
            pos = bytes.indexOf(markup->second, pos);
            if (pos < 0)
                return bytes;
            continue;
        }
        if (rest.startsWith("<!"))
            return bytes;
        const auto section = std::find_if(pending.begin(), pending.end(), [&](QByteArrayView name) {
            return rest.sliced(1).startsWith(name) && endsName(rest, name.size() + 1);
        });
        if (section == pending.end())
            continue;
        const QByteArrayView name = *section;
        pending.erase(section);
        const qsizetype open = tagEnd(bytes, pos);
        if (open < 0)
            return bytes;
        if (bytes[open - 1] == '/')
            continue;
        const qsizetype close = findTag(bytes, "</", name, open);
        if (close < 0)
            return bytes;
        const QByteArrayView content = QByteArrayView(bytes).sliced(open + 1, close - open - 1);
        if (content.contains("<!") || content.contains("<?") || findTag(content, "<", name, 0) >= 0)
            continue;
        kept.append(QByteArrayView(bytes).sliced(from, open + 1 - from));
        from = close;
        pos = close;
    }
    if (from == 0)
        return bytes;
    kept.append(QByteArrayView(bytes).sliced(from));
    return kept;
}

} // namespace

bool TDeviceXmlDocument::load(const QString &path, int maxLevels, QString *error,
                              const QList<QByteArrayView> &unparsedSections)
{
    m_root = TDeviceXmlNode();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot be opened: %1").arg(file.errorString());
        return false;
    }
    QXmlStreamReader xml(withoutSections(file.readAll(), unparsedSections));
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.isStartElement())
        readElement(xml, m_root, 1, maxLevels);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        m_root = TDeviceXmlNode();
        *error = QStringLiteral("line %1, column %2: %3")
                     .arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

TDeviceXmlNode &TDeviceXmlDocument::reset(const QString &rootName)
{
    m_root = TDeviceXmlNode(rootName);
    return m_root;
}

namespace {

// The characters of XML 1.0 documents.
bool isXmlText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return false;
    }
    return true;
}

// Carriage returns go out as references: a parser turns raw ones into line feeds.
void writeText(QXmlStreamWriter &xml, const QString &text)
{
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            xml.writeCharacters(parts[i]);
    }
}

} // namespace

bool TDeviceXmlDocument::writeNode(QXmlStreamWriter &xml, const TDeviceXmlNode &node, QString *error)
{
    const auto refuse = [&](const QString &where) {
        *error = QStringLiteral("%1 holds a character that an XML file cannot carry").arg(where);
        return false;
    };
    if (node.isComment()) {
        xml.writeComment(node.text());
        return true;
    }
    if (!isXmlText(node.text()))
        return refuse(QStringLiteral("the text of element %1").arg(node.name()));
    const bool empty = node.children().empty() && node.text().isEmpty();
    if (empty)
        xml.writeEmptyElement(node.name());
    else
        xml.writeStartElement(node.name());
    for (const auto &[name, value] : node.attributes()) {
        if (!isXmlText(value))
            return refuse(QStringLiteral("attribute %1 of element %2").arg(name, node.name()));
        xml.writeAttribute(name, value);
    }
    if (empty)
        return true;
    writeText(xml, node.text());
    for (const TDeviceXmlNode &child : node.children()) {
        if (!writeNode(xml, child, error))
            return false;
    }
    xml.writeEndElement();
    return true;
}

bool TDeviceXmlDocument::save(const QString &path, QString *error) const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab a level
    xml.writeStartDocument();
    if (!writeNode(xml, m_root, error))
        return false;
    xml.writeEndDocument();

    return platform::saveWholeFile(path, bytes, *error);
}
