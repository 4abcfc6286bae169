#pragma once
// The suite's read-only hex grid: 16 bytes a line, one byte a column, each
// line led by its offset in hexadecimal with ":" and closed by the bytes as
// Windows-1252 ("ANSI") text. The user moves a cursor over the bytes and
// selects a run of them with the mouse or the keys; the bytes never change.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

class THexEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int BytesPerLine = 16;

    explicit THexEditor(QWidget *parent = nullptr);

    // Shows bytes, the cursor on the first byte.
    void LoadFromBuffer(const QByteArray &bytes);
    // Shows what is left to read from stream; false with the reason in error
    // when it cannot be read, the grid then keeping what it showed.
    bool LoadFromStream(QIODevice &stream, QString &error);
    // Writes the bytes shown to path as a whole file; false with the reason
    // in error when it could not be written.
    bool SaveToFile(const QString &path, QString &error) const;

    const QByteArray &Data() const { return m_data; }
    qint64 DataSize() const { return m_data.size(); }

    // Added to the offsets shown (an area's start address); positions stay
    // counted from the first byte.
    qint64 DisplayOffsetValue() const { return m_displayOffset; }
    void SetDisplayOffsetValue(qint64 offset);

    // The byte under the cursor, 0 with no data.
    qint64 GetPosAtCursor() const { return m_cursor; }
    // The selected run: the cursor's byte and, when extended, the bytes
    // back to where the extension started; no bytes with no data.
    qint64 GetSelStart() const;
    qint64 GetSelCount() const;
    // Puts the cursor on position (kept inside the data), selects that one
    // byte and scrolls it into view.
    void SetSelStart(qint64 position);

    // Line `line` as it is shown: offset, the hex bytes, the ANSI text.
    QString LineText(qint64 line) const;
    qint64 LineCount() const;

    QSize sizeHint() const override;

signals:
    // The cursor moved to position, by the user or by SetSelStart.
    void OnSelectCell(qint64 position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Column layout in characters of the fixed-pitch font.
    int offsetDigits() const;
    int hexColumn(int byteInLine) const;
    int ansiColumn(int byteInLine) const;
    int lineLength() const;
    int charWidth() const;
    int lineHeight() const;
    int visibleLines() const;

    // The byte at a point of the viewport, or -1 when none is there.
    qint64 positionAt(const QPoint &point) const;
    void moveCursor(qint64 position, bool extend);
    void scrollToCursor();
    void updateScrollBars();

    QByteArray m_data;
    qint64 m_displayOffset = 0;
    qint64 m_cursor = 0;
    qint64 m_anchor = 0;
};
