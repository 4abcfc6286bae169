#pragma once
// The builder's lists on their pages: the data-map frames of the task pages
// and of the two map pages, the execution conditions of the selected task
// under the task list, and the two database check lists. Each is a view over
// the list the builder holds; the lists' editors open the condition and
// check dialogs. The views go before the builder's lists do.

#include "Common/datamap/DataFrame.h"
#include "Common/scriptbuilder/ScriptBuilderLists.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/scriptbuilder/BuilderListView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QBoxLayout;
class QListWidget;
class QWidget;
class Tdm;
class TScriptBuilder;

// A database field picked over the data module's connection at the time of asking.
class TBuilderFieldChooser : public TFieldChooser {
public:
    std::function<Tdm *()> DataModule;
    QWidget *Owner = nullptr;

    bool ChooseField(const QString &caption, QString &location) override;
};

// Opens a condition or check dialog (their Display) on a list's item.
class TDialogItemEditor : public TListItemEditor {
public:
    using TDisplay = bool (*)(const QString &caption, const QString &number, QStringList &subItems,
                              TFieldChooser *chooser, QWidget *owner);
    TDialogItemEditor(TDisplay display, TFieldChooser &fields, QWidget *owner)
        : m_display(display), m_fields(fields), m_owner(owner)
    {
    }
    bool EditItem(const QString &caption, const QString &number, QStringList &subItems) override;

private:
    TDisplay m_display;
    TFieldChooser &m_fields;
    QWidget *m_owner;
};

class TScriptBuilderListPages {
public:
    TScriptBuilderListPages(TScriptBuilder &state, std::function<Tdm *()> dataModule, QWidget *owner);
    ~TScriptBuilderListPages();

    // Adds the lists the page holds to its layout.
    void Make(TBuilderControl page, QBoxLayout *layout);
    // The conditions of the task selected in tasks, under it.
    void MakeConditions(QListWidget *tasks, QBoxLayout *layout);
    // Shows the lists again (after a change of the builder).
    void Refresh();

    TfDataFrame *Frame(const QString &name) const;
    TfBuilderList *Conditions() const { return m_conditions; }
    TfBuilderList *CheckDB() const { return m_checkDB; }
    TfBuilderList *FinalCheckDB() const { return m_finalCheckDB; }

private:
    void add(QBoxLayout *layout, QWidget *view);
    QString enabledCaption(const TDataFrame &frame) const;

    TScriptBuilder &m_state;
    TBuilderFieldChooser m_fields;
    TDialogItemEditor m_conditionEditor;
    TDialogItemEditor m_checkEditor;
    QPointer<QListWidget> m_tasks;
    QString m_conditionTask;
    QList<QPointer<TfDataFrame>> m_frames;
    QPointer<TfBuilderList> m_conditions, m_checkDB, m_finalCheckDB;
    QList<QPointer<QWidget>> m_views;
};
