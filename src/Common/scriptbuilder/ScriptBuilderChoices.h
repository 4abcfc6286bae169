#pragma once
// What the builder's pickers do with what the user picked: the base project
// (a compiled project of the collection, whose source sits beside it), the
// base collection, the main table and the database fields of the pages'
// "Select database field" buttons. The dialogs are the window's; every key
// written goes to the work copy at once.

#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

class TScriptBuilder;
class TScriptBuilderHost;

class TScriptBuilderChoices {
public:
    TScriptBuilderChoices(TScriptBuilder &builder, TScriptBuilderHost &host) : m_builder(builder), m_host(host) {}

    // The project uniqueId chosen from the collection, its compiled file in
    // folder: its source (the name up to the first "_", ".ZENO") becomes the
    // base project. False after saying so when the source is missing.
    bool ChooseBaseProject(const QString &uniqueId, const QString &folder);
    // False after "Invalid File Type" when file is no existing collection
    // (the extension compared without case).
    bool ChooseCollection(const QString &file);
    // The main table picked on the Database page, stored once the interface
    // database's check passes; false after "Invalid interface table!" with
    // the fault when it does not, and without a data module.
    bool ChooseMainTable(const QString &table);
    // The lock password file picked on the Access Locked Device page, kept
    // with its full path; false after "Invalid File Type" when it is missing.
    bool ChoosePasswordFile(const QString &file);
    // A file picked for the console program, a label template or the
    // inserted script: stored relative to the builder project's folder.
    // An inserted script outside that folder is refused, saying why.
    bool ChooseProjectFile(TBuilderControl edit, const QString &file);
    // Why the engine would refuse name as the script to insert (it reads
    // only plain file names, from the folder of the running script); empty
    // when it takes it. The pick and the compile both ask this.
    static QString InsertScriptFault(const QString &name);
    // The edits ChooseProjectFile fills: paths relative to the project's folder.
    static const QList<TBuilderControl> &ProjectFiles();
    // A project of the collection for the button's edit; Run Target's name
    // is also stored under its own key.
    bool ChooseProject(const QString &button, const QString &project);
    // The field ("table.field") for a "Select database field" button; false
    // for a button without a field.
    bool ChooseField(const QString &button, const QString &field);
    // The edit a field or project button fills; none for another button.
    static std::optional<TBuilderControl> EditOf(const QString &button);
    // Every field button, and every button that picks a project of the collection.
    static QStringList FieldButtons();
    static QStringList ProjectButtons();

private:
    bool writeKey(const QString &section, const QString &key, const QString &value);

    TScriptBuilder &m_builder;
    TScriptBuilderHost &m_host;
};
