#pragma once
// TWelcome: the welcome dialog without its widgets. One of five first steps
// is chosen (a new development project, a new standalone project, open a
// recent file or browse, upload a collection, detect programmers); OK hands
// the choice to the main window through TWelcomeHost. The dialog TfWelcome
// shows it.

#include <QString>
#include <QStringList>

#include <functional>

// What the welcome dialog asks of the main window.
class TWelcomeHost {
public:
    virtual ~TWelcomeHost() = default;
    virtual void NewFile(int kind) = 0;
    virtual void OpenFile(const QString &path) = 0;
    // Runs the main window's action of that name (actOpen, actRunVexupload, ...).
    virtual void RunAction(const QString &name) = 0;
};

class TWelcome {
public:
    enum class Choice { Development, Standalone, Open, Upload, Detect };

    static inline const QString kMoreFiles = QStringLiteral("More files...");

    explicit TWelcome(const QStringList &recentFiles) : m_recentFiles(recentFiles) {}

    // The choices exclude each other across both groups.
    void Choose(Choice choice) { m_choice = choice; }
    Choice Chosen() const { return m_choice; }
    // row -1: none selected.
    void SelectRow(int row) { m_row = row; }
    int SelectedRow() const { return m_row; }
    // Open needs a row; the other choices are always ready.
    bool OkEnabled() const { return m_choice != Choice::Open || m_row >= 0; }

    // "More files..." and then the recent files, in list order.
    QStringList Rows() const;
    QString RowTip(int row) const;
    // Acts on the choice, once.
    void Act(TWelcomeHost &host) const;

    // path shortened to fit width as width() measures it: folders after the
    // first give way to "..." from the left, then the first too.
    static QString ShortenPath(const QString &path, int width, const std::function<int(const QString &)> &measure);

private:
    QStringList m_recentFiles;
    Choice m_choice = Choice::Development;
    int m_row = -1;
};
