/*
 * Builds widgets that are filled from setting entries and whose user edits go back into them
 * through Act. Each factory method hands bind a closure that shows the entry, and connects the
 * widget's change signal to one that stores into the entry first and calls the handler second.
 * Refresh replays the show closures under a flag that makes Act return at once, so showing a value
 * never counts as an edit. Entries are looked up by name at each use. OverlaidBox puts a text box
 * and a spin edit made this way into one stack.
 */
#include "mainprogram/projecteditor/EditorPageBinder.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "components/widgets/HexEdit.h"

#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <cmath>
#include <stdexcept>

TEditorPageBinder::TEditorPageBinder(TZenoFrame &editor, QWidget &page) : m_editor(editor), m_page(page) {}

void TEditorPageBinder::bind(QWidget *widget, TEditorControl name, std::function<void()> show)
{
    widget->setObjectName(name);
    m_bound.append({widget, name, std::move(show)});
}

// Searches the bindings in the order they were made. TBoundPage::Row calls this, so a control has
// to be bound before its form row is added.
TEditorControl TEditorPageBinder::ControlOf(const QWidget *widget) const
{
    for (const TBound &bound : m_bound)
        if (bound.Widget == widget)
            return bound.Name;
    throw std::logic_error("widget " + widget->objectName().toStdString() + " is bound to no control");
}

// Drops the operation while a refresh runs or once the page is detached. Otherwise the nearest
// TfZenoFrame above the page runs it, and without one the editor runs it and calls back to refresh
// this page.
void TEditorPageBinder::Act(const std::function<void()> &operation)
{
    if (m_refreshing || m_detached)
        return;
    // The parents are walked on each call, because a page can be moved to another window between
    // two edits.
    for (QWidget *parent = m_page.parentWidget(); parent; parent = parent->parentWidget())
        if (auto *view = qobject_cast<TfZenoFrame *>(parent)) {
            view->RunAndRefresh(operation);
            return;
        }
    // A page lent to another window refreshes whole, its extras too, so it
    // shows at once what the operation stored.
    const QPointer<QWidget> page(&m_page);
    // The operation may destroy the page; the QPointer is then null and both branches are skipped.
    // A page that is no TBoundPage has no extras, so refreshing the binder is enough for it.
    m_editor.RunThenRefresh(operation, [this, page] {
        if (auto *bound = dynamic_cast<TBoundPage *>(page.data()))
            bound->Refresh();
        else if (page)
            Refresh();
    });
}

QDoubleSpinBox *TEditorPageBinder::Spin(TEditorControl name, int decimals, const THandler &handler)
{
    auto *spin = new QDoubleSpinBox;
    spin->setDecimals(decimals);
    // The range is set before the value because setValue clamps to the range in force. The value
    // is replaced only when it differs by half a unit of the last shown digit or more: with 2
    // decimals that is 0.005, so an entry of 3.304 leaves a shown 3.30 alone while 3.31 replaces
    // it.
    bind(spin, name, [this, spin, name] {
        const TSettingEntry &e = m_editor.S(name);
        // Setting the range again would rewrite a text being typed.
        const double minimum = e.Maximum > e.Minimum ? e.Minimum : -1e15;
        // An entry whose Maximum is not above its Minimum counts as having no range: 0 and 0 give
        // -1e15 to 1e15, while 2 and 5 are taken as they are.
        const double maximum = e.Maximum > e.Minimum ? e.Maximum : 1e15;
        if (spin->minimum() != minimum || spin->maximum() != maximum)
            spin->setRange(minimum, maximum);
        if (spin->singleStep() != e.Increment)
            spin->setSingleStep(e.Increment);
        // A value being typed is left as it is typed.
        if (std::abs(spin->value() - e.Value) >= 0.5 * std::pow(10.0, -spin->decimals()))
            spin->setValue(e.Value);
        if (!e.Hint.isEmpty())
            spin->setToolTip(e.Hint);
    });
    // With Qt's default keyboard tracking this fires while the user types, so the entry is stored
    // and the handler runs before the box is left.
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [this, name, handler](double value) {
        Act([this, name, handler, value] {
            m_editor.S(name).SetValue(value);
            handler(name);
        });
    });
    return spin;
}

