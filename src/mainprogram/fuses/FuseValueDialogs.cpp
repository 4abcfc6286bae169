/*
 * Passes a fuse set's value requests to the matching modal dialogs, over the parent widget given
 * at construction, and returns each dialog's verdict.
 */
#include "mainprogram/fuses/FuseValueDialogs.h"

#include "mainprogram/fuses/EditFuseVal.h"
#include "mainprogram/fuses/EditSigmaFuseVal.h"
#include "mainprogram/fuses/EnterFuseEnumeration.h"
#include "mainprogram/fuses/EnterFuseValues.h"

bool TFuseValueDialogs::EditFuseValue(const QString &title, const QString &zeroText, const QString &oneText,
                                      const TFuseData &data, QString &value)
{
    return TfEditFuseVal::Display(title, zeroText, oneText, data, value, m_parent);
}

bool TFuseValueDialogs::EditSigmaFuseValue(const QString &title, int &value, TDevice &device, quint8 mask,
                                           const QString &enumName)
{
    // The dialog works on a byte, so the int is narrowed going in and the answer lands in a local
    // first. value is written only after a true return, so a refused edit leaves it as it was.
    quint8 result = 0;
    if (!TfEditSigmaFuseVal::Display(title, quint8(value), device, mask, enumName, result, m_parent))
        return false;
    value = result;
    return true;
}

bool TFuseValueDialogs::EnterFuseEnumeration(bool fuse, TDevice &device, QString &value, int bitIndex, int byteIndex)
{
    return TfEnterFuseEnumeration::Display(fuse, device, value, bitIndex, byteIndex, m_parent);
}

bool TFuseValueDialogs::EnterFuseValues(bool security, TDevice &device, QString &values, int count)
{
    return TfEnterFuseValues::Display(security, device, values, count, m_parent);
}
