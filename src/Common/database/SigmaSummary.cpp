/*
 * Reads the record's Sigma row and adds a piece of text for each column that holds something, so
 * results that are missing leave no label behind.
 */
#include "Common/database/SigmaSummary.h"

#include "components/UtilsText.h"
#include "Common/database/DBTable.h"

#include <optional>

QString SigmaDiagnosticString(TADOConnection &connection, int recordId)
{
    // Declared outside the try block so that the pieces added before a failure can still be
    // returned after it.
    QString text;
    try {
        const TDBRow row = TDBRow::Read(connection, TDBTable::Read(connection, QStringLiteral("Sigma")),
                                        QStringLiteral("id"), recordId);
        if (!row.found())
            return {};
        const auto hex = [&row](const char *column) {
            return gIntToHex(QStringLiteral("0x"), 2, row.integer(QLatin1String(column)));
        };
        // An empty text counts as not given, so a column without a value is skipped before hex
        // would format it as a number.
        const auto given = [&row](const char *column) { return !row.text(QLatin1String(column)).isEmpty(); };
        if (given("TX_CALIBRATION2_STATUS"))
            text += QStringLiteral("Final TXCAL calibration result: ") + row.text(QStringLiteral("TX_CALIBRATION2_STATUS"))
                    + QStringLiteral(", values -");
        if (given("NVR2_TXCAL1"))
            text += QStringLiteral("TXCAL1: ") + hex("NVR2_TXCAL1");
        if (given("NVR2_TXCAL2"))
            text += QStringLiteral(", TXCAL2: ") + hex("NVR2_TXCAL2");
        if (given("XTAL_CALIBRATION2_STATUS"))
            text += QStringLiteral("\nFinal CCAL calibration result: ")
                    + row.text(QStringLiteral("XTAL_CALIBRATION2_STATUS")) + QStringLiteral(", values -");
        if (given("NVR2_CCAL"))
            text += QStringLiteral(" CCAL: ") + hex("NVR2_CCAL");
    } catch (const TDatabaseError &) {
        // what was built stays
    }
    return text;
}
