// The ini class: a file read, every section and value looked up, typed reads.
#include "FuzzSupport.h"

#include "platform/VXInifiles.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.ini"));
    TVXIniFile ini(path);
    QStringList sections;
    ini.ReadSections(sections);
    // Sections and idents come from the input itself, so the lookups reach entries the parser
    // really stored.
    for (const QString &section : sections) {
        QStringList idents;
        ini.ReadSection(section, idents);
        for (const QString &ident : idents) {
            ini.ReadString(section, ident, QString());
            // Each value is read as a number whatever its text is, which sends malformed numbers
            // through the conversions; the results are dropped.
            ini.ReadInteger(section, ident, 0);
            ini.ReadFloat(section, ident, 0.0);
        }
        QStringList values;
        ini.ReadSectionValues(section, values);
    }
    QStringList lines;
    ini.GetStrings(lines);
    return 0;
}
