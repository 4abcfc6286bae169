#pragma once
// TfFuseFrame: the view of one fuse set (TFuseFrame). Shows the set's rows
// with their icons, colours and tips, its program, file and action controls
// and the hex summary, and hands every user action to the set.

#include "Common/project/FuseFrame.h"
#include "mainprogram/fuses/FuseValueDialogs.h"

#include <QFrame>
#include <QIcon>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The host's open and save dialogs as the set asks for them.
class TFuseFileDialogs : public TFuseFileChooser
{
public:
    explicit TFuseFileDialogs(QWidget *parent) : m_parent(parent) {}
    QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultExt,
                             const QString &initialFolder) override;
    QString ChooseFileToOpenAt(const QString &title, const QString &filter, const QString &defaultExt,
                               const QString &initialFolder, int filterIndex) override;
    QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) override;

private:
    QWidget *m_parent;
    QString m_folder;
};

class TfFuseFrame : public QFrame
{
    Q_OBJECT

public:
    // fuses: the set this frame shows; the caller keeps it alive as long as the frame.
    TfFuseFrame(TFuseFrame &fuses, QWidget *parent = nullptr);
    ~TfFuseFrame() override;

    TFuseFrame &Fuses() const { return m_fuses; }
    void SetProgramCaption(const QString &caption);

    // The controls, as the host and tests reach them.
    QCheckBox *chProgram = nullptr;
    QCheckBox *chReadFromFile = nullptr;
    QLabel *stFuseFile = nullptr;
    QPushButton *btnBrowse = nullptr;
    QLabel *labProgOptions = nullptr;
    QComboBox *cbProgramOptions = nullptr;
    QTreeWidget *lv = nullptr;
    QLabel *labLocalFusesDesc = nullptr;
    QLabel *labLocalFuses = nullptr;
    QLabel *labTargetFusesDesc = nullptr;
    QLabel *labTargetFuses = nullptr;
    QWidget *panBottom = nullptr;
    QPushButton *btnDefault = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnEditValue = nullptr;
    QMenu *pmEdit = nullptr;
    QAction *miEnterFuseValues = nullptr;

    // The row colours: odd bytes on light grey; bit values blue when
    // unprogrammed, red when programmed.
    static QColor RowFill(const TFuseRow &row);
    static QColor ValueColour(const TFuseRow &row, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void fillList();
    void FrameResize();
    void lvSelectItem();

    TFuseFrame &m_fuses;
    QPointer<TFuseFrame> m_fusesAlive; // the state may go before its view
    TFuseFileDialogs m_dialogs;
    TFuseValueDialogs m_valueDialogs;
    bool m_selecting = false; // a selection changes the enables, not the rows
    QIcon m_il[4];        // index 1 read only, 2 dangerous, 3 one-time programmable
    QIcon m_imTick, m_imCross, m_imQuestion;
};
