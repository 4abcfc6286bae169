/*
 * Shows a field's bytes in a modal dialog with up to three tabs: hex, text and bitmap. ShowField
 * fetches the bytes and hands them to the constructor, which builds only the pages asked for in
 * views. Saving goes through the hex editor, so it needs the binary page.
 */
#include "dbexplorer/forms/VexdbviewViewBlob.h"

#include "Common/forms/FileSaveDialog.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEditor.h"
#include "dbexplorer/core/DataSet.h"
#include "platform/Ansi.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexdbview {

namespace {

// UTF-8 when the bytes are, else 8-bit text.
QString bytesAsText(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // further call, so such bytes also fall back to the 8-bit reading.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? platform::ansiToString(bytes) : text;
}

} // namespace

// The hexadecimal part is padded to at least four digits and never cut: 10 gives 10 (0x000A) and
// 70000 gives 70000 (0x11170).
QString TfViewBlob::SizeText(qint64 value)
{
    return QStringLiteral("%1 (0x%2)").arg(value).arg(QString::number(value, 16).toUpper().rightJustified(4, u'0'));
}

TfViewBlob::TfViewBlob(const QByteArray &bytes, const TBlobViews &views, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("View Blob"));
    pc = new QTabWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pc, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // The bitmap is decoded before the other pages are built, so invalid data throws from the
    // constructor and no dialog appears. The label has no parent until it becomes a tab at the
    // end.
    if (views.contains(bvImage)) {
        QImage image;
        if (!image.loadFromData(bytes, "BMP"))
            throw TDatabaseError(QStringLiteral("Bitmap image is not valid"));
        im = new QLabel;
        im->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        im->setPixmap(QPixmap::fromImage(image));
    }
    if (views.contains(bvHex)) {
        auto *page = new QWidget;
        Editor = new THexEditor(page);
        Editor->LoadFromBuffer(bytes);
        // Whole lines: the text column closes each line at the right.
        Editor->setMinimumWidth(Editor->sizeHint().width());
        auto *save = new QPushButton(QStringLiteral("&Save to file..."), page);
        connect(save, &QPushButton::clicked, this, &TfViewBlob::btnSaveToFileClick);
        sb = new QStatusBar(page);
        sb->setSizeGripEnabled(false);
        sbSize = new QLabel(QStringLiteral("Size = ") + SizeText(bytes.size()), sb);
        sbSize->setFixedWidth(150);
        sbOffset = new QLabel(sb);
        sbOffset->setMinimumWidth(50);
        sb->addWidget(sbSize);
        sb->addWidget(sbOffset);
        // The offset label stays empty until the editor first reports a cell.
        connect(Editor, &THexEditor::OnSelectCell, this, [this](qint64 position) { sbOffset->setText(SizeText(position)); });
        auto *side = new QVBoxLayout;
        side->addWidget(save);
        side->addStretch();
        auto *row = new QHBoxLayout;
        row->addWidget(Editor, 1);
        row->addLayout(side);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addLayout(row, 1);
        pageLayout->addWidget(sb);
        pc->addTab(page, QStringLiteral("Binary View"));
    }
    if (views.contains(bvText)) {
        mem = new QPlainTextEdit;
        mem->setReadOnly(true);
        mem->setPlainText(bytesAsText(bytes));
        pc->addTab(mem, QStringLiteral("Text View"));
        // The text page becomes the one shown at opening, even when the binary page was added
        // before it.
        pc->setCurrentWidget(mem);
    }
    // Added last to keep the tab order binary, text, image, although the image was decoded first.
    if (im != nullptr)
        pc->addTab(im, QStringLiteral("Image View"));
    // At least the form's size, and room for what its pages must show whole.
    setMinimumSize(layout->minimumSize().expandedTo(QSize(640, 372)));
    resize(minimumSize());
}

// The viewer lives only for this call. An invalid bitmap throws TDatabaseError out of it to the
// caller.
void TfViewBlob::ShowField(TDataSet &dataSet, int row, int column, const TBlobViews &views, QWidget *parent)
{
    TfViewBlob viewer(FieldBytes(dataSet.FieldValue(row, column)), views, parent);
    viewer.exec();
}

// Without a binary page there is no editor: the result is false and error is left as it was.
bool TfViewBlob::SaveToFile(const QString &path, QString &error) const
{
    return Editor != nullptr && Editor->SaveToFile(path, error);
}

void TfViewBlob::btnSaveToFileClick()
{
    TFileSaveDialog dialog(this);
    dialog.Title = QStringLiteral("Save binary data as...");
    dialog.Filter = QStringLiteral("Binary file (*.bin)|*.bin|All files (*.*)|*.*");
    dialog.DefaultExt = QStringLiteral("bin");
    // Cancelling the file dialog ends here without a message; only a failed save is reported.
    if (!dialog.Execute())
        return;
    QString error;
    if (!SaveToFile(dialog.FileName, error))
        QorMessageDlg(error, mtError, {mbOK});
}

} // namespace vexdbview
