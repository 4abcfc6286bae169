#pragma once
// The Map file page's own widgets over the builder's map file: the chosen
// map with its stamp and author, and the buttons that choose, view, merge
// and generate a map file. What they do is the builder's; the dialogs are
// shown here.

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMainWindowHost;
class TScriptBuilder;

class TScriptBuilderMapPage : public QWidget {
    Q_OBJECT
public:
    // changed runs after every button that changed the builder.
    TScriptBuilderMapPage(TScriptBuilder &state, TMainWindowHost &host, const std::function<void()> &changed);

    void Refresh();

    void sbtnMapFileClick();
    void sbtnOpenMapClick();
    void btnMergeClick();
    void btnCreateMapFileClick();

    QLineEdit *edMapFile, *edMapDate, *edMapAuthor;
    QPushButton *sbtnMapFile, *sbtnOpenMap, *btnMerge, *btnCreateMapFile;
    QLabel *labMergeMap, *labMapCurrent;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TScriptBuilder &m_state;
    TMainWindowHost &m_host;
};
