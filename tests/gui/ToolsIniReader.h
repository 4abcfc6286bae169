#pragma once
// Tools.ini as python's configparser reads it, for the settings dialog's
// tests: each control is to write exactly its entry.

#include "mainprogram/core/MainSuite.h"
#include "platform/RegIniFile.h"
#include "support/ExternalTools.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

// Failures show the file's sections as JSON.
inline void PrintTo(const QJsonObject &file, std::ostream *out)
{
    *out << QJsonDocument(file).toJson(QJsonDocument::Compact).toStdString();
}

namespace vextest {

// section -> entry -> text; one "unreadable" member when python3 cannot read it.
inline QJsonObject toolsIni()
{
    const auto json = python(QStringLiteral("import configparser,json,sys\n"
                                            "c=configparser.ConfigParser(delimiters=('=',),interpolation=None,strict=False)\n"
                                            "c.optionxform=str\nc.read(sys.argv[1],encoding='cp1252')\n"
                                            "print(json.dumps({s:dict(c[s]) for s in c.sections()}))\n"),
                             {platform::TRegIniFile(TVextron::kToolsKey).path()});
    return json ? QJsonDocument::fromJson(*json).object() : QJsonObject{{"unreadable", true}};
}

// file with one entry set.
inline QJsonObject withEntry(QJsonObject file, const QString &section, const QString &key, const QString &value)
{
    QJsonObject entries = file[section].toObject();
    entries[key] = value;
    file[section] = entries;
    return file;
}

} // namespace vextest
