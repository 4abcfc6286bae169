#pragma once
// The blob viewer: one field of a data window as text, as a hex dump and as
// a picture, and its bytes saved to a file.

#include <QDialog>
#include <QSet>

class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class THexEditor;

namespace vexdbview {

class TDataSet;

enum TBlobView { bvText, bvHex, bvImage };
using TBlobViews = QSet<TBlobView>;

class TfViewBlob : public QDialog {
    Q_OBJECT
public:
    // The viewer with the pages in views loaded from the field's bytes.
    // Throws TDatabaseError when the bytes cannot be read or are no bitmap.
    TfViewBlob(const QByteArray &bytes, const TBlobViews &views, QWidget *parent = nullptr);

    // Shows the viewer modally for a field of the data set.
    static void ShowField(TDataSet &dataSet, int row, int column, const TBlobViews &views, QWidget *parent);

    // "300 (0x012C)"
    static QString SizeText(qint64 value);

    QTabWidget *pc;
    QPlainTextEdit *mem = nullptr;
    THexEditor *Editor = nullptr;
    QLabel *im = nullptr;
    QStatusBar *sb = nullptr;
    QLabel *sbSize = nullptr;
    QLabel *sbOffset = nullptr;

    // Writes the bytes shown to path; false with the reason in error.
    bool SaveToFile(const QString &path, QString &error) const;

private:
    void btnSaveToFileClick();
};

} // namespace vexdbview
