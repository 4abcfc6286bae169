#include "mainprogram/projecteditor/EditorPageBinder.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "components/widgets/HexEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <cmath>

TEditorPageBinder::TEditorPageBinder(TZenoFrame &editor, QWidget &page) : m_editor(editor), m_page(page) {}

void TEditorPageBinder::bind(QWidget *widget, const char *name, std::function<void()> show)
{
    widget->setObjectName(QLatin1String(name));
    m_bound.append({widget, QLatin1String(name), std::move(show)});
}

void TEditorPageBinder::Act(const std::function<void()> &operation)
{
    if (m_refreshing || m_detached)
        return;
    operation();
    for (QWidget *parent = m_page.parentWidget(); parent; parent = parent->parentWidget())
        if (auto *view = qobject_cast<TfZenoFrame *>(parent)) {
            view->Refresh();
            return;
        }
    Refresh();
}

QDoubleSpinBox *TEditorPageBinder::Spin(const char *name, int decimals, const THandler &handler)
{
    auto *spin = new QDoubleSpinBox;
    spin->setDecimals(decimals);
    const QString entry = QLatin1String(name);
    bind(spin, name, [this, spin, entry] {
        const TSettingEntry &e = m_editor.S(entry);
        // Setting the range again would rewrite a text being typed.
        const double minimum = e.Maximum > e.Minimum ? e.Minimum : -1e15;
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
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [this, entry, handler](double value) {
        Act([this, entry, handler, value] {
            m_editor.S(entry).SetValue(value);
            handler(entry);
        });
    });
    return spin;
}

QCheckBox *TEditorPageBinder::Check(const char *name, const QString &caption, const THandler &handler)
{
    auto *box = new QCheckBox(caption);
    const QString entry = QLatin1String(name);
    bind(box, name, [this, box, entry] { box->setChecked(m_editor.S(entry).Checked); });
    QObject::connect(box, &QCheckBox::clicked, box, [this, entry, handler](bool checked) {
        Act([this, entry, handler, checked] {
            m_editor.S(entry).Checked = checked;
            handler(entry);
        });
    });
    return box;
}

QRadioButton *TEditorPageBinder::Radio(const char *name, const QString &caption, const THandler &handler)
{
    auto *radio = new QRadioButton(caption);
    // The entries say which one is checked; no group decides for them.
    radio->setAutoExclusive(false);
    const QString entry = QLatin1String(name);
    bind(radio, name, [this, radio, entry] { radio->setChecked(m_editor.S(entry).Checked); });
    QObject::connect(radio, &QRadioButton::clicked, radio, [this, entry, handler] {
        Act([this, entry, handler] {
            m_editor.S(entry).Checked = true;
            handler(entry);
        });
    });
    return radio;
}

QComboBox *TEditorPageBinder::Combo(const char *name, const THandler &handler)
{
    auto *combo = new QComboBox;
    const QString entry = QLatin1String(name);
    bind(combo, name, [this, combo, entry] {
        const TSettingEntry &e = m_editor.S(entry);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        if (shown != e.Items) {
            combo->clear();
            combo->addItems(e.Items);
        }
        combo->setCurrentIndex(e.ItemIndex);
        if (!e.Hint.isEmpty())
            combo->setToolTip(e.Hint);
    });
    QObject::connect(combo, &QComboBox::activated, combo, [this, entry, handler](int index) {
        Act([this, entry, handler, index] {
            m_editor.S(entry).Select(index);
            handler(entry);
        });
    });
    return combo;
}

QLineEdit *TEditorPageBinder::Text(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    const QString entry = QLatin1String(name);
    bind(edit, name, [this, edit, entry] {
        const TSettingEntry &e = m_editor.S(entry);
        if (edit->text() != e.Text)
            edit->setText(e.Text);
    });
    return edit;
}

THexEdit *TEditorPageBinder::Hex(const char *name, const THandler &handler)
{
    auto *box = new THexEdit;
    box->SetViewAsHex(true);
    const QString entry = QLatin1String(name);
    bind(box, name, [this, box, entry] {
        const TSettingEntry &e = m_editor.S(entry);
        // The entry has already clamped and aligned its number.
        box->SetPageAlign(0);
        box->SetMinValue(-1);
        box->SetMaxValue(-1);
        box->SetDigits(e.Digits > 0 ? e.Digits : 6);
        if (box->IntValue() != e.Number || box->text().isEmpty())
            box->SetIntValue(e.Number);
        if (!e.Hint.isEmpty())
            box->setToolTip(e.Hint);
    });
    QObject::connect(box, &THexEdit::OnExit, box, [this, box, entry, handler] {
        Act([this, box, entry, handler] {
            m_editor.S(entry).SetNumber(box->IntValue());
            handler(entry);
        });
    });
    return box;
}

void TEditorPageBinder::Follow(QWidget *widget, const char *name)
{
    bind(widget, name, {});
}

void TEditorPageBinder::Refresh()
{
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
QStackedWidget *OverlaidBox(TBoundPage *page, const char *text, const char *spin, int decimals,
                            const TEditorPageBinder::THandler &change, const std::function<void()> &enter)
{
    TZenoFrame &editor = page->Editor;
    QLineEdit *box = page->Bind.Text(text);
    QDoubleSpinBox *overlay = page->Bind.Spin(spin, decimals, change);
    auto *stack = new QStackedWidget;
    stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(box);
    stack->addWidget(overlay);
    const QString name = QLatin1String(spin);
    page->Extras << [&editor, stack, name] {
        const int current = editor.S(name).Shown ? 1 : 0;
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
    new TFocusExit(overlay, [page, name] { page->Bind.Act([page, name] { page->Editor.spExit(name); }); });
    return stack;
}