namespace {

// The caption of a check box or radio button, as its entry has it now.
void showCaption(QAbstractButton *button, const TSettingEntry &entry)
{
    if (button->text() != entry.Caption)
        button->setText(entry.Caption);
}

} // namespace

QCheckBox *TEditorPageBinder::Check(TEditorControl name, const THandler &handler)
{
    auto *box = new QCheckBox(m_editor.S(name).Caption);
    bind(box, name, [this, box, name] {
        const TSettingEntry &e = m_editor.S(name);
        showCaption(box, e);
        box->setChecked(e.Checked);
    });
    // clicked comes from the user and not from setChecked, and the entry holds the new tick before
    // the handler reads it.
    QObject::connect(box, &QCheckBox::clicked, box, [this, name, handler](bool checked) {
        Act([this, name, handler, checked] {
            m_editor.S(name).Checked = checked;
            handler(name);
        });
    });
    return box;
}

QRadioButton *TEditorPageBinder::Radio(TEditorControl name, const THandler &handler)
{
    auto *radio = new QRadioButton(m_editor.S(name).Caption);
    // The entries say which one is checked; no group decides for them.
    radio->setAutoExclusive(false);
    bind(radio, name, [this, radio, name] {
        const TSettingEntry &e = m_editor.S(name);
        showCaption(radio, e);
        radio->setChecked(e.Checked);
    });
    // Without auto-exclusion a second click unticks a ticked button. The signal's state is
    // therefore ignored and true is stored, and the refresh after the operation ticks the button
    // again.
    QObject::connect(radio, &QRadioButton::clicked, radio, [this, name, handler] {
        Act([this, name, handler] {
            m_editor.S(name).Checked = true;
            handler(name);
        });
    });
    return radio;
}

QRadioButton *TEditorPageBinder::Choice(TEditorControl name, std::span<const TEditorControl> group,
                                        const THandler &handler)
{
    // A span does not own its elements, and the closure outlives this call, so the names are
    // copied.
    const QList<TEditorControl> others(group.begin(), group.end());
    // Radio has already ticked the picked entry when this runs. For a group A, B, C and a pick of
    // B, B is true, then A and C become false, then the handler sees the finished choice. Skipping
    // the picked name keeps its new tick.
    return Radio(name, [this, name, others, handler](const QString &sender) {
        for (const TEditorControl other : others)
            if (other != name)
                m_editor.S(other).Checked = false;
        handler(sender);
    });
}

QComboBox *TEditorPageBinder::Combo(TEditorControl name, const THandler &handler)
{
    auto *combo = new QComboBox;
    bind(combo, name, [this, combo, name] {
        const TSettingEntry &e = m_editor.S(name);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // An unchanged list is left standing. Refilling moves the current index, so the index is
        // set after it; -1 shows no selection.
        if (shown != e.Items) {
            combo->clear();
            combo->addItems(e.Items);
        }
        combo->setCurrentIndex(e.ItemIndex);
        if (!e.Hint.isEmpty())
            combo->setToolTip(e.Hint);
    });
    // activated also fires when the user picks the entry that is already current, so the handler
    // must cope with an unchanged index.
    QObject::connect(combo, &QComboBox::activated, combo, [this, name, handler](int index) {
        Act([this, name, handler, index] {
            m_editor.S(name).Select(index);
            handler(name);
        });
    });
    return combo;
}

QLineEdit *TEditorPageBinder::Text(TEditorControl name)
{
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    bind(edit, name, [this, edit, name] {
        const TSettingEntry &e = m_editor.S(name);
        // Setting the same text again would drop the user's selection and cursor position.
        if (edit->text() != e.Text)
            edit->setText(e.Text);
    });
    return edit;
}

