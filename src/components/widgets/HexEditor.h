#pragma once
// The suite's read-only hex grid: 16 bytes a line, one byte a column, each
// line led by its offset in hexadecimal with ":" and closed by the bytes as
// Windows-1252 ("ANSI") text. The user moves a cursor over the bytes and
// selects a run of them with the mouse or the keys. Read-only by default;
// in the editable mode hex digits typed over the cursor's byte change it,
// and the bytes changed since loading are drawn highlighted. Only the
// visible lines are painted, so a large image costs one screen.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QSet>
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

    bool ReadOnlyView() const { return m_readOnly; }
    void SetReadOnlyView(bool readOnly) { m_readOnly = readOnly; }
    // The byte at position (inside the data); setting it marks it changed.
    quint8 ByteAt(qint64 position) const { return quint8(m_data.at(position)); }
    void SetByteAt(qint64 position, quint8 value);
    // Offsets changed since the last load; cleared by loading or by the owner.
    const QSet<qint64> &ChangedOffsets() const { return m_changed; }
    void ClearChangedOffsets();
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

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
    // The byte at position was changed by typing.
    void OnChange(qint64 position);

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
    // A hex digit typed over the cursor's byte: the high nibble, then the low
    // one, then on to the next byte.
    bool typeDigit(const QString &text);

    QByteArray m_data;
    qint64 m_displayOffset = 0;
    qint64 m_cursor = 0;
    qint64 m_anchor = 0;
    bool m_readOnly = true;
    bool m_modified = false;
    bool m_lowNibble = false; // the next digit typed is the cursor byte's low nibble
    QSet<qint64> m_changed;
};
