#pragma once
// The widgets of an editor page bound to the editor's setting entries of the
// same names: a user's change goes into the entry and to the page's change
// handler, and Refresh shows every entry again (value, range, text, list,
// caption, shown and enabled) with the widgets' signals blocked, so that
// filling a page stores nothing.

#include "Common/project/ZenoFrame.h"
#include "components/widgets/MnemonicText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <span>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QCheckBox;
class THexEdit;
class QWidget;

class TEditorPageBinder
{
public:
    using THandler = std::function<void(const QString &name)>;

    // After every handler, afterChange shows what it changed (the editor view).
    TEditorPageBinder(TZenoFrame &editor, QWidget &page);

    // A spin edit; decimals digits after the point.
    QDoubleSpinBox *Spin(TEditorControl name, int decimals, const THandler &handler);
    // Check boxes and radio buttons show their entry's caption.
    QCheckBox *Check(TEditorControl name, const THandler &handler);
    QRadioButton *Radio(TEditorControl name, const THandler &handler);
    // A radio button of a choice: the user's pick unticks the others of the
    // group before the handler runs.
    QRadioButton *Choice(TEditorControl name, std::span<const TEditorControl> group, const THandler &handler);
    // A drop-down list; the handler runs after the user picked an entry.
    QComboBox *Combo(TEditorControl name, const THandler &handler);
    // A read-only text box showing the entry's text.
    QLineEdit *Text(TEditorControl name);
    // A hexadecimal number box (its range, alignment and digits from the
    // entry); the handler runs when the user leaves it.
    THexEdit *Hex(TEditorControl name, const THandler &handler);
    // Any widget whose shown and enabled state follows its entry.
    void Follow(QWidget *widget, TEditorControl name);
    // The control a widget is bound to; a widget never bound is a
    // programming error and throws.
    TEditorControl ControlOf(const QWidget *widget) const;

    void Refresh();
    // Runs the operation, then refreshes the editor view around the page.
    void Act(const std::function<void()> &operation);
    bool Refreshing() const { return m_refreshing; }
    // Handlers run no more: the page is going.
    void Detach() { m_detached = true; }

private:
    struct TBound
    {
        QWidget *Widget;
        TEditorControl Name;
        std::function<void()> Show;
    };
    void bind(QWidget *widget, TEditorControl name, std::function<void()> show);

    TZenoFrame &m_editor;
    QWidget &m_page;
    QList<TBound> m_bound;
    bool m_refreshing = false;
    bool m_detached = false;
};

// A page whose widgets are bound to the editor's entries; extra runs after
// the binder on every refresh.
class TBoundPage : public QWidget
{
public:
    explicit TBoundPage(TZenoFrame &editor) : Editor(editor), Bind(editor, *this), m_editorAlive(&editor) {}
    // Widgets that lose the focus as they go would otherwise run handlers on
    // a page that is half destroyed.
    ~TBoundPage() override
    {
        Bind.Detach();
        qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    }

    void Refresh()
    {
        Bind.Refresh();
        for (const auto &extra : Extras)
            extra();
    }

    // Lays the page out: its parts top-down, a stretch, then the button (if
    // any) at the bottom right; refreshes it once.
    void Lay(std::initializer_list<QObject *> parts, QPushButton *button)
    {
        auto *layout = new QVBoxLayout(this);
        for (QObject *part : parts) {
            if (auto *widget = qobject_cast<QWidget *>(part))
                layout->addWidget(widget);
            else if (auto *inner = qobject_cast<QLayout *>(part))
                layout->addLayout(inner);
        }
        layout->addStretch();
        if (button) {
            auto *row = new QHBoxLayout;
            row->addStretch();
            row->addWidget(button);
            layout->addLayout(row);
        }
        Refresh();
    }

    // A push button of that object name.
    QPushButton *Button(const QString &name, const QString &caption, const std::function<void()> &operation)
    {
        auto *button = new QPushButton(caption);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, operation] { Bind.Act(operation); });
        return button;
    }

    // A push button whose shown and enabled state follows its entry.
    QPushButton *Button(TEditorControl name, const QString &caption, const std::function<void()> &operation)
    {
        QPushButton *button = Button(QString(name), caption, operation);
        Bind.Follow(button, name);
        return button;
    }

    // A button of the development suite, which wires it by its name: it
    // follows its entry there and never shows where nothing answers it.
    QPushButton *SuiteButton(TEditorControl name, const QString &caption)
    {
        QPushButton *button = Button(name, caption, [] {});
        Extras << [this, button] {
            if (!Editor.FVDSMode)
                button->setVisible(false);
        };
        return button;
    }

    // A group box or label showing its entry's caption.
    QGroupBox *Group(TEditorControl name)
    {
        auto *group = new QGroupBox(Editor.S(name).Caption);
        Bind.Follow(group, name);
        Extras << [this, group, name] {
            if (group->title() != Editor.S(name).Caption)
                group->setTitle(Editor.S(name).Caption);
        };
        return group;
    }

    QLabel *Label(TEditorControl name)
    {
        auto *label = new QLabel(Editor.S(name).Caption);
        Bind.Follow(label, name);
        Extras << [this, label, name] {
            if (label->text() != Editor.S(name).Caption)
                label->setText(Editor.S(name).Caption);
        };
        return label;
    }

    // A label of an entry naming buddy, its mnemonic the buddy's shortcut.
    // The underline splits the text's shaping, so the kerning across the
    // mnemonic ("Ta") is lost and the text draws wider than the label
    // measures it: the spare room keeps it whole.
    QLabel *BuddyLabel(TEditorControl name, QWidget *buddy)
    {
        QLabel *label = Label(name);
        label->setBuddy(buddy);
        label->setMinimumWidth(label->sizeHint().width() + MnemonicSplitRoom(label->fontMetrics(), label->text()) + 2);
        return label;
    }

    // A form row whose label is enabled with its control's entry.
    void Row(QFormLayout *form, const QString &caption, QWidget *control)
    {
        auto *label = new QLabel(caption);
        label->setBuddy(control);
        form->addRow(label, control);
        const TEditorControl entry = Bind.ControlOf(control);
        Extras << [this, label, entry] {
            label->setEnabled(Editor.S(entry).Enabled);
            label->setVisible(Editor.S(entry).Shown);
        };
    }

    // The editor's state can go before its pages.
    bool EditorAlive() const { return !m_editorAlive.isNull(); }

    TZenoFrame &Editor;
    TEditorPageBinder Bind;
    QList<std::function<void()>> Extras;

private:
    QPointer<TZenoFrame> m_editorAlive;
};

// Runs handler for a widget that loses the focus.
class TFocusExit : public QObject
{
public:
    TFocusExit(QWidget *widget, std::function<void()> handler) : QObject(widget), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

class QStackedWidget;

// A read-only text box with the spin edit that opens over it on entry
// (enter shows it in the editor) and closes when it is left (spExit).
QStackedWidget *OverlaidBox(TBoundPage *page, TEditorControl text, TEditorControl spin, int decimals,
                            const TEditorPageBinder::THandler &change, const std::function<void()> &enter);
