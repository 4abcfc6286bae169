#pragma once
// The status panel of one programmer channel: a view of the channel's state
// (TKelvo) and of its sub-channel list (TMUXChannelList). It draws what they
// hold, lays its controls out for its size in a tiny, normal or large
// layout, and passes the operator's presses back to them; it keeps no state
// of its own.

#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKelvo;
class TMUXChannelList;

class TfKelvoPanel : public QFrame {
    Q_OBJECT
public:
    explicit TfKelvoPanel(TKelvo &channel, QWidget *parent = nullptr);

    TKelvo &Channel() const { return m_channel; }

    // Lays every control out for the panel's size; runs on every resize.
    void RepositonControls();
    // Widens the last text columns of both lists to their list's width.
    void AutoSize();
    // The large status and error labels leave room for the connect button.
    void UpdateLabelWidths();
    // Shows picture pair Index, with the phase the channel has in front.
    void GetImage(int Index);

    bool LargeMode() const { return m_largeMode; }
    bool TinyMode() const { return m_tinyMode; }

    QLabel *labName;
    QLabel *Image1;
    QLabel *Image2;
    QLabel *labStatus;
    QLabel *labCurrentStatus;
    QLabel *labErrorMess;
    QLabel *labBarcode;
    QLabel *labScriptTime;
    QLabel *labScript;
    QLabel *labVersion;
    QFrame *panChannels;
    QFrame *panChannelsTop;
    QLabel *labSummary;
    QTreeWidget *lvChannels;
    QLabel *labNotes;
    QLabel *labNotes2;
    QPushButton *btnConnect;
    QTreeWidget *lvInfo;
    QLabel *labLargeCurrentStatus;
    QLabel *labLargeErrorMess;
    QPushButton *btnReport;
    QLabel *labTitle;
    QFrame *panID;
    QLabel *labID;
    QLabel *labScriptTime2;
    QLabel *labDatabaseID;
    QPushButton *btnAbort;
    QMenu *pmReport;
    QAction *miGenerateReport;

signals:
    // The panel, or one of its labels and pictures, was pressed.
    void OnMouseDown(QMouseEvent *event);
    void OnDblClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void watchChannel();
    void keepDoubleClicksOff();
    void applyModeFonts();

    void showStatus();
    void showErrorMessage();
    void showPicture();
    void showButtons();
    void showNotes();
    void showName();
    void showTitle();
    void showRecord();
    void showScriptTime();
    void showVersion();
    void showBarcode();
    void showInfoRow(int row);
    void showInfoRows();
    void showChannelRows();
    void showSelection();
    void showSummary();
    void styleInfoRow(int row, QTreeWidgetItem *item);

    int channelRowHeight() const;
    // Chooses the row pressed; true when the list must not see the press.
    bool channelListPressed(const QPoint &at);
    void infoListDoubleClicked();

    TKelvo &m_channel;
    TMUXChannelList &m_list;
    bool m_largeMode = false;
    bool m_tinyMode = false;
    int m_cachedImageIndex = -1;
    int m_cachedImageSize = 0;
};
