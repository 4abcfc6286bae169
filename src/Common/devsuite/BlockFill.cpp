#include "Common/devsuite/BlockFill.h"

#include "components/UtilsText.h"

#include <algorithm>

TBlockFillOptions TBlockFillOptions::OfMode(int mode)
{
    TBlockFillOptions o;
    o.Fill = mode == 2;
    o.Offset = mode == 3;
    o.FileRange = mode == 3 || mode == 4 || mode == 5 || mode == 6 || mode == 8 || mode == 9;
    o.Split = mode == 3;
    o.Erase = mode == 4 || mode == 5 || mode == 7;
    o.SkipBlank = mode == 4 || mode == 6 || mode == 7 || mode == 9;
    o.VerifyAndCRC = mode == 5;
    o.SkipBlankCaption = mode == 9 ? QStringLiteral("Skip Blank Pages") : QStringLiteral("Skip Blank Pages Writes");
    return o;
}

TBlockFill::TBlockFill(const TBlockFillRequest &request)
    : Request(request), Options(TBlockFillOptions::OfMode(request.Mode)), FromMin(request.MinAddress),
      FromMax(request.MaxAddress), NoMax(0), EndMin(request.Start),
      EndMax(qint64(request.MaxAddress) - 1)
{
    const HexFileBuffer &buffer = Request.Buffer;
    From = boundedFrom(request.Start);
    // Counted from the start as aligned, so that count and end agree.
    NoMax = qint64(request.MaxAddress) - From;
    No = boundedNo(request.Count);
    Offset = From;
    EraseFlash = request.EraseEnabled;
    FillShown = Options.Fill;
    FileStart = qint64(request.MinAddress) + buffer.lowOffset;
    FileEnd = qint64(request.MinAddress) + buffer.highOffset - 1;
    LastUsed = qint64(request.MinAddress) + buffer.endAddress;
    FirstUsed = qint64(request.MinAddress) + buffer.startAddress;
    AutoRangeEnabled = buffer.bytesLoaded > 0;

    if (request.Mode == 5) {
        Entire();
        CheckCRC = true;
        AutoRangeEnabled = false;
    } else if (request.Count == request.MaxAddress && Options.FileRange && AutoRangeEnabled) {
        if (buffer.modified) {
            AutoRangeEnabled = false;
            AutoRangeCaption = kModifiedCaption;
            RemovePreceding();
            RemoveTrailing();
        } else {
            ClickAutoRange(true);
        }
    }
    setRange(From, From + No - 1);

    if (request.Mode == 10 && request.ShowEraseValue) {
        FillShown = true;
        FillEnabled = false;
        FillText = request.ErasesTo00 ? QStringLiteral("0x00") : QStringLiteral("0xFF");
        FillCaption = QStringLiteral("Erase Value");
    }
}

qint64 TBlockFill::boundedFrom(qint64 value) const
{
    value = std::max(std::min(value, FromMax), FromMin);
    if (Request.PageAlign > 1)
        value -= value % Request.PageAlign;
    return value;
}

qint64 TBlockFill::boundedEnd(qint64 value) const
{
    value = std::max(std::min(value, EndMax), EndMin);
    if (Request.PageAlign > 1)
        value += Request.PageAlign - 1 - value % Request.PageAlign;
    return value;
}

qint64 TBlockFill::boundedNo(qint64 value) const
{
    return std::min(value, NoMax);
}

// Every change of the range ends here, so that the count, its bound and the
// end's lower bound always follow the start, and an offset nobody typed
// keeps the range at its own addresses.
void TBlockFill::setRange(qint64 from, qint64 end)
{
    From = boundedFrom(from);
    NoMax = qint64(Request.MaxAddress) - From;
    EndMin = From;
    End = boundedEnd(end);
    No = boundedNo(End - From + 1);
    if (!OffsetTyped || RangeLocked) {
        OffsetTyped = false;
        Offset = From;
    }
}

void TBlockFill::FromExit(qint64 value)
{
    const qint64 from = boundedFrom(value);
    setRange(from, from + std::min(No, qint64(Request.MaxAddress) - from) - 1);
}

void TBlockFill::NoChange(qint64 value)
{
    setRange(From, From + boundedNo(value) - 1);
}

void TBlockFill::EndAddressChange(qint64 value)
{
    setRange(From, value);
}

void TBlockFill::OffsetChange(qint64 value)
{
    const qint64 offset = std::clamp<qint64>(value, 0, OffsetMax);
    if (offset != Offset) {
        Offset = offset;
        OffsetTyped = true;
    }
    setRange(From, End);
}

void TBlockFill::FillExit(const QString &text)
{
    // Only a byte is written back: the field holds four characters.
    const int value = HexToInt(text, -1);
    FillText = value < 0 || value > 0xFF ? text : gIntToHex(QStringLiteral("0x"), 2, value);
}

std::optional<quint8> TBlockFill::FillValue() const
{
    const int value = HexToInt(FillText, -1);
    if (value < 0 || value > 0xFF)
        return std::nullopt;
    return quint8(value);
}

void TBlockFill::ClickAutoRange(bool checked)
{
    AutoRange = checked;
    if (checked)
        Split = false;
    afterClick();
}

void TBlockFill::ClickSplit(bool checked)
{
    Split = checked;
    if (checked)
        AutoRange = false;
    afterClick();
}

void TBlockFill::ClickCheckCRC(bool checked)
{
    CheckCRC = checked;
    if (checked) {
        AutoRangeEnabled = false;
        AutoRange = false;
    } else {
        VerifyData = true;
        AutoRangeEnabled = true;
    }
    afterClick();
}

void TBlockFill::ClickOther()
{
    afterClick();
}

void TBlockFill::afterClick()
{
    RangeLocked = AutoRange || Split;
    if (AutoRange)
        setRange(FileStart, FileEnd);
    else if (Split)
        setRange(0, EndMax);
}

void TBlockFill::RemovePreceding()
{
    AutoRange = false;
    RangeLocked = Split;
    setRange(FirstUsed, End);
}

void TBlockFill::RemoveTrailing()
{
    AutoRange = false;
    RangeLocked = Split;
    setRange(From, LastUsed);
}

void TBlockFill::Entire()
{
    AutoRange = false;
    RangeLocked = Split;
    setRange(0, EndMax);
}

std::optional<TBlockFillResult> TBlockFill::Result() const
{
    TBlockFillResult result;
    if (Options.Fill) {
        const std::optional<quint8> fill = FillValue();
        if (!fill)
            return std::nullopt;
        result.FillValue = *fill;
    } else {
        result.FillValue = FillValue().value_or(0xFF);
    }
    result.Start = qint32(From);
    result.Count = qint32(No);
    result.OffsetOrErase = Options.Erase && Request.EraseEnabled ? (EraseFlash ? 1 : 0) : qint32(Offset);
    result.Split = Split;
    result.SkipBlank = SkipBlank;
    result.Verify = Options.VerifyAndCRC && VerifyData;
    result.CheckCRC = Options.VerifyAndCRC && CheckCRC;
    return result;
}