THexEdit *TEditorPageBinder::Hex(TEditorControl name, const THandler &handler)
{
    auto *box = new THexEdit;
    box->SetViewAsHex(true);
    bind(box, name, [this, box, name] {
        const TSettingEntry &e = m_editor.S(name);
        // The entry has already clamped and aligned its number.
        box->SetPageAlign(0);
        box->SetMinValue(-1);
        box->SetMaxValue(-1);
        box->SetDigits(e.Digits > 0 ? e.Digits : 6);
        // The test for empty text makes a box that shows nothing yet display its number even if
        // IntValue already equals it.
        if (box->IntValue() != e.Number || box->text().isEmpty())
            box->SetIntValue(e.Number);
        if (!e.Hint.isEmpty())
            box->setToolTip(e.Hint);
    });
    // The number is stored when the box is left, not at each key, so half-typed numbers do not
    // reach the entry.
    QObject::connect(box, &THexEdit::OnExit, box, [this, box, name, handler] {
        Act([this, box, name, handler] {
            m_editor.S(name).SetNumber(box->IntValue());
            handler(name);
        });
    });
    return box;
}

void TEditorPageBinder::Follow(QWidget *widget, TEditorControl name)
{
    // With an empty closure Refresh skips the show step and applies just the shown and enabled
    // state.
    bind(widget, name, {});
}

void TEditorPageBinder::Refresh()
{
    // The flag covers what the signal blocker cannot: hiding a focused widget sends a focus event,
    // and a TFocusExit filter would pass that on to Act.
    m_refreshing = true;
    for (const TBound &bound : m_bound) {
        const QSignalBlocker blocker(bound.Widget);
        const TSettingEntry &e = m_editor.S(bound.Name);
        if (bound.Show)
            bound.Show();
        bound.Widget->setVisible(e.Shown);
        bound.Widget->setEnabled(e.Enabled);
    }
    m_refreshing = false;
}

// A read-only text box with the spin edit that opens over it on entry.
QStackedWidget *OverlaidBox(TBoundPage *page, TEditorControl text, TEditorControl spin, int decimals,
                            const TEditorPageBinder::THandler &change, const std::function<void()> &enter)
{
    TZenoFrame &editor = page->Editor;
    QLineEdit *box = page->Bind.Text(text);
    QDoubleSpinBox *overlay = page->Bind.Spin(spin, decimals, change);
    auto *stack = new QStackedWidget;
    stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(box);
    stack->addWidget(overlay);
    // The binder has just set both widgets' visibility from their own entries. This extra runs
    // after it and leaves only the stack's current one visible.
    page->Extras << [&editor, stack, spin] {
        const int current = editor.S(spin).Shown ? 1 : 0;
        stack->setCurrentIndex(current);
        for (int i = 0; i < stack->count(); ++i)
            stack->widget(i)->setVisible(i == current);
    };
    struct TEnter : QObject
    {
        TEnter(QLineEdit *box, QDoubleSpinBox *overlay, TBoundPage *page, std::function<void()> enter)
            : QObject(box), Overlay(overlay), Page(page), Enter(std::move(enter))
        {
            box->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn) {
                Page->Bind.Act(Enter);
                // Moving the focus is queued until the current focus event is done. If the
                // operation did not open the overlay, it is not visible and the focus stays where
                // it is.
                QMetaObject::invokeMethod(Overlay, [o = Overlay] { if (o->isVisible()) o->setFocus(); },
                                          Qt::QueuedConnection);
            }
            return QObject::eventFilter(watched, event);
        }
        QDoubleSpinBox *Overlay;
        TBoundPage *Page;
        std::function<void()> Enter;
    };
    new TEnter(box, overlay, page, enter);
    // Going through Act means that a focus loss caused by the binder hiding the overlay during its
    // refresh does not run spExit.
    new TFocusExit(overlay, [page, spin] { page->Bind.Act([page, spin] { page->Editor.spExit(spin); }); });
    return stack;
}
