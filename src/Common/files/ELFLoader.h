#pragma once
// TELFLoader: what the ELF preview window shows of one ELF file, without its
// widgets: the rows of its five lists, the bytes of a section, the texts of
// the preview's status bar and the export of a section as Intel HEX or binary.

#include "platform/ElfFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TELFLoader
{
public:
    // Reads fileName; false when it is no ELF file that can be loaded, the
    // rows then staying empty.
    bool PreviewFile(const QString &fileName);
    // "Error loading file " and the name, the message of a failed load.
    static QString LoadErrorText(const QString &fileName);

    // One list row a line, its columns in the order of the list.
    QList<QStringList> HeaderRows;
    QList<QStringList> SectionRows;
    QList<QStringList> SegmentRows;
    QList<QStringList> SymbolRows;
    QList<QStringList> NoteRows;

    // The section of row `row` of the section list: its size, and its bytes
    // when it has any in the file.
    quint64 SectionSize(int row) const;
    std::optional<QByteArray> SectionData(int row) const;

    static QString SectionTypes(quint32 type);
    static QString SectionFlags(quint64 flags);
    static QString SegmentTypes(quint32 type);

    // The texts of the preview's status panels.
    static QString SizeText(quint64 size);
    static QString ChecksumText(const QByteArray &bytes);
    static QString PositionText(qint64 position);

    // Writes bytes to fileName: Intel HEX from address 0 for a ".HEX" name in
    // any case, else the raw bytes. Empty on success, else the message.
    static QString ExportSection(const QByteArray &bytes, const QString &fileName);

private:
    void DisplayHeader();
    void DisplaySectionHeaders();
    void DisplaySegmentHeaders();
    void DisplaySymbolTable();
    void DisplayNoteSection();
    void AddItem(const QString &item, const QString &value);

    std::unique_ptr<platform::ElfFile> m_file;
    QList<platform::ElfFile::Section> m_sections;
};
