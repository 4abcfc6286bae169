#pragma once
// The one writer of ELF files in the suite (libelf): a 32-bit little-endian
// relocatable file of sections and notes, as the AVR toolchain lays out its
// memory spaces. The file is written beside its target and renamed over it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

class ElfWriter {
public:
    ElfWriter(quint16 type, quint16 machine) : m_type(type), m_machine(machine) {}

    // A PROGBITS section (or NOTE, see addNote) in the order added.
    void addSection(const QString &name, quint32 type, quint32 flags, quint32 address, quint32 align,
                    const QByteArray &data);
    // A NOTE section holding one note with that name and type and no descriptor.
    void addNote(const QString &section, const QString &name, quint32 type);

    // False with the reason in error; the old file then stays as it was.
    bool save(const QString &path, QString &error) const;

private:
    struct Section {
        QByteArray name;
        quint32 type;
        quint32 flags;
        quint32 address;
        quint32 align;
        QByteArray data;
    };
    quint16 m_type;
    quint16 m_machine;
    QList<Section> m_sections;
};

} // namespace platform
