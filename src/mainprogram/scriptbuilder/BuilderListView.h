#pragma once
// TfBuilderList: the view of one of the builder's item lists (TBuilderList):
// its box, the report list of items with Add, Remove and Edit, Copy and
// Paste on its popup menu, and the list's last refusal under it.

#include "Common/scriptbuilder/ScriptBuilderLists.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

// The component names and texts of one list's controls.
struct TBuilderListControls {
    const char *Panel;
    const char *Box;
    const char *BoxCaption;
    const char *List;
    const char *Add, *Remove, *Edit;
    const char *Copy, *Paste, *Menu;
    QStringList Columns;
};

class TfBuilderList : public QWidget
{
    Q_OBJECT

public:
    // boxClick stores a click of the list's box.
    TfBuilderList(TBuilderList &list, const TBuilderListControls &controls, std::function<void(bool)> boxClick,
                  QWidget *parent = nullptr);

    // Shows the list's items, its box and its refusal, and applies its enable rules.
    void Refresh();

    QCheckBox *chBox;
    QTreeWidget *lv;
    QPushButton *btnAdd, *btnRemove, *btnEdit;
    QAction *actCopy, *actPaste;
    QMenu *pm;
    QLabel *labError;

private:
    void buttonClick(TBuilderList::TButton button);
    void selectItem();
    void paste();

    TBuilderList &m_list;
    std::function<void(bool)> m_boxClick;
    bool m_filling = false;
};
