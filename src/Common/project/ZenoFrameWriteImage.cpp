// The compiler's last stage: the header of the compiled project from the
// editor's settings, the blocks put in stored order and the .PRJ written.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/project/ProjectImageWriter.h"
#include "platform/Ansi.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

// An 8-bit text into a zero-padded field, cut to at most `longest` bytes.
void putText(char *field, int longest, const QString &text)
{
    const QByteArray bytes = platform::stringToAnsi(text).left(longest);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

constexpr int kNameField = 31;

QString fileNameOnly(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QStringLiteral("None") : name;
}

} // namespace

QString TZenoFrame::ImageFileName() const
{
    const QFileInfo source(FFileName);
    return source.path() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".PRJ");
}

ZENO_HEADER TZenoFrame::BuildImageHeader(const QDateTime &now) const
{
    const TDevice &d = *FDevice;
    ZENO_HEADER h{};
    std::memcpy(h.Magic, "VXTR", sizeof h.Magic);
    putText(h.ProjectName, kNameField, S(ectl::edProjName).Text);
    const TEditorControl versionBoxes[] = {ectl::spMajorVersion, ectl::spMinorVersion, ectl::spReleaseVersion,
                                           ectl::spBuildVersion};
    for (int i = 0; i < 4; ++i)
        h.ProjectVersion[i] = quint8(std::clamp(S(versionBoxes[i]).Value, 0.0, 255.0));
    const double created = S(ectl::dtCreationDate).Value;
    const BYTE_DATE_TIME createdBytes = gDTToByteDateTime(created);
    std::memcpy(h.ProjectCreated, createdBytes.data(), createdBytes.size());
    putText(h.Author, kNameField, S(ectl::edAuthor).Text);
    putText(h.Comments, kNameField, S(ectl::edComments).Text);
    h.Programmer = qToLittleEndian(qint32(S(ectl::cbTargetProgrammer).SelectedCode(FProgrammer)));
    h.TargetPod = qToLittleEndian(qint32(S(ectl::coTargetPod).ItemIndex));
    h.TargetDeviceId = qToLittleEndian(quint32(d.UniqueId));
    const BYTE_DATE_TIME built =
        S(ectl::chEmbedBuildDate).Checked ? gDTToByteDateTime(DateTimeToDays(now)) : createdBytes;
    std::memcpy(h.ProjectBuilt, built.data(), built.size());

    const bool flashNone = S(ectl::radFlashNone).Checked;
    const bool userSigNone = S(ectl::radUserSigNone).Checked;
    const QString flashFile = !flashNone ? FFlashFileName : !userSigNone ? FUserSigFileName : QString();
    putText(h.FlashFile, kNameField, fileNameOnly(flashFile));
    putText(h.EepromFile, kNameField,
            fileNameOnly(S(ectl::radEepromNone).Checked ? QString() : FEepromFileName));

    putText(h.DeviceVersion, 10, d.Version);
    h.FlashSize = qToLittleEndian(d.FlashSize);
    h.EepromSize = qToLittleEndian(d.EepromSize);
    h.FlashAlign = qToLittleEndian(d.FlashAlign);
    h.EepromAlign = qToLittleEndian(quint16(EepromPageSize()));
    h.SwapFlashBytes = d.SwapFlashBytes ? 1 : 0;
    // "%2.2f" with a point whatever the locale.
    putText(h.MinFirmware, 4, QString::number(S(ectl::spMinFirmwareVersion).Value, 'f', 2));
    h.ProgrammerFlashPageSize = qToLittleEndian(quint16(d.GetProgrammerFlashPageSize()));
    h.SwapEepromBytes = d.SwapEepromBytes ? 1 : 0;
    h.SWD = quint8(d.SWD);
    putText(h.BuildVersion, 10, FProgramVersion);
    return h;
}

bool TZenoFrame::WriteImage(TImageData &data, QString &errors, const QDateTime &now)
{
    ZENO_HEADER header = BuildImageHeader(now);
    header.ProjectSize = qToLittleEndian(qint32(TProjectImageWriter::BlockCount(data.TotalPages())));
    StoreImageBlocks(FConfigImage, FFuseImage);
    const bool written = TProjectImageWriter::Write(ImageFileName(), header, FConfigImage, FFuseImage, data,
                                                    FDevice->SwapFlashBytes, FDevice->SwapEepromBytes,
                                                    FUserSigAreaName, errors);
    data.Release();
    return written;
}
