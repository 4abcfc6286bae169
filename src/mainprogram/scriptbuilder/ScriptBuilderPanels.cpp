#include "mainprogram/scriptbuilder/ScriptBuilderPanels.h"

#include "Common/scriptbuilder/ScriptBuilder.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QLineEdit *ShownText(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

void WirePanelButtons(QWidget *panel, const TScriptBuilder &state, std::initializer_list<TPanelButton> buttons,
                      const std::function<void()> &changed, QBoxLayout *row)
{
    for (const TPanelButton &b : buttons) {
        b.Button->setObjectName(QLatin1String(b.Name));
        b.Button->setToolTip(QLatin1String(b.Hint));
        QObject::connect(b.Button, &QPushButton::clicked, panel, [&state, click = b.Click, changed] {
            if (state.FReadOnly)
                return;
            click();
            changed();
        });
        if (row)
            row->addWidget(b.Button);
    }
}
