#pragma once
// The widgets of an editor page bound to the editor's setting entries of the
// same names: a user's change goes into the entry and to the page's change
// handler, and Refresh shows every entry again (value, range, text, list,
// caption, shown and enabled) with the widgets' signals blocked, so that
// filling a page stores nothing.

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QCheckBox;
class QWidget;
class TZenoFrame;

class TEditorPageBinder
{
public:
    using THandler = std::function<void(const QString &name)>;

    // After every handler, afterChange shows what it changed (the editor view).
    TEditorPageBinder(TZenoFrame &editor, QWidget &page);

    // A spin edit; decimals digits after the point.
    QDoubleSpinBox *Spin(const char *name, int decimals, const THandler &handler);
    QCheckBox *Check(const char *name, const QString &caption, const THandler &handler);
    QRadioButton *Radio(const char *name, const QString &caption, const THandler &handler);
    // A drop-down list; the handler runs after the user picked an entry.
    QComboBox *Combo(const char *name, const THandler &handler);
    // A read-only text box showing the entry's text.
    QLineEdit *Text(const char *name);
    // Any widget whose shown and enabled state follows its entry.
    void Follow(QWidget *widget, const char *name);

    void Refresh();
    // Runs the operation, then refreshes the editor view around the page.
    void Act(const std::function<void()> &operation);
    bool Refreshing() const { return m_refreshing; }

private:
    struct TBound
    {
        QWidget *Widget;
        QString Name;
        std::function<void()> Show;
    };
    void bind(QWidget *widget, const char *name, std::function<void()> show);

    TZenoFrame &m_editor;
    QWidget &m_page;
    QList<TBound> m_bound;
    bool m_refreshing = false;
};
