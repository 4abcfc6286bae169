#pragma once
// The number box for full 64-bit addresses: as THexEdit, but the value is
// unsigned and typed text is read with StrToUInt64. Min and Max of 0 or all
// ones mean no bound.

#include "components/widgets/HexEdit.h"

#include <QtGlobal>

class THexEdit64 : public HexEditOf<quint64> {
    Q_OBJECT
public:
    explicit THexEdit64(QWidget *owner = nullptr);

    void SetIntValue(quint64 value) override;
    void ValidateText() override;
    quint64 AlignValue(quint64 value) const override;

protected:
    bool isBound(quint64 bound) const override;
    void showHint(const QString &decimal) override;

private:
    bool m_forceRefresh = true; // the first SetIntValue rewrites the text even when unchanged
};
