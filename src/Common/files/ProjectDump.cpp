#include "Common/files/ProjectDump.h"

#include "components/UtilsText.h"
#include "Common/files/PRJReader.h"

#include <QFileInfo>

#include <initializer_list>

namespace ProjectDump {

namespace {

void swapAt(quint8 *bytes, int offset)
{
    std::swap(bytes[offset], bytes[offset + 1]);
}

void swapRange(quint8 *bytes, int first, int last)
{
    for (int offset = first; offset <= last; offset += 2)
        swapAt(bytes, offset);
}

} // namespace

void ConfigToHostOrder(NEW_CONFIG_IMAGE &image, bool withExtraConfig)
{
    auto *bytes = reinterpret_cast<quint8 *>(&image);
    swapRange(bytes, 34, 50);
    swapAt(bytes, 54);
    swapAt(bytes, 56);
    swapRange(bytes, 58, 64);
    swapAt(bytes, 66);
    swapRange(bytes, 68, 74);
    swapAt(bytes, 76);
    swapAt(bytes, 88);
    swapRange(bytes, 106, 130);
    if (withExtraConfig)
        swapRange(bytes, 143, 151);
}

void MaskPasswords(QStringList &lines)
{
    static const QString name = QStringLiteral("Password[8]=");
    for (QString &line : lines)
        if (line.startsWith(name))
            line = name + QStringLiteral("********");
}

QStringList CompareDump(const QString &fileName, bool showMessages)
{
    if (fileName.isEmpty())
        return {QStringLiteral("No file selected")};
    if (!QFileInfo::exists(fileName))
        return {QStringLiteral("File not found")};
    TPRJReader reader;
    if (!reader.LoadFromFile(fileName, false, showMessages))
        return {};
    NEW_CONFIG_IMAGE config = *reader.GetConfigImage();
    ConfigToHostOrder(config, false);
    const ZENO_HEADER &header = *reader.GetHeader();
    QStringList lines;
    GetHeaderInformation(true, lines, header, QByteArrayView(config.VersionText, sizeof config.VersionText));
    GetConfigInformation(true, lines, header, config);
    GetFuseInformation(true, lines, *reader.GetFuseImage());
    GetProgramFlagsInformation(true, lines, header, config);
    return lines;
}

} // namespace ProjectDump

bool TInspector::ReadProject()
{
    const QFileInfo info(m_fileName);
    if (m_reading || !info.exists())
        return false;
    m_reading = true;
    const QDateTime version = info.lastModified();
    TPRJReader reader;
    const bool loaded = reader.LoadFromFile(m_fileName, false, version != m_reportedVersion);
    m_reading = false;
    if (!loaded) {
        m_reportedVersion = version;
        return false;
    }
    m_reportedVersion = {};
    NEW_CONFIG_IMAGE config = *reader.GetConfigImage();
    ProjectDump::ConfigToHostOrder(config, true);
    NEW_FUSE_IMAGE fuses = *reader.GetFuseImage();
    fuses.ExtraConfigBlock = swapWord(quint16(fuses.ExtraConfigBlock));
    const ZENO_HEADER &header = *reader.GetHeader();

    ProjectDump::InspectorPages pages;
    GetHeaderInformation(false, pages.header, header, QByteArrayView(config.VersionText, sizeof config.VersionText));
    GetConfigInformation(false, pages.config, header, config);
    GetFuseInformation(false, pages.fuses, fuses);
    GetProgramFlagsInformation(false, pages.flags, header, config);
    const quint8 microType = config.MicroType;
    pages.showExtraConfig = microType == 18 || microType == 20 || microType == 21 || config.ExtraConfig.flags0 != 0;
    if (pages.showExtraConfig) {
        GetXMEGAFlagsInformation(false, pages.extraConfig, config.ExtraConfig);
        ProjectDump::MaskPasswords(pages.extraConfig);
    }
    m_pages = pages;
    return true;
}
