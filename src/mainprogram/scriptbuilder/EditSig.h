#pragma once
// TfEditSig: edits one signature-to-project pair. The signature comes from
// the device library's chooser and the project from the collection's
// project chooser, which the host supplies through TSignatureChoosers.

#include <QDialog>

class QLineEdit;
class TDeviceChooser;
class TDeviceList;
class QPushButton;
class QToolButton;
class THexEdit;

// The choosers the dialog's "..." buttons open.
class TSignatureChoosers {
public:
    virtual ~TSignatureChoosers() = default;
    // The signature of a device chosen for the programmer type; false when
    // none was chosen.
    virtual bool ChooseDeviceSignature(int programmerType, qint64 &signature) = 0;
    // A project of the collection: its name and signature (0 when its
    // signature is no number); false when none was chosen.
    virtual bool ChooseProject(const QString &collectionFile, quint8 projectKind, QString &project,
                               qint64 &signature) = 0;
};

// The device chooser over the library, and the project chooser of the
// suite's project choice dialog. Without a library no device is offered.
class TProjectChoiceChoosers final : public TSignatureChoosers {
public:
    explicit TProjectChoiceChoosers(TDeviceList *library = nullptr, TDeviceChooser *devices = nullptr)
        : m_library(library), m_devices(devices)
    {
    }
    bool ChooseDeviceSignature(int programmerType, qint64 &signature) override;
    bool ChooseProject(const QString &collectionFile, quint8 projectKind, QString &project, qint64 &signature) override;

private:
    TDeviceList *m_library;
    TDeviceChooser *m_devices;
};

class TfEditSig : public QDialog {
    Q_OBJECT
public:
    TfEditSig(TSignatureChoosers &choosers, QWidget *parent = nullptr);

    // True when the user closed it with OK; only then are signature and project written.
    static bool Display(TSignatureChoosers &choosers, const QString &caption, int programmerType,
                        const QString &collectionFile, qint64 &signature, QString &project, quint8 projectKind,
                        QWidget *parent = nullptr);
    // The dialog Display shows, while it is open (for tests).
    static TfEditSig *Current() { return s_current; }

    THexEdit *heSignature = nullptr;
    QToolButton *sbtnSig1 = nullptr;
    QLineEdit *edAutoProgProj1 = nullptr;
    QToolButton *sbtnSelectFromCollection1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void heSignatureChange();
    void sbtnSig1Click();
    void sbtnSelectFromCollection1Click();

    static TfEditSig *s_current;
    TSignatureChoosers &m_choosers;
    int m_programmerType = 0;
    QString m_collectionFile;
    quint8 m_projectKind = 0;
};
