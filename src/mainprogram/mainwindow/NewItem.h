#pragma once
// The New Items dialog: the kind of document File > New creates.

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

class TfNewItem : public QDialog {
    Q_OBJECT
public:
    // The document kind of each item, in list order, and of anything else.
    static constexpr int kKinds[] = {6, 0, 1, 3, 2};
    static constexpr int kNoKind = 11;

    // withScripts false offers only the first three kinds.
    explicit TfNewItem(bool withScripts, QWidget *parent = nullptr);

    // Shows the dialog modally; on OK kind is the chosen kind and the answer true.
    static bool Display(int &kind, bool withScripts, QWidget *parent = nullptr);

    // The kind of the selected item.
    int SelectedKind() const;

    QTabWidget *pcTypes;
    QListWidget *lvTypes;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void lvTypesSelectItem();
    void lvTypesDblClick(QListWidgetItem *item);
};
