#pragma once
// What the builder's own page panels share: texts they only show, and
// buttons that do nothing on a read-only project and have the window shown
// again after they ran.

#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TScriptBuilder;

// A read-only edit of that object name.
QLineEdit *ShownText(const QString &name);

struct TPanelButton {
    QPushButton *Button;
    const char *Name;
    const char *Hint;
    std::function<void()> Click;
};

// Names and hints the buttons, runs Click then changed on a click, and adds
// them to row when one is given.
void WirePanelButtons(QWidget *panel, const TScriptBuilder &state, std::initializer_list<TPanelButton> buttons,
                      const std::function<void()> &changed, QBoxLayout *row = nullptr);
