#pragma once
// TEditForm: the text editor window's file, without a display. It opens a
// log, text report or RTF file (rich text by the ".RTF" extension, any case),
// keeps a plain file's encoding and line ends so that an unchanged text is
// written back byte for byte, writes the file whole, knows when the file
// changed on disk since it was loaded, and keeps the editor's font in the
// settings. The window TfEditForm shows it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {
class TRegIniFile;
}

class TEditForm {
public:
    enum class Encoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

    struct Font {
        QString Name;
        int Size = 0;
        int Color = 0; // 0x00BBGGRR, as the settings hold it
    };

    static inline const QString kCaptionPrefix = QStringLiteral("Text File - ");
    static inline const QString kUntitledName = QStringLiteral("Untitled.txt");

    // Reads path: Text holds the plain text with "\n" line ends, or the RTF
    // as it stands. False with the reason in error; nothing changes then.
    bool OpenFile(const QString &path, QString &error);
    // The window's caption: "Untitled" until a file is loaded.
    QString Caption() const { return m_caption; }
    // The caption names the untitled file: Save asks for a name first.
    bool NeedsName() const { return m_caption == kCaptionPrefix + kUntitledName; }
    // Save As chose path: saving goes there now; the reload test and the
    // main window still know the window by FileName.
    void Rename(const QString &path);

    // Writes plain text in the file's encoding and line ends; false with the
    // reason in error, the file as it was.
    bool WritePlainText(const QString &text, QString &error) const;
    bool WriteRtf(const QByteArray &rtf, QString &error) const;
    // The file the window was opened with is newer than when it was loaded.
    bool ChangedOnDisk() const;
    // After a successful write: the window's own save is no change on disk.
    void Written();

    static Font ReadFont(const platform::TRegIniFile &settings, const Font &current);
    static void WriteFont(platform::TRegIniFile &settings, const Font &font);

    QString FileName;     // the path the window was opened with
    QString EditFileName; // the path loaded from and saved to
    QDateTime FileTime;
    bool RichText = false;
    QString Text;
    Encoding TextEncoding = Encoding::Ansi;
    QString LineEnd = QStringLiteral("\r\n");

private:
    QString m_caption = QStringLiteral("Untitled");
};
