#pragma once
// TFuseValueDialogs: the value dialogs a fuse set opens, as modal dialogs
// over the fuse frame's window.

#include "Common/project/FuseFrame.h"

class QWidget;

class TFuseValueDialogs : public TFuseValueChooser
{
public:
    explicit TFuseValueDialogs(QWidget *parent) : m_parent(parent) {}

    bool EditFuseValue(const QString &title, const QString &zeroText, const QString &oneText, const TFuseData &data,
                       QString &value) override;
    bool EditSigmaFuseValue(const QString &title, int &value, TDevice &device, quint8 mask,
                            const QString &enumName) override;
    bool EnterFuseEnumeration(bool fuse, TDevice &device, QString &value, int bitIndex, int byteIndex) override;
    bool EnterFuseValues(bool security, TDevice &device, QString &values, int count) override;

private:
    QWidget *m_parent;
};
