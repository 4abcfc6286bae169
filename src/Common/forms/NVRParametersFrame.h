#pragma once
// TfraNVRParameters: the NVR parameters of a Z-Wave radio chip as named
// fields (TNVRParameters), each edit reported to the host, and the exchange
// of the checked ones through an NVR export file (.NEF) with its report.

#include "Common/devsuite/NVRParameters.h"

#include <QFrame>

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFuseFileChooser;
class THexEdit;

class TfraNVRParameters : public QFrame
{
    Q_OBJECT

public:
    static const QString FileFilter;

    explicit TfraNVRParameters(QWidget *owner = nullptr);
    // Shows fields that the host keeps (it outlives the frame).
    explicit TfraNVRParameters(TNVRParameters &fields, QWidget *owner = nullptr);

    TNVRParameters &State() { return m_state; }

    // Set by the host before use: its dialogs, and the list whose rows end the report (may be null).
    TFuseFileChooser *SaveDialog = nullptr;
    TFuseFileChooser *OpenDialog = nullptr;
    QTreeWidget *ReportList = nullptr;

    // The box of one of the twelve exported fields; its edit (null for the UUID).
    QCheckBox *Box(int field) const { return m_boxes[size_t(field)]; }
    THexEdit *Edit(int field) const { return m_edits[size_t(field)]; }
    // The field an edit shows; -1 for another object.
    int FieldOf(const QObject *edit) const;

    QLineEdit *edNVRUUID;
    QPushButton *btnExport;
    QPushButton *btnImport;

    void btnExportClick();
    void btnImportClick();
    // Reads a .NEF into the fields, after the user's confirmation when asked;
    // true when the values were taken.
    bool ImportFile(const QString &fileName, bool confirm);
    // What the UUID field takes of a typed character.
    static bool UuidKeyAccepted(QChar key);

signals:
    // A field changed: its edit, or null for all of them.
    void OnParameterChange(QObject *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ValueChange(QObject *sender);
    void showState();
    QWidget *group(const QString &title, std::initializer_list<int> fields);
    QList<QPair<QString, std::optional<QString>>> reportRows() const;

    std::unique_ptr<TNVRParameters> m_own;
    TNVRParameters &m_state;
    std::array<QCheckBox *, TNVRParameters::ExportedCount> m_boxes{};
    std::array<THexEdit *, TNVRParameters::FieldCount> m_edits{};
};
