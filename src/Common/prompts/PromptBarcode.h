#pragma once
// The barcode entry prompt: the entry, whether OK may be pressed, the last
// check's error and the part of the entry that is returned.

#include "Common/engine/OperatorPrompts.h"

#include <QObject>

class TPromptBarcode : public QObject {
    Q_OBJECT
public:
    explicit TPromptBarcode(const TBarcodeRequest &request, QObject *parent = nullptr);

    const TBarcodeRequest &Request() const { return m_request; }
    const QString &Entry() const { return m_entry; }
    // A changed entry clears the last error.
    void SetEntry(const QString &entry);
    void Clear() { SetEntry(QString()); }
    bool OkEnabled() const { return !m_entry.isEmpty(); }
    const QString &Error() const { return m_error; }

    // Trims the entry and checks it: true when it passes (Barcode is then
    // the part kept); otherwise Error says why, and an entry with characters
    // its format does not allow is emptied.
    bool Confirm();
    const QString &Barcode() const { return m_barcode; }

signals:
    void changed();

private:
    TBarcodeRequest m_request;
    QString m_entry;
    QString m_error;
    QString m_barcode;
};
