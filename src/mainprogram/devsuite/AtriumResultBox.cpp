#include "mainprogram/devsuite/AtriumResultBox.h"

#include "Common/devsuite/Atrium.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/devsuite/AtriumOperationView.h"

#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

TfAtriumDiagnosticPanel *BindResultBox(QWidget &window, TAtrium &state)
{
    auto *panel = new TfAtriumDiagnosticPanel(&window);
    panel->hide();
    state.ShowResultBox = [panel, &state](const TAtriumResultBox &box) { ShowAtriumResultBox(*panel, state, box); };
    return panel;
}

void ShowAtriumResultBox(TfAtriumDiagnosticPanel &panel, const TAtrium &state, const TAtriumResultBox &box)
{
    ShowRichText(panel.reTarget, state.TargetDetails);
    ShowRichText(panel.reDiagnostic, state.DiagnosticInformation);
    panel.pcInfo->setTabVisible(panel.pcInfo->indexOf(panel.reDiagnostic), state.DiagnosticTab);
    panel.pcInfo->setCurrentWidget(panel.reTarget);
    if (panel.height() != TfAtriumDiagnosticPanel::kClosedHeight)
        panel.btnDiagnosticClick();
    CustomMB(box.Text, box.Error ? mtError : mtInformation, &panel, true);
}

void ShowRichText(QTextEdit *edit, const TAtriumRichText &lines)
{
    edit->clear();
    QTextCharFormat plain = edit->currentCharFormat();
    plain.setFontWeight(QFont::Normal);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor(edit->document());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i].Text, lines[i].Bold ? bold : plain);
    }
    edit->moveCursor(QTextCursor::Start);
}
