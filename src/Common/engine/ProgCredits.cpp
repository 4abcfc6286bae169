#include "Common/engine/ProgCredits.h"

#include "Common/engine/ZenoScript.h"
#include "Common/files/ZNCReader.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"

#include <cstring>

namespace {

constexpr int kChannel = 0;
constexpr int kMinTimeoutMs = 300;

void showError(const QString &text)
{
    platform::currentNotifier().showMessage(text, mtError, {mbOK});
}

TCreditRow rowOf(int index, const ZENO_HEADER &header, const NEW_CONFIG_IMAGE &config)
{
    const QString indent = QStringLiteral("  ");
    const char *id = config.VersionText;
    BYTE_DATE_TIME built;
    std::memcpy(built.data(), header.ProjectBuilt, built.size());
    TCreditRow row;
    row.number = indent + QString::number(index);
    row.name = indent + platform::ansiToString(id, qsizetype(qstrnlen(id, sizeof config.VersionText)));
    row.version = indent + QStringLiteral("%1.%2.%3.%4")
                               .arg(header.ProjectVersion[0])
                               .arg(header.ProjectVersion[1])
                               .arg(header.ProjectVersion[2])
                               .arg(header.ProjectVersion[3]);
    row.buildDate = indent + platform::FormatDateTime(QStringLiteral("ddddd t"), gByteDateTimeToDateTime(built));
    row.size = indent + QString::number(header.ProjectSize);
    return row;
}

} // namespace

TProgCredits::TProgCredits(TZenoScript &engine, int model)
    : m_engine(engine), m_model(model), m_savedTimeout(engine.Coms().Timeout())
{
    if (m_savedTimeout < kMinTimeoutMs)
        m_engine.Coms().SetTimeout(kMinTimeoutMs);
}

TProgCredits::~TProgCredits()
{
    m_engine.Coms().SetTimeout(m_savedTimeout);
}

QString TProgCredits::HeadingText() const
{
    const TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    return QStringLiteral("Programmer Credit details for attached %1 using:\nCOM Port %2 at %3, and address %4")
        .arg(m_engine.GetProgDescription(m_model))
        .arg(m_engine.Coms().ComNumber())
        .arg(m_engine.Coms().Baud())
        .arg(kelvo ? kelvo->AddressNode() : 0);
}

bool TProgCredits::GetPreview()
{
    Rows.clear();
    CanSet = false;
    TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    if (!kelvo || !m_engine.GetSystemStatus(kChannel, 1, false, false)) {
        showError((kelvo ? kelvo->GetCurrentStatusCaption() : QString())
                  + QStringLiteral("!\nFailed to Communicate to attached programmer %1.")
                        .arg(m_engine.GetProgDescription(m_model)));
        return false;
    }
    TZNCReader store;
    if (store.ReadFromProgrammer(kelvo->AddressChar(), m_engine.Coms(), true, false) > 0) {
        for (int i = 0; i < store.GetNumProjects(); ++i)
            Rows.append(rowOf(i, *store.GetHeader(i), *store.GetConfigImage(i)));
    }
    CanSet = !Rows.isEmpty();
    if (!CanSet) {
        Rows.clear();
        showError(QStringLiteral("No Flash projects found!"));
        return false;
    }
    return true;
}

bool TProgCredits::ReadEepromCredits()
{
    const int count = int(2 * Rows.size());
    const char request[] = {char(kTableAddress >> 8), char(kTableAddress & 0xFF), char(count)};
    QByteArray reply(count, '\0');
    quint8 error = 0;
    const TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    if (!kelvo
        || !m_engine.Coms().WaitForData(EEPROM_READ, kelvo->AddressChar(), QByteArrayView(request, 3),
                                        std::span(reinterpret_cast<quint8 *>(reply.data()), size_t(count)), count,
                                        error)) {
        CanSet = false;
        showError(QStringLiteral("Failed to read Credits from programmer."));
        return false;
    }
    for (qsizetype i = 0; i < Rows.size(); ++i) {
        const quint16 word = quint16(quint8(reply[2 * i]) | quint8(reply[2 * i + 1]) << 8);
        Rows[i].restricted = word != kUnlimited;
        Rows[i].credits = Rows[i].restricted ? word : 0;
    }
    return true;
}

bool TProgCredits::WriteEepromCredits()
{
    QByteArray data;
    data.append(char(kTableAddress >> 8)).append(char(kTableAddress & 0xFF));
    for (const TCreditRow &row : Rows) {
        const quint16 word = row.restricted ? quint16(row.credits) : kUnlimited;
        data.append(char(word & 0xFF)).append(char(word >> 8));
    }
    quint8 error = 0;
    const TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    if (!kelvo || !m_engine.Coms().WaitForAck(EEPROM_WRITE, kelvo->AddressChar(), data, error)) {
        showError(QStringLiteral("Failed to write new Credits to programmer."));
        return false;
    }
    platform::currentNotifier().showMessage(
        QStringLiteral("The requested 'Programmer Credits' have now been applied to the specified projects in the programmer'"),
        mtInformation, {mbOK});
    return true;
}

void TProgCredits::ToggleRestriction(int row)
{
    TCreditRow &entry = Rows[row];
    entry.restricted = !entry.restricted;
    entry.credits = entry.restricted ? kProposedCredits : 0;
}

QString TProgCredits::CreditsText(const TCreditRow &row)
{
    return row.restricted ? QString::number(row.credits) : QStringLiteral("Unlimited");
}
