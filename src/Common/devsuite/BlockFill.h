#pragma once
// TBlockFill: the buffer range dialog's state. The device area, the range
// proposed for an operation and the loaded buffer decide the start, count
// and end shown; the mode decides which options the dialog offers. Start,
// count and end stay consistent as the user edits any of them, picks the
// file's range, strips 0xFF from either side or takes the whole device.

#include "Common/files/Hexfile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What one mode of the dialog shows besides start, count and end.
struct TBlockFillOptions
{
    bool Fill = false;      // the fill value
    bool Offset = false;    // a file offset
    bool FileRange = false; // the file's range with the two 0xFF buttons
    bool Split = false;
    bool Erase = false;
    bool SkipBlank = false;
    bool VerifyAndCRC = false;
    QString SkipBlankCaption;

    static TBlockFillOptions OfMode(int mode);
};

// What the caller passes.
struct TBlockFillRequest
{
    QString Caption;
    QString EraseCaption;
    bool EraseEnabled = false;
    int Mode = 0;
    bool ShowEraseValue = false; // mode 10
    bool ErasesTo00 = false;     // mode 10: the device's erased state is 0x00
    qint32 MaxAddress = 0;       // end of the device area, exclusive
    qint32 MinAddress = 0;
    qint32 Start = 0;
    qint32 Count = 0;
    int PageAlign = 0;           // 0 or 1 for none
    HexFileBuffer Buffer;        // read only
};

// What the dialog hands back on OK.
struct TBlockFillResult
{
    qint32 Start = 0;
    qint32 Count = 0;
    qint32 OffsetOrErase = 0; // the offset, or 1/0 for the erase choice where it is offered
    quint8 FillValue = 0xFF;
    bool Verify = false;
    bool CheckCRC = false;
    bool Split = false;
    bool SkipBlank = false;
};

class TBlockFill
{
public:
    static constexpr qint64 OffsetMax = 1000000000;
    static inline const QString kModifiedCaption = QStringLiteral("Use file start and end addresses (Buffer is Modified)");
    static inline const QString kFileRangeCaption = QStringLiteral("Use file start and end addresses");
    static inline const QString kFillError = QStringLiteral("Fill value must be 0x00 to 0xFF");

    explicit TBlockFill(const TBlockFillRequest &request);

    // The user left an edit with value typed.
    void FromExit(qint64 value);
    void NoChange(qint64 value);
    void EndAddressChange(qint64 value);
    void OffsetChange(qint64 value);
    void FillExit(const QString &text);

    // The check boxes, each set to checked by the user's click.
    void ClickAutoRange(bool checked);
    void ClickSplit(bool checked);
    void ClickCheckCRC(bool checked);
    void ClickOther(); // erase, skip blank, verify: only the shared steps

    void RemovePreceding();
    void RemoveTrailing();
    void Entire();

    // The fill value typed, when it is a byte.
    std::optional<quint8> FillValue() const;
    // The outputs of OK; empty with FillError naming the fault when the fill
    // value is offered and is no byte.
    std::optional<TBlockFillResult> Result() const;

    const TBlockFillRequest Request;
    const TBlockFillOptions Options;

    // Bounds of the edits.
    qint64 FromMin, FromMax, NoMax, EndMin, EndMax;

    qint64 From = 0;
    qint64 No = 0;
    qint64 End = 0;
    // The file address of the range's first byte: the start itself until the
    // user types another.
    qint64 Offset = 0;
    bool OffsetTyped = false;
    QString FillText = QStringLiteral("0xFF");
    bool FillShown = false;
    bool FillEnabled = true;
    QString FillCaption = QStringLiteral("&Fill with:");

    bool AutoRange = false;
    bool AutoRangeEnabled = false;
    QString AutoRangeCaption = kFileRangeCaption;
    bool Split = false;
    bool EraseFlash = true;
    bool SkipBlank = false;
    bool VerifyData = false;
    bool CheckCRC = true;
    // The range edits are locked while the file range or splitting is chosen.
    bool RangeLocked = false;

    // The file's range and used bytes as device addresses.
    qint64 FileStart, FileEnd, LastUsed, FirstUsed;

private:
    qint64 boundedFrom(qint64 value) const;
    qint64 boundedEnd(qint64 value) const;
    qint64 boundedNo(qint64 value) const;
    void setRange(qint64 from, qint64 end);
    void afterClick();
};
