// Vexdbview's windows offscreen on a copy of the shipped database, driven
// as a user drives them; pictures of the forms under snapshots/.
#include "Common/database/AdoConEd.h"
#include "Common/database/ConnectionItems.h"
#include "dbexplorer/core/Login.h"
#include "dbexplorer/core/QueryDataSet.h"
#include "components/widgets/StatusPanels.h"
#include "dbexplorer/core/TableModel.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/core/VexdbviewShared.h"
#include "Common/forms/DataLinkProperties.h"
#include "Common/forms/FileDialog.h"
#include "dbexplorer/forms/Vexdbview.h"
#include "dbexplorer/forms/VexdbviewLogin.h"
#include "dbexplorer/forms/VexdbviewProcExec.h"
#include "dbexplorer/forms/VexdbviewQuery.h"
#include "dbexplorer/forms/VexdbviewTables.h"
#include "dbexplorer/forms/VexdbviewViewBlob.h"
#include "components/widgets/HexEditor.h"
#include "dbexplorer/EngineTool.h"
#include "support/ExternalTools.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include "platform/Notifier.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListWidget>
#include <QProcess>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <memory>

using namespace vexdbview;

namespace {

// Drives the Vexdbview main window and its child windows against a copy of the database in SQLite
// or, where a test server is at hand, PostgreSQL, and checks the result with separate connections
// or the sqlite3 tool. start() opens the window and answers its login dialog; node() and open()
// then reach a schema node or table window through the tree. Modal dialogs block the call that
// opens them, so their handlers are set first with vextest::whenModalOpens. Messages are collected
// by the fixture's notifier. Further tests run the login, procedure and file dialogs without the
// main window.
class VexdbviewTest : public ::testing::Test {
protected:
    // Starts the program's main window with connectionString on its command
    // line and answers the first connection dialog with OK.
    void start(const QString &connectionString)
    {
        window = std::make_unique<TfVexdbview>(QStringList{QStringLiteral("Vexdbview"), connectionString});
        // The handler below writes to this local. The reference stays valid because start() does
        // not leave before the handler has run or the wait has given up.
        bool answered = false;
        vextest::whenModalOpens([&answered](QWidget *dialog) {
            auto *login = qobject_cast<TfLogin *>(dialog);
            ASSERT_NE(login, nullptr);
            login->btnOK->click();
            answered = true;
        });
        // The dialog opens at the first show, with no activation needed.
        window->show();
        // Both conditions are needed: answered is set right after the click, while the dialog may
        // still be on its way out. Only when no modal widget is left has control returned to the
        // main window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
        vextest::showActive(window.get());
        QCoreApplication::processEvents();
    }

    // Follows a path such as "User Tables/Version/Columns" down from the first root, one tree
    // level per part. A part that is not there gives null. The parts are cut at each slash, so a
    // name that contains one cannot be reached. The tree must have its root already, so call it
    // after a connect.
    QTreeWidgetItem *node(const QString &path)
    {
        QTreeWidgetItem *at = window->tvDetails->topLevelItem(0);
        for (const QString &part : path.split(u'/')) {
            QTreeWidgetItem *next = nullptr;
            // Expanded before its children are searched, so that a branch which fills itself on
            // expansion has them by then.
            at->setExpanded(true);
            for (int i = 0; i < at->childCount() && next == nullptr; ++i) {
                if (at->child(i)->text(0) == part)
                    next = at->child(i);
            }
            if (next == nullptr)
                return nullptr;
            at = next;
        }
        at->setExpanded(true);
        return at;
    }

    // Selects the node and triggers Open as a user would, then takes the active subwindow as the
    // result. Null means that the node does not exist or that the window now active is not a table
    // window.
    TfMDITable *open(const QString &tablePath)
    {
        QTreeWidgetItem *table = node(tablePath);
        if (table == nullptr)
            return nullptr;
        window->tvDetails->setCurrentItem(table);
        EXPECT_TRUE(window->actOpen->isEnabled());
        window->actOpen->trigger();
        QMdiSubWindow *child = window->mdi->activeSubWindow();
        return child == nullptr ? nullptr : qobject_cast<TfMDITable *>(child->widget());
    }

    // The query window the connect opened.
    TfMDIQuery *queryWindow() const
    {
        // The first query window in the area's list is returned, whichever window is active at the
        // time.
        for (QMdiSubWindow *child : window->mdi->subWindowList()) {
            if (auto *query = qobject_cast<TfMDIQuery *>(child->widget()))
                return query;
        }
        return nullptr;
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto &message : notifier.messages())
            texts.append(message.text);
        return texts;
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier installed{notifier};
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    Tdm module;
    // Declared last and so destroyed first: closing the window may still use the data module, the
    // database and the notifier, which are all alive until then. Tests that look at stored
    // settings or files reset it by hand to make that moment come earlier.
    std::unique_ptr<TfVexdbview> window;
};

void expandEverything(QTreeWidgetItem *item)
{
    item->setExpanded(true);
    // childCount() is read again on each pass, so children that the expansion has just added are
    // visited too.
    for (int i = 0; i < item->childCount(); ++i)
        expandEverything(item->child(i));
}

TEST_F(VexdbviewTest, ConnectsShowsTheSchemaAndOpensATable)
{
    // A full dump before connecting; the same dump at the end shows that browsing, opening and
    // refreshing wrote nothing.
    const QByteArray before = vextest::engineDump(database);
    start(database.connectionString());
    ASSERT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(window->actDisconnect->isEnabled());
    EXPECT_TRUE(window->actNewQuery->isEnabled());
    ASSERT_NE(queryWindow(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), queryWindow()->memSQL) << "the query window opens for typing";

    QTreeWidgetItem *root = window->tvDetails->topLevelItem(0);
    EXPECT_EQ(root->text(0), window->fLogin->DataSource());
    ASSERT_EQ(root->childCount(), 4);
    EXPECT_EQ(root->child(3)->text(0), QStringLiteral("Stored Procedures"));
    expandEverything(root);
    EXPECT_EQ(root->child(3)->childCount(), 0);
    QTreeWidgetItem *columns = node(QStringLiteral("User Tables/Version/Columns"));
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->child(0)->text(0), QStringLiteral("VersionID (int , Not Null)"));
    // The expected count comes from the sqlite3 tool, which prints index names in columns.
    // Splitting at any run of white space and dropping empty parts counts the names whatever their
    // layout.
    const QString indexes = QString::fromUtf8(
        vextest::engineTool(database, {QStringLiteral(".indexes ProgStatus")}).value_or(QByteArray()));
    EXPECT_EQ(node(QStringLiteral("User Tables/ProgStatus/Indexes"))->childCount(),
              indexes.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
    // A group node is no table, so Open must be off for it.
    window->tvDetails->setCurrentItem(node(QStringLiteral("User Tables/ProgStatus/Indexes")));
    EXPECT_FALSE(window->actOpen->isEnabled());

    TfMDITable *table = open(QStringLiteral("User Tables/Version"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Open Table - Version"));
    const QRect work = window->mdi->viewport()->rect();
    EXPECT_TRUE(work.contains(table->parentWidget()->geometry())) << "inside the work area";
    // The rows come from the engine's own tool, one text per row with the values parted by a bar.
    // The grid's first three cells are joined the same way below for the comparison.
    const QStringList rows = vextest::engineCsv(database, QStringLiteral("SELECT * FROM Version"));
    EXPECT_EQ(table->sbPosition->text(), QStringLiteral("Record 1 of %1").arg(rows.size()));
    EXPECT_EQ(table->sbSource->text(), window->fLogin->edSource->text());
    const QAbstractItemModel *grid = table->grid->model();
    EXPECT_EQ(grid->index(0, 0).data().toString() + u'|' + grid->index(0, 1).data().toString() + u'|'
                  + grid->index(0, 2).data().toString(),
              rows.first());
    EXPECT_TRUE(window->actRunQuery->isEnabled());
    EXPECT_EQ(window->actRunQuery->text(), QStringLiteral("Refresh"));
    table->parentWidget()->resize(700, 260);
    window->resize(1100, 600);
    vextest::saveSnapshot(window.get(), QStringLiteral("Vexdbview_Table"));

    window->actRunQuery->trigger();
    table->parentWidget()->close();
    QCoreApplication::processEvents();
    // The query window from the connect is still there but holds no text, so nothing is left to
    // run once the table window is gone.
    EXPECT_FALSE(window->actRunQuery->isEnabled());
    // Another table is opened on purpose, so that the disconnect has a child window to close.
    ASSERT_NE(open(QStringLiteral("User Tables/ProgStatus")), nullptr);
    window->actDisconnectExecute();
    EXPECT_TRUE(window->mdi->subWindowList().isEmpty());
    EXPECT_FALSE(window->IsConnected);
    EXPECT_EQ(window->tvDetails->topLevelItemCount(), 0);
    EXPECT_EQ(vextest::engineDump(database), before);
}

TEST_F(VexdbviewTest, AutoRefreshWaitsForAnOpenEditAndFollowsTheRecord)
{
    start(database.connectionString());
    TfMDITable *table = open(QStringLiteral("User Tables/Version"));
    ASSERT_NE(table, nullptr);
    // The table holds the records 12, 13 and 14, so row 1 is VersionID 13. The queries below use
    // that number.
    table->grid->setCurrentIndex(table->DataSet->index(1, 1));
    table->grid->edit(table->grid->currentIndex());
    ASSERT_TRUE(table->grid->IsEditing());
    auto *editor = table->grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("edited in the grid"));

    // A refresh resets the model, so the count of resets tells whether one took place: none while
    // the cell editor is open, one after the edit is done.
    QSignalSpy resets(table->DataSet, &QAbstractItemModel::modelReset);
    window->chRefresh->setChecked(true);
    EXPECT_TRUE(window->timerRefresh.isActive());
    // The timer's handler is called directly, so the test does not wait for the interval.
    window->timerRefreshTimer();
    EXPECT_EQ(resets.size(), 0);
    EXPECT_TRUE(table->grid->IsEditing());
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid's delegate posts the edit from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([table] { return !table->grid->IsEditing(); }));
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT Description FROM Version WHERE VersionID = 13")),
              QStringList{QStringLiteral("edited in the grid")});

    // Another station deletes the record before the grid's: the grid stays on its record.
    TADOConnection other;
    other.SetConnectionString(database.connectionString());
    other.Execute(QStringLiteral("DELETE FROM Version WHERE VersionID = 12"));
    window->timerRefreshTimer();
    EXPECT_EQ(resets.size(), 1);
    // The record number falls from 1 to 0 because record 12 is gone from in front of it, while the
    // current cell still shows the edited text. Keeping the row number instead would have moved
    // the grid on to record 14.
    EXPECT_EQ(table->CurrentRecord(), 0);
    EXPECT_EQ(table->grid->currentIndex().data().toString(), QStringLiteral("edited in the grid"));
    EXPECT_EQ(table->sbPosition->text(), QStringLiteral("Record 1 of 2"));
    window->chRefresh->setChecked(false);
    EXPECT_FALSE(window->timerRefresh.isActive());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(VexdbviewTest, AutoRefreshGoesOnPastAWindowThatFails)
{
    TADOConnection other;
    other.SetConnectionString(database.connectionString());
    other.Execute(QStringLiteral("CREATE TABLE Scratch (Id INTEGER PRIMARY KEY)"));
    start(database.connectionString());
    TfMDITable *scratch = open(QStringLiteral("User Tables/Scratch"));
    TfMDITable *version = open(QStringLiteral("User Tables/Version"));
    ASSERT_NE(scratch, nullptr);
    ASSERT_NE(version, nullptr);
    // Scratch is gone, so its refresh must fail. The row deleted from Version next to it makes a
    // successful refresh visible there: the count falls from 3 to 2.
    other.Execute(QStringLiteral("DROP TABLE Scratch"));
    other.Execute(QStringLiteral("DELETE FROM Version WHERE VersionID = 14"));
    window->timerRefreshTimer();
    EXPECT_EQ(version->sbPosition->text(), QStringLiteral("Record 1 of 2"));
    // A failure during the automatic refresh is kept silent; a message at each tick would get in
    // the way of work in the other windows.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    // Run Query tells what failed.
    window->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(scratch->parentWidget()));
    window->actRunQuery->trigger();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("Scratch"))) << messages().first().toStdString();
}

TEST_F(VexdbviewTest, BinaryViewsShowOnlyOnBinaryColumnsAndViewsAreReadOnly)
{
    TADOConnection setup;
    setup.SetConnectionString(database.connectionString());
    setup.Execute(QStringLiteral("CREATE TABLE Pictures (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Data BLOB)"));
    setup.Execute(QStringLiteral("INSERT INTO Pictures (Name, Data) VALUES ('one', x'0102')"));
    setup.Execute(QStringLiteral("CREATE VIEW PictureNames AS SELECT Name FROM Pictures"));
    setup.Close();
    start(database.connectionString());
    TfMDITable *table = open(QStringLiteral("User Tables/Pictures"));
    ASSERT_NE(table, nullptr);
    // Asks for the pop-up through the grid's signal at the middle of the cell, as a right click
    // there would, and reads the visibility of the Binary submenu. That is read before the menu is
    // hidden again, so one call leaves nothing open for the next.
    const auto popUpOn = [table](int column) {
        const QRect cell = table->grid->visualRect(table->DataSet->index(0, column));
        emit table->grid->customContextMenuRequested(cell.center());
        const bool shown = table->pmBinary->menuAction()->isVisible();
        table->pm->hide();
        return shown;
    };
    EXPECT_FALSE(popUpOn(1));
    EXPECT_TRUE(popUpOn(2));
    EXPECT_EQ(table->DataSet->index(0, 2).data().toString(), QStringLiteral("(BLOB)"));

    TfMDITable *view = open(QStringLiteral("Views/PictureNames"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->sbReadOnly->isVisible() || !view->sbReadOnly->text().isEmpty());
    EXPECT_EQ(view->sbReadOnly->text(), QStringLiteral("View 'PictureNames' is read-only: it has no key."));
    // Trying to add a record must repeat the status text as a message, and do nothing else that
    // needs telling.
    view->actAdd->trigger();
    EXPECT_EQ(messages(), QStringList{view->sbReadOnly->text()});
}

TEST_F(VexdbviewTest, ConnectionFailuresAreToldAndTheProgramGoesOn)
{
    struct Case {
        QString connectionString;
        QString message;
    };
    QList<Case> cases{
        {QStringLiteral("Provider=Nonesuch;Data Source=x;"), QStringLiteral("Provider 'Nonesuch' is not supported on this platform.")},
        {QStringLiteral("Provider=SQLite;Data Source=/no/such/file.db;"), QStringLiteral("Could not find file '/no/such/file.db'.")},
        {QStringLiteral("FILE NAME=/no/such/link.udl"), QStringLiteral("Data link file '/no/such/link.udl' not found.")},
    };
    // The two server cases are added only when a test server is configured; the first three need
    // none.
    const QString server = vextest::testServerConnectionString();
    if (!server.isEmpty()) {
        // The existing password items are taken out first, so the string holds a single password
        // and there is no question which of two applies.
        QString wrongPassword = RemovePasswordItems(server) + QStringLiteral("Password=wrong;");
        cases.append({wrongPassword, QStringLiteral("password authentication failed")});
        QString wrongPort = server;
        // Port 1 normally has no server behind it, so the connection is refused at once instead of
        // running into a timeout.
        wrongPort.replace(QRegularExpression(QStringLiteral("Port=\\d+")), QStringLiteral("Port=1"));
        cases.append({wrongPort, QStringLiteral("Connection refused")});
    }
    for (const Case &c : cases) {
        notifier.clear();
        // start() clicks OK in the login dialog also for these strings, so each failure arises
        // from the connection attempt itself and the main window must stay usable after it.
        start(c.connectionString);
        EXPECT_FALSE(window->IsConnected) << c.connectionString.toStdString();
        ASSERT_EQ(notifier.messages().size(), 1) << c.connectionString.toStdString();
        EXPECT_TRUE(notifier.messages().first().text.contains(c.message))
            << notifier.messages().first().text.toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->actConnect->isEnabled());
        // Without this the next start() would build its new window while the old one still exists,
        // since an assignment to the pointer first creates and then destroys.
        window.reset();
    }
}

// File > Exit, as a user leaves the program.
void exitProgram(TfVexdbview &window)
{
    // The action is found by its menu text, the accelerator mark included. With no such action the
    // test is marked as failed but runs on.
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("E&xit")) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no Exit";
}

// A SQLite file as the sqlite3 tool makes it: rollback journal, tables
// whose names hold ";".
QString makePlainFile(const QTemporaryDir &folder)
{
    const QString file = folder.filePath(QStringLiteral("plain.db"));
    // The third name holds a quote, semicolons, a DROP TABLE and a comment mark. Put into a
    // statement without quoting it would drop t or break the statement. Each table has its own
    // value, so opening the wrong one is noticed.
    EXPECT_TRUE(vextest::runTool(QStringLiteral("sqlite3"),
                                 {file, QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1), ('two');"
                                                       "CREATE TABLE \"semi;colon\"(a); INSERT INTO \"semi;colon\" VALUES (3);"
                                                       "CREATE TABLE \"it's; DROP TABLE t; --\"(b); "
                                                       "INSERT INTO \"it's; DROP TABLE t; --\" VALUES (4);")}));
    return file;
}

TEST_F(VexdbviewTest, NamesWithSemicolonsAreListedAndOpenedWhole)
{
    if (!vextest::hasTool(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "sqlite3 is not installed";
    QTemporaryDir folder;
    start(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(makePlainFile(folder)));
    ASSERT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
    for (const auto &[name, value] : {std::pair{QStringLiteral("semi;colon"), 3},
                                      std::pair{QStringLiteral("it's; DROP TABLE t; --"), 4}}) {
        SCOPED_TRACE(name.toStdString());
        TfMDITable *table = open(QStringLiteral("User Tables/") + name);
        ASSERT_NE(table, nullptr) << messages().join(u'\n').toStdString();
        EXPECT_EQ(table->windowTitle(), QStringLiteral("Open Table - ") + name);
        EXPECT_EQ(table->grid->model()->index(0, 0).data().toInt(), value);
    }
    // Table t is opened last: it must still be there after the name that spells out its removal
    // has been listed and opened.
    EXPECT_NE(open(QStringLiteral("User Tables/t")), nullptr);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The texts a widget paints, as its painter hands them over.
class TPaintedTexts final : public QPaintDevice {
public:
    explicit TPaintedTexts(QSize size) : m_size(size) {}
    // The function is const but has to hand out a writable engine, which is why m_engine is
    // mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QStringList &texts() const { return m_engine.texts; }

protected:
    // A painter asks its device for these before it draws. The size is that of the widget, and
    // fixed values of 96 dots per inch, depth 32 and pixel ratio 1 keep the result free of the
    // real screen.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    // Keeps the texts and drops the rest of the drawing. begin() must return true, or the painter
    // would not become active and no text would arrive.
    struct Engine final : QPaintEngine {
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts.append(item.text()); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

TEST_F(VexdbviewTest, ACellShowsAsMuchOfItsTextAsFits)
{
    if (!vextest::hasTool(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "sqlite3 is not installed";
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("notes.db"));
    const QString word = QString(60, u'w');
    // The two values differ in where a line could break: the first has blanks near its start, the
    // second is one long number. Neither fits into the column width set below, which has room for
    // thirty letters w.
    const QString digits = QStringLiteral("0.") + QString(60, u'7');
    ASSERT_TRUE(vextest::runTool(QStringLiteral("sqlite3"),
                                 {file, QStringLiteral("CREATE TABLE notes(a TEXT); INSERT INTO notes VALUES ('row 1 %1'), "
                                                       "('%2');").arg(word, digits)}));
    start(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
    TfMDITable *table = open(QStringLiteral("User Tables/notes"));
    ASSERT_NE(table, nullptr) << messages().join(u'\n').toStdString();
    table->parentWidget()->resize(700, 300);
    table->grid->setColumnWidth(0, table->grid->fontMetrics().horizontalAdvance(QString(30, u'w')));
    QWidget *cells = table->grid->viewport();
    TPaintedTexts painted(cells->size());
    // Renders into the recording device, so the check sees the shortened strings that the grid
    // really draws, not the values of the model.
    cells->render(&painted);
    for (const QString &whole : {QStringLiteral("row 1 ") + word, digits}) {
        SCOPED_TRACE(whole.toStdString());
        // The shown text is shortened, so it is matched by its first four characters: "row " for
        // the first value and "0.77" for the second.
        const auto shown = std::find_if(painted.texts().cbegin(), painted.texts().cend(),
                                        [&](const QString &text) { return whole.startsWith(text.left(4)); });
        ASSERT_NE(shown, painted.texts().cend()) << painted.texts().join(u'|').toStdString();
        // Twenty-odd of the thirty characters' room, not the first word alone.
        EXPECT_GE(shown->size(), 20) << shown->toStdString();
        // The last character is taken off because it may be the ellipsis; the rest must be an
        // unbroken beginning of the value.
        EXPECT_TRUE(whole.startsWith(shown->chopped(1))) << shown->toStdString();
    }
}

TEST_F(VexdbviewTest, AFileBrowsedAndQueriedIsLeftAsItWas)
{
    if (!vextest::hasTool(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "sqlite3 is not installed";
    QTemporaryDir folder;
    const QString file = makePlainFile(folder);
    const QByteArray before = vextest::readAll(file);
    // Bytes 18 and 19 of a SQLite file are its write and read versions: 1 means rollback journal,
    // 2 means write-ahead log. A program that switched the journal mode would change them, and the
    // comparison at the end would fail.
    ASSERT_EQ(before.mid(18, 2), QByteArray("\x01\x01", 2)) << "a rollback-journal file";
    start(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
    ASSERT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
    TfMDITable *table = open(QStringLiteral("User Tables/t"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->grid->model()->index(1, 0).data().toString(), QStringLiteral("two"));
    // The table window opened last is the active one, so the query window is made active first;
    // Run Query works on the active window.
    window->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(queryWindow()->parentWidget()));
    queryWindow()->memSQL->setPlainText(QStringLiteral("SELECT count(*) FROM t"));
    window->actRunQuery->trigger();
    exitProgram(*window);
    // The window and its connection must be gone before the file is compared, since closing is
    // itself a moment at which a database file can be written.
    window.reset();
    EXPECT_EQ(vextest::readAll(file), before);
    // No journal or write-ahead file may be left beside the database.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain.db")});

    const QString empty = folder.filePath(QStringLiteral("empty.db"));
    // SQLite by itself takes a file of zero bytes for a new database. The program must refuse it
    // with a message instead, and the size must still be 0 afterwards.
    vextest::writeFile(empty, "");
    notifier.clear();
    start(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(empty));
    EXPECT_FALSE(window->IsConnected);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains(QStringLiteral("is empty"))) << notifier.messages().first().text.toStdString();
    window.reset();
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(VexdbviewTest, ExitKeepsSettingsWithoutThePassword)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vexdbview"));
    // Old entries would change the count and the first query checked below.
    settings.EraseSection(QStringLiteral("Query"));
    // The password holds a semicolon inside quotes. Cutting the string at each semicolon would
    // remove its first half and keep the rest, and the search for that rest in the stored file
    // would find it.
    start(database.connectionString() + QStringLiteral("User ID=op;Password=\"top;secret\";"));
    ASSERT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
    for (int i = 0; i < 12; ++i)
        window->AddToHistory(QStringLiteral("SELECT %1").arg(i));
    window->split->setSizes({180, 700});
    // Destroying the window writes the settings; the file is read only after that.
    window.reset();

    const QByteArray stored = vextest::readAll(settings.path());
    EXPECT_FALSE(stored.contains("secret")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("User ID=op;")) << stored.toStdString();
    // All 12 queries are stored, but a new window takes just ten of them: "SELECT 0" and "SELECT
    // 1" fall away and "SELECT 2" becomes the first.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Query"), QStringLiteral("MRU Count"), 0), 12);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Startup"), QStringLiteral("Splitter"), 0), 180);

    // Started alone, it takes the stored string and the ten newest queries.
    window = std::make_unique<TfVexdbview>(QStringList{QStringLiteral("Vexdbview")});
    EXPECT_EQ(window->fLogin->edSource->text(), ExtractProperty(database.connectionString(), QStringLiteral("DATA SOURCE=")));
    EXPECT_TRUE(window->fLogin->edPassword->text().isEmpty());
    ASSERT_EQ(window->QueryHistory().size(), 10);
    EXPECT_EQ(window->QueryHistory().first(), QStringLiteral("SELECT 2"));
    // This window was never shown, so no first activation has cleared the flag; it is cleared by
    // hand before the window goes.
    window->FirstActivate = false;
    window.reset();
}

// A role, a database and a socket folder whose names hold every delimiter,
// quote and keyword of a connection string, typed into the Login dialog's
// boxes: the server's log names the user and database that logged in, and
// the string kept on exit gives them back as typed, without the password.
TEST_F(VexdbviewTest, WhatTheBoxesHoldReachesTheServerAndIsKeptAsTyped)
{
    const QString server = vextest::testServerConnectionString();
    const QString log = qEnvironmentVariable("VEXTRON_TEST_PG_LOG");
    const QString socket = qEnvironmentVariable("VEXTRON_TEST_PG_SOCKET");
    if (server.isEmpty() || log.isEmpty() || socket.isEmpty())
        GTEST_SKIP() << "VEXTRON_TEST_PG_LOG is not set: run under scripts/with-test-postgres";
    TADOConnection admin;
    admin.SetConnectionString(server);
    // Short: a socket's path has room for about a hundred characters.
    QTemporaryDir links(QStringLiteral("/tmp/vx-XXXXXX"));
    // Each text tries another way to mislead a parser: separators and both kinds of quote, a value
    // fully in quotes, blanks at both ends, doubled quotes, and a keyword after a blank. Each one
    // serves in turn as role, database and folder name.
    const QStringList texts{
        QStringLiteral("a;b=c \"d\" 'e' Port=1;Password=x"),
        QStringLiteral("\"Port=1;Data Source=nowhere\""),
        QStringLiteral(" 'User ID=vextron;Initial Catalog=postgres' "),
        QStringLiteral("Provider=SQLite;x\"\"y''z"),
        QStringLiteral("abc Port=1"),
    };
    platform::TRegIniFile settings(QStringLiteral("Software\\Vexdbview"));
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // The password differs from the user name, so boxes that got mixed up would not log in.
        const QString password = text + QStringLiteral(" Port=1");
        // The role is an identifier and goes through Quoted(), while the password is an SQL
        // literal, in which a single quote has to be doubled.
        admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                          .arg(admin.Quoted(text), QString(password).replace(u'\'', QStringLiteral("''"))));
        admin.Execute(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(admin.Quoted(text), admin.Quoted(text)));
        const QString source = links.filePath(text);
        // The link gives the server's socket folder a name made of the same text, so the data
        // source box is tested with it too.
        ASSERT_TRUE(QFile::link(socket, source));

        // The boxes start with x, which the handler types over. The port is not typed in the
        // dialog: it comes from this string and must still be in the stored one at the end.
        window = std::make_unique<TfVexdbview>(QStringList{
            QStringLiteral("Vexdbview"),
            QStringLiteral("Provider=PostgreSQL;Data Source=x;Initial Catalog=x;Port=%1;")
                .arg(ReadProperty(server, QStringLiteral("PORT=")))});
        bool answered = false;
        // start() is not used here because it clicks OK without filling in the boxes.
        vextest::whenModalOpens([&](QWidget *dialog) {
            auto *login = qobject_cast<TfLogin *>(dialog);
            ASSERT_NE(login, nullptr);
            login->edSource->setText(source);
            login->edCatalog->setText(text);
            login->edUserName->setText(text);
            login->edPassword->setText(password);
            login->btnOK->click();
            answered = true;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
        // The server's own log line names the user and database as they arrived. Both places take
        // the same text, since arg() replaces each occurrence of the lowest marker.
        const QByteArray authorized = QStringLiteral("connection authorized: user=%1 database=%1").arg(text).toUtf8();
        // The server writes its log on its own time, so the file is read again for up to five
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return vextest::readAll(log).contains(authorized); }, 5000))
            << authorized.toStdString();
        // Stores the connection string and ends the window's connection, which comes before
        // reading the setting and dropping the database.
        window.reset();

        const QString stored = settings.ReadString(QStringLiteral("ADO"), QStringLiteral("Connection String"), {});
        TLogin kept;
        // The stored string goes through the parser again, so what is compared is the value of
        // each box and not the way it was quoted.
        kept.ParseConnectionString(stored);
        EXPECT_EQ(kept.Boxes.source, source) << stored.toStdString();
        EXPECT_EQ(kept.Boxes.catalog, text);
        EXPECT_EQ(kept.Boxes.userName, text);
        EXPECT_TRUE(kept.Boxes.password.isEmpty());
        EXPECT_EQ(ReadProperty(stored, QStringLiteral("PORT=")), ReadProperty(server, QStringLiteral("PORT=")));
        // The database goes first: a role that still owns one cannot be dropped.
        admin.Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(admin.Quoted(text)));
        admin.Execute(QStringLiteral("DROP ROLE %1").arg(admin.Quoted(text)));
    }
}

// ODBC braces hold ";" and quotes: the login dialog shows such values whole,
// the server gets them as given, and the stored string keeps them as written.
TEST_F(VexdbviewTest, BracedValuesReachTheServerWholeAndAreKeptAsGiven)
{
    const QString server = vextest::testServerConnectionString();
    const QString log = qEnvironmentVariable("VEXTRON_TEST_PG_LOG");
    if (server.isEmpty() || log.isEmpty())
        GTEST_SKIP() << "VEXTRON_TEST_PG_LOG is not set: run under scripts/with-test-postgres";
    TADOConnection admin;
    admin.SetConnectionString(server);
    // The process number keeps the role apart from one made by another run on the same server. The
    // name has only lower-case letters, digits and underscores, so it needs no quoting, unlike the
    // catalog with its semicolon.
    const QString role = QStringLiteral("vx_braced_%1").arg(QCoreApplication::applicationPid());
    const QString catalog = role + QStringLiteral(";db");
    const QString password = QStringLiteral("p;w\"d}x");
    admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    admin.Execute(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(admin.Quoted(catalog), role));
    // Inside braces a closing brace is written twice, so the password part stands for p;w"d}x, the
    // value given to the role above. The four values are put in by one arg() call, which does not
    // look for markers inside a value already inserted.
    const QString given = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog={%3};User ID=%4;"
                                         "Password={p;w\"d}}x};")
                              .arg(ReadProperty(server, QStringLiteral("DATA SOURCE=")),
                                   ReadProperty(server, QStringLiteral("PORT=")), catalog, role);
    window = std::make_unique<TfVexdbview>(QStringList{QStringLiteral("Vexdbview"), given});
    bool answered = false;
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *login = qobject_cast<TfLogin *>(dialog);
        ASSERT_NE(login, nullptr);
        // The dialog must show the bare value: the braces are gone and the doubled one is single
        // again.
        EXPECT_EQ(login->edPassword->text(), password);
        EXPECT_EQ(login->edCatalog->text(), catalog);
        login->btnOK->click();
        answered = true;
    });
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
    const QByteArray authorized = QStringLiteral("connection authorized: user=%1 database=%2").arg(role, catalog).toUtf8();
    EXPECT_TRUE(QTest::qWaitFor([&] { return vextest::readAll(log).contains(authorized); }, 5000)) << authorized.toStdString();
    window.reset();
    const QString stored = platform::TRegIniFile(QStringLiteral("Software\\Vexdbview"))
                               .ReadString(QStringLiteral("ADO"), QStringLiteral("Connection String"), {});
    // The catalog comes back in braces, as it was given; without them its semicolon would end the
    // item too early.
    EXPECT_TRUE(stored.contains(QStringLiteral("Initial Catalog={%1};").arg(catalog))) << stored.toStdString();
    admin.Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(admin.Quoted(catalog)));
    admin.Execute(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST_F(VexdbviewTest, StartedAloneWithNothingStoredTheDialogIsEmptyAndCancelLeavesItRunning)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vexdbview"));
    // With no stored connection string and none on the command line the dialog has nothing to fill
    // its boxes from.
    settings.EraseSection(QStringLiteral("ADO"));
    settings.WriteInteger(QStringLiteral("Startup"), QStringLiteral("Splitter"), 180);
    window = std::make_unique<TfVexdbview>(QStringList{QStringLiteral("Vexdbview")});
    bool empty = false;
    vextest::whenModalOpens([&empty](QWidget *dialog) {
        auto *login = qobject_cast<TfLogin *>(dialog);
        ASSERT_NE(login, nullptr);
        empty = login->cbProvider->currentIndex() == -1 && login->edSource->text().isEmpty();
        login->btnCancel->click();
    });
    window->show();
    // FirstActivate turns false once the first activation has been dealt with, so it shows that
    // the dialog had its turn, even though Cancel leaves no connection to look for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->FirstActivate && QApplication::activeModalWidget() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(empty);
    EXPECT_FALSE(window->IsConnected);
    EXPECT_FALSE(window->actNewQuery->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(messages().isEmpty());
    // Never connected, the tree was never shown: its stored width stays.
    exitProgram(*window);
    window.reset();
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Startup"), QStringLiteral("Splitter"), 0), 180);
}

TEST(VexdbviewLogin, BoxesBuildAndKeepEditsAfterCancel)
{
    TfLogin login;
    login.SetConnectionString(QStringLiteral(
        "Provider=PostgreSQL;Data Source=db.local;Port=5433;Initial Catalog=prod;User ID=op;Password=pw;"));
    EXPECT_EQ(login.cbProvider->currentText(), QStringLiteral("PostgreSQL server"));
    EXPECT_EQ(login.edPassword->echoMode(), QLineEdit::Password);
    // isHidden() tells whether the box itself was hidden. isVisible() would be false in any case
    // here, as the dialog has not been shown.
    EXPECT_FALSE(login.edCatalog->isHidden());
    vextest::saveSnapshot(&login, QStringLiteral("Vexdbview_Login"));

    // Build...: every item in a box, the password masked; the port edited there.
    vextest::whenModalOpens([](QWidget *dialog) {
        auto *build = qobject_cast<TfDataLinkProperties *>(dialog);
        ASSERT_NE(build, nullptr);
        ASSERT_NE(build->ValueBox(QStringLiteral("Port")), nullptr);
        EXPECT_EQ(build->ValueBox(QStringLiteral("Password"))->echoMode(), QLineEdit::Password);
        // The port has no box in the login dialog; it is changed here and must come back in the
        // string built afterwards.
        build->ValueBox(QStringLiteral("Port"))->setText(QStringLiteral("6543"));
        vextest::saveSnapshot(build, QStringLiteral("Vexdbview_Build"));
        build->accept();
    });
    login.btnBuild->click();
    // The string is put together anew from the boxes, with the port, which has no box of its own,
    // after them. It carries the 6543 typed in the build dialog, not the old 5433.
    EXPECT_EQ(login.GetConnectionString(),
              QStringLiteral("Provider=PostgreSQL;Data Source=db.local;Initial Catalog=prod;User ID=op;Password=pw;Port=6543;"));

    vextest::whenModalOpens([](QWidget *dialog) {
        auto *box = qobject_cast<TfLogin *>(dialog);
        ASSERT_NE(box, nullptr);
        box->edCatalog->clear();
        box->edUserName->setText(QStringLiteral("other"));
        box->btnCancel->click();
    });
    login.exec();
    // Cancel closes the dialog but does not put the old texts back.
    EXPECT_EQ(login.edUserName->text(), QStringLiteral("other"));
    // The catalog box was emptied before the cancel, and after it the box is hidden.
    EXPECT_TRUE(login.edCatalog->isHidden());
    login.radSSPI->setChecked(true);
    EXPECT_FALSE(login.edUserName->isEnabled());
}

} // namespace

namespace {

TEST_F(VexdbviewTest, TheQueryWindowRunsBatchesAndStepsThroughTheHistory)
{
    platform::TRegIniFile(QStringLiteral("Software\\Vexdbview")).EraseSection(QStringLiteral("Query"));
    start(database.connectionString());
    TfMDIQuery *query = queryWindow();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("Query"));
    EXPECT_FALSE(query->actRefresh->isEnabled());
    EXPECT_FALSE(query->tbLast->isEnabled());
    EXPECT_EQ(window->actRunQuery->text(), QStringLiteral("Exceute"));

    // A line holding just GO parts the text into two batches, a query and a CREATE TABLE. Each
    // reports on a line of its own, the first with a row count and the second with the text it
    // ran.
    const QString first = QStringLiteral("SELECT VersionID FROM Version ORDER BY VersionID\nGO\nCREATE TABLE q (x integer)\n");
    query->memSQL->setPlainText(first);
    EXPECT_TRUE(query->actRefresh->isEnabled());
    EXPECT_TRUE(window->actRunQuery->isEnabled());
    query->actRefresh->trigger();
    const QStringList results = query->memResults->toPlainText().split(u'\n');
    ASSERT_GE(results.size(), 3);
    EXPECT_TRUE(results.at(0).endsWith(QStringLiteral(" row(s) affected")));
    EXPECT_EQ(results.at(1), QStringLiteral("Executed query 'CREATE TABLE q (x integer)' successfully"));
    // The last batch decides which page is shown: one without rows leaves the result text in
    // front, and the SELECT run below brings up the grid.
    EXPECT_EQ(query->pc->currentWidget(), query->memResults);
    EXPECT_FALSE(query->DataSet->IsOpen()); // the last batch returned no rows
    // With no rows to export the actions do nothing.
    window->actExportToCSV->trigger();
    EXPECT_TRUE(messages().isEmpty());

    query->memSQL->setPlainText(QStringLiteral("SELECT * FROM Version"));
    window->actRunQuery->trigger();
    EXPECT_EQ(query->pc->currentWidget(), query->grid);
    EXPECT_EQ(query->sbPosition->text(),
              QStringLiteral("Record 1 of %1").arg(vextest::engineCsv(database, QStringLiteral("SELECT * FROM Version")).size()));
    // The same text in other case is one entry, the newer.
    query->memSQL->setPlainText(first.toLower());
    query->actRefresh->trigger();
    const QStringList &history = window->QueryHistory();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.last(), HistoryEntryText(EditorLines(first.toLower())));
    // The index stands one past the last entry, where a new text is being typed. Two steps back
    // lead over 1 to 0, and there the button for going back is off.
    EXPECT_EQ(query->HistoryIndex, 2);
    EXPECT_TRUE(query->tbLast->isEnabled());

    query->tbLastClick();
    query->tbLastClick();
    EXPECT_EQ(query->memSQL->toPlainText(), QStringLiteral("SELECT * FROM Version"));
    EXPECT_FALSE(query->tbLast->isEnabled());
    query->tbNextClick();
    // The entry was kept without its final line end, so one is added for the comparison.
    EXPECT_EQ(query->memSQL->toPlainText() + u'\n', first.toLower());
    // One more step leads from the last entry to position 2 again, which shows an empty editor.
    query->tbNextClick();
    EXPECT_TRUE(query->memSQL->toPlainText().isEmpty());
    EXPECT_TRUE(query->tbLast->isEnabled());

    // The menu is filled when it pops up, so this must run before its actions are read. The entry
    // of several lines is shortened and ends in three dots.
    query->pmMRUPopup();
    const QList<QAction *> items = query->pmMRU->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("SELECT * FROM Version"));
    EXPECT_TRUE(items.at(1)->text().endsWith(QStringLiteral("...")));
    items.at(0)->trigger();
    EXPECT_EQ(query->memSQL->toPlainText(), QStringLiteral("SELECT * FROM Version"));
    // Picking an entry from the menu fills the editor but leaves the position in the history past
    // the end.
    EXPECT_EQ(query->HistoryIndex, 2);

    // A node of the tree goes in at the caret.
    query->memSQL->setPlainText(QStringLiteral("SELECT * FROM "));
    query->memSQL->moveCursor(QTextCursor::End);
    query->memSQL->InsertAtCaret(node(QStringLiteral("User Tables/Version"))->text(0));
    EXPECT_EQ(query->memSQL->toPlainText(), QStringLiteral("SELECT * FROM Version"));

    query->parentWidget()->resize(700, 480);
    vextest::saveSnapshot(query->parentWidget(), QStringLiteral("Vexdbview_Query"));
}

// Whether the grid shows the cell's text whole.
::testing::AssertionResult cellShownWhole(const TfBaseMDI &window, int row, int column)
{
    const QString text = window.DataSet->index(row, column).data().toString();
    const QStyle *style = window.grid->style();
    // The room an item view keeps free on each side of a text: the style's focus margin plus one
    // pixel. With a margin of 3 that is 2 * (3 + 1) = 8 pixels, so a column of 100 shows a text of
    // up to 92 whole.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, window.grid) + 1);
    if (window.grid->columnWidth(column) - margins >= window.grid->fontMetrics().horizontalAdvance(text))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "column " << column << " cuts " << text.toStdString();
}

// A result read a block at a time, as the query window meets it on SQLite:
// its wide cells show whole, an export makes its count known, Ctrl+End
// reads to the last row and goes there, and Esc stops a long reading where
// it is.
TEST_F(VexdbviewTest, CtrlEndReadsAResultToItsLastRowAndEscStopsIt)
{
    start(database.connectionString());
    TfMDIQuery *query = queryWindow();
    ASSERT_NE(query, nullptr);
    query->parentWidget()->resize(900, 480);
    // The engine makes the rows itself, from 1 up to the given limit. The second column is 32
    // hexadecimal digits and the third a number of 19 digits, both wide enough to be cut in a
    // narrow column.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "SELECT i, hex(randomblob(16)) AS h, 1234567890123456789 + i AS big FROM n");
    const int rows = 3000;
    query->memSQL->setPlainText(series.arg(rows));
    query->actRefresh->trigger();
    ASSERT_EQ(query->pc->currentWidget(), query->grid) << query->memResults->toPlainText().toStdString();
    // 256 rows are read at first; the plus sign says that more follow and that the full count is
    // not yet known.
    EXPECT_EQ(query->sbPosition->text(), QStringLiteral("Record 1 of 256+"));
    for (const int column : {1, 2})
        EXPECT_TRUE(cellShownWhole(*query, 0, column));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows"));
    vextest::whenModalOpens([&path](QWidget *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    window->actExportToCSV->trigger();
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".csv"))) << messages().join(u'\n').toStdString();
    // The export had to read to the end, so the status now gives the true count, while the current
    // record is still the first.
    EXPECT_EQ(query->sbPosition->text(), QStringLiteral("Record 1 of %1").arg(rows));

    // Run again so that the result is back at its first block; after the export all its rows were
    // already read, and Ctrl+End would have had nothing to fetch.
    query->actRefresh->trigger();
    query->grid->setFocus();
    QTest::keyClick(query->grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(query->CurrentRecord(), rows - 1);
    EXPECT_EQ(query->sbPosition->text(), QStringLiteral("Record %1 of %1").arg(rows));
    EXPECT_EQ(query->DataSet->index(rows - 1, 0).data().toString(), QString::number(rows));

    // Too long to wait for: Esc in the progress window stops it.
    const int many = 5000000;
    query->memSQL->setPlainText(series.arg(many));
    query->actRefresh->trigger();
    bool stopped = false;
    // The Ctrl+End below does not return until the reading ends, so the Esc has to come from a
    // timer that fires while the progress window handles events. It looks every 20 milliseconds,
    // and the stopped flag makes it press the key once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(shown);
            if (progress != nullptr && progress->isVisible() && !stopped) {
                EXPECT_TRUE(progress->labelText().endsWith(QStringLiteral(" rows read"))) << progress->labelText().toStdString();
                QTest::keyClick(progress, Qt::Key_Escape);
                stopped = true;
            }
        }
    });
    watch.start(20);
    query->grid->setFocus();
    QTest::keyClick(query->grid, Qt::Key_End, Qt::ControlModifier);
    watch.stop();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(query->DataSet->AllRecordsRead());
    const int read = query->DataSet->RecordCount();
    // More than the first block was read and less than the whole, so the reading had really
    // started and was cut off.
    EXPECT_GT(read, 256);
    EXPECT_LT(read, many);
    // At the last row read then; at the bottom the grid asks for one block more.
    EXPECT_GE(query->CurrentRecord(), read - 1 - TQueryDataSet::kBlockRows);
    // The plus sign stays after the stop, as the end of the result is still unknown.
    EXPECT_EQ(query->sbPosition->text(), QStringLiteral("Record %1 of %2+").arg(query->CurrentRecord() + 1).arg(read));
}

// On a server the rows stay in its cursor: Ctrl+End counts them there and
// shows the last of five million at once.
TEST_F(VexdbviewTest, CtrlEndShowsTheLastOfAServersMillionsOfRows)
{
    // A second database beside the fixture's SQLite copy, which this test does not connect to.
    vextest::ProductionTestDatabase server(vextest::DatabaseEngine::PostgreSQL);
    SKIP_WITHOUT_DATABASE(server);
    start(server.connectionString());
    TfMDIQuery *query = queryWindow();
    ASSERT_NE(query, nullptr);
    const int rows = 5000000;
    query->memSQL->setPlainText(QStringLiteral("SELECT i FROM generate_series(1, %1) AS i").arg(rows));
    query->actRefresh->trigger();
    ASSERT_EQ(query->pc->currentWidget(), query->grid) << query->memResults->toPlainText().toStdString();
    query->grid->setFocus();
    QTest::keyClick(query->grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(query->CurrentRecord(), rows - 1);
    EXPECT_EQ(query->sbPosition->text(), QStringLiteral("Record %1 of %1").arg(rows));
    // The value of the last row is compared as well: a count alone could be right without the row
    // having been fetched.
    EXPECT_EQ(query->DataSet->index(rows - 1, 0).data().toString(), QString::number(rows));
    // Memory must not grow with the result. However far the grid jumps, no more than kBlocksKept
    // blocks may be held.
    EXPECT_LE(static_cast<TQueryDataSet *>(query->DataSet)->BlocksHeld(), TQueryDataSet::kBlocksKept);
}

TEST_F(VexdbviewTest, AutoRefreshOfAWritingTextChangesNothing)
{
    TADOConnection setup;
    setup.SetConnectionString(database.connectionString());
    setup.Execute(QStringLiteral("CREATE TABLE Scratch (Id INTEGER PRIMARY KEY, Name TEXT)"));
    setup.Close();
    start(database.connectionString());
    TfMDIQuery *query = queryWindow();
    ASSERT_NE(query, nullptr);
    query->memSQL->setPlainText(QStringLiteral("INSERT INTO Scratch (Name) VALUES ('again')"));
    // Three passes, so that a refresh which runs the text even once is seen in the row count. The
    // text is an INSERT, and just the refresh asked for by the user may carry it out.
    for (int pass = 0; pass < 3; ++pass)
        window->timerRefreshTimer();
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT count(*) FROM Scratch")), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(query->memResults->toPlainText().startsWith(QStringLiteral("Executed query")));
    // The same text run on request inserts its one row, which shows that the zero before came from
    // the timer's restraint and not from a faulty statement.
    query->actRefresh->trigger();
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT count(*) FROM Scratch")), QStringList{QStringLiteral("1")});
}

TEST_F(VexdbviewTest, TheBlobViewerShowsSavesAndRefusesWhatIsNoBitmap)
{
    // Looked for in /usr/bin alone, so another program of this name elsewhere on the path is not
    // picked up.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir folder;
    const QString bmp = folder.filePath(QStringLiteral("red.bmp"));
    const QString png = folder.filePath(QStringLiteral("red.png"));
    for (const QString &path : {bmp, png})
        ASSERT_EQ(QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("5x3"), QStringLiteral("xc:red"), path}), 0);
    // Four rows for four cases: plain bytes, a bitmap, a PNG and NULL. Their grid rows count from
    // 0, so the PNG with Id 3 is row 2. readfile and writefile are functions of the sqlite3 tool,
    // not of the engine.
    ASSERT_TRUE(vextest::engineTool(database, {QStringLiteral("CREATE TABLE Blobs (Id INTEGER PRIMARY KEY, Data BLOB); "
                                                              "INSERT INTO Blobs VALUES (1, randomblob(300)); "
                                                              "INSERT INTO Blobs VALUES (2, readfile('%1')); "
                                                              "INSERT INTO Blobs VALUES (3, readfile('%2')); "
                                                              "INSERT INTO Blobs VALUES (4, NULL);")
                                                   .arg(bmp, png)}));
    const QString stored = folder.filePath(QStringLiteral("stored.bin"));
    // The bytes are random, so the tool writes them to a file of their own, against which the
    // viewer's saved copy is compared.
    ASSERT_TRUE(vextest::engineTool(database, {QStringLiteral("SELECT writefile('%1', Data) FROM Blobs WHERE Id = 1").arg(stored)}));
    start(database.connectionString());
    TfMDITable *table = open(QStringLiteral("User Tables/Blobs"));
    ASSERT_NE(table, nullptr);

    const auto bytes = [table](int row) { return FieldBytes(table->DataSet->FieldValue(row, 1)); };
    TfViewBlob hex(bytes(0), {bvText, bvHex});
    // The size appears in decimal and in hexadecimal of at least four digits: 300 is 0x012C, and
    // the offset 20 further down is 0x0014.
    EXPECT_EQ(hex.sbSize->text(), QStringLiteral("Size = 300 (0x012C)"));
    EXPECT_EQ(hex.pc->currentWidget(), hex.mem);
    // Without bvImage among the views no picture label is made.
    EXPECT_EQ(hex.im, nullptr);
    hex.Editor->SetSelStart(20);
    EXPECT_EQ(hex.sbOffset->text(), QStringLiteral("20 (0x0014)"));
    const QString saved = folder.filePath(QStringLiteral("saved.bin"));
    QString error;
    ASSERT_TRUE(hex.SaveToFile(saved, error)) << error.toStdString();
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {stored, saved}), 0);

    TfViewBlob picture(bytes(1), {bvImage});
    ASSERT_NE(picture.im, nullptr);
    // The image was made 5 by 3 pixels; different sides show up a width and height mixed up.
    EXPECT_EQ(picture.im->pixmap().size(), QSize(5, 3));
    EXPECT_EQ(picture.pc->count(), 1);
    // The PNG is a valid picture but not a bitmap, and the constructor refuses it by throwing.
    // From the grid the same refusal arrives as a message.
    EXPECT_THROW(TfViewBlob(bytes(2), {bvImage}), TDatabaseError);
    // NULL is shown like an empty value of size 0 and is no error.
    TfViewBlob empty(bytes(3), {bvText, bvHex});
    EXPECT_EQ(empty.sbSize->text(), QStringLiteral("Size = 0 (0x0000)"));

    // From the grid's pop-up: the PNG is refused and no viewer opens.
    table->grid->setCurrentIndex(table->DataSet->index(2, 1));
    table->actAsImage->trigger();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Bitmap image is not valid")});
}

TEST_F(VexdbviewTest, ExportsOfTheActiveWindowKeepItsRecord)
{
    start(database.connectionString());
    TfMDITable *table = open(QStringLiteral("User Tables/Version"));
    ASSERT_NE(table, nullptr);
    // Moves off the first record, so that an export which walks through the rows and fails to go
    // back would be noticed.
    table->grid->setCurrentIndex(table->DataSet->index(1, 1));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("version"));
    vextest::whenModalOpens([&path](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), QStringLiteral("Export to CSV as..."));
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed without an extension; the dialog has to add the one of the chosen kind, .csv here
        // and .xlsx in the second export.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    window->actExportToCSV->trigger();
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".csv"))) << messages().join(u'\n').toStdString();
    const QStringList lines = QString::fromUtf8(vextest::readAll(path + QStringLiteral(".csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line more than the table has rows, for the column headings.
    EXPECT_EQ(lines.size(), vextest::engineCsv(database, QStringLiteral("SELECT * FROM Version")).size() + 1);
    EXPECT_EQ(table->CurrentRecord(), 1);

    vextest::whenModalOpens([&path](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), QStringLiteral("Export to Excel as..."));
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    window->actExportToExcel->trigger();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".xlsx"))) << messages().join(u'\n').toStdString();
    EXPECT_EQ(table->CurrentRecord(), 1);
}

// In the export's save dialog, as a user meets it: a wildcard lists the
// files it matches and writes nothing; sizes and dates show whole.
TEST_F(VexdbviewTest, TheExportDialogTakesAWildcardAsAFilterAndShowsSizesAndDatesWhole)
{
    start(database.connectionString());
    ASSERT_NE(open(QStringLiteral("User Tables/Version")), nullptr);
    QTemporaryDir folder;
    // 94720 bytes are 92.5 KiB, which gives a size text with a fraction, longer than that of a
    // round number.
    vextest::writeFile(folder.filePath(QStringLiteral("large.bin")), QByteArray(94720, 'x'));
    vextest::writeFile(folder.filePath(QStringLiteral("notes.txt")), "n");
    const QString path = folder.filePath(QStringLiteral("version"));
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        auto *model = files->findChild<QFileSystemModel *>();
        auto *details = files->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(model != nullptr && details != nullptr && name != nullptr);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        files->setDirectory(folder.path());
        files->setViewMode(QFileDialog::Detail);
        name->setText(QStringLiteral("*"));
        // Return on a wildcard must keep the dialog open and use the text as a filter. Taking it
        // as a name would close the dialog and write a file called *.csv.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(files->isVisible()) << "a wildcard names no file";
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("*.csv"))));
        const QModelIndex large = model->index(folder.filePath(QStringLiteral("large.bin")));
        // The folder is read in the background and the filter applied after that, so the test
        // waits until the row exists and is not hidden.
        ASSERT_TRUE(QTest::qWaitFor([&] { return large.isValid() && !details->isRowHidden(large.row(), large.parent()); }))
            << "the wildcard lists every file";
        const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
        // Columns 1 and 3 of the file model are size and date. The text must fit into what the
        // item margins leave of the column.
        for (const int column : {1, 3}) {
            const QString shown = large.sibling(large.row(), column).data().toString();
            EXPECT_GE(details->header()->sectionSize(column) - margins, details->fontMetrics().horizontalAdvance(shown))
                << "column " << column << " cuts " << shown.toStdString();
        }
        // A real name ends the dialog; otherwise the export below would never return.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    window->actExportToCSV->trigger();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".csv"))) << messages().join(u'\n').toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.csv")}), QStringList{QStringLiteral("version.csv")});
}

// The Binary View as it opens: each line whole, its text column included.
TEST_F(VexdbviewTest, TheBinaryViewShowsWholeLines)
{
    TfViewBlob viewer(vextest::randomBytes(300, 7), {bvText, bvHex});
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    // The hex editor sits on a page of its own, so that page is found through the editor's parent
    // and brought to the front. Until then the editor is not visible and has no settled width.
    viewer.pc->setCurrentIndex(viewer.pc->indexOf(viewer.Editor->parentWidget()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.Editor->isVisible(); }));
    // Each character in a cell as wide as the widest one.
    const QString line = viewer.Editor->LineText(0);
    int widest = 0;
    for (const QChar c : line)
        widest = std::max(widest, viewer.Editor->fontMetrics().horizontalAdvance(c));
    // A line of 70 characters with a widest one of 9 pixels would need 630 pixels of the viewport.
    // That leaves room for the text column at the end of the line without scrolling sideways.
    EXPECT_GE(viewer.Editor->viewport()->width(), int(line.size()) * widest)
        << line.toStdString();
}

// The export dialog shown on the database's own folder, as it is when the
// program runs there: the file stays shared with another program.
TEST_F(VexdbviewTest, AnExportBesideTheDatabaseKeepsItSharedWithOtherPrograms)
{
    if (!vextest::hasTool(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "sqlite3 is not installed";
    start(database.connectionString());
    TfMDITable *table = open(QStringLiteral("User Tables/Version"));
    ASSERT_NE(table, nullptr);
    const QString folder = QFileInfo(database.file()).absolutePath();
    const QString wal = database.file() + QStringLiteral("-wal");
    // The production programs left it in their mode.
    ASSERT_EQ(vextest::engineTool(database, {QStringLiteral("PRAGMA journal_mode=WAL")}).value_or(""), "wal\n");
    // A read through the program's own connection makes SQLite open the write-ahead log, so its
    // file exists and the connection counts as a user of the database.
    module.ado.Execute(QStringLiteral("SELECT count(*) FROM Version"));
    ASSERT_TRUE(QFile::exists(wal));
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        auto *model = files->findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        // The spy is set before the folder is changed, or a quick load could be over before anyone
        // listens. The dialog may load other folders too, so the wait looks for this one by its
        // path.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        files->setDirectory(folder);
        // Every file of the folder listed, as the user sees them.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::any_of(loaded.cbegin(), loaded.cend(),
                               [&](const QList<QVariant> &arguments) { return arguments.at(0).toString() == folder; });
        }));
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(folder + QStringLiteral("/version"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    window->actExportToCSV->trigger();
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/version.csv"))) << messages().join(u'\n').toStdString();

    // Runs the sqlite3 tool as a process of its own, so its locks are really those of another
    // program. The word "failed" stands for a run that gave no output to return, and matches no
    // expected text.
    const auto otherProgram = [this](const QString &sql) {
        return QString::fromUtf8(vextest::engineTool(database, {sql}).value_or("failed")).trimmed();
    };
    EXPECT_EQ(otherProgram(QStringLiteral("INSERT INTO Version VALUES (901, 'other', NULL); "
                                          "SELECT Description FROM Version WHERE VersionID = 901;")),
              QStringLiteral("other"));
    // SQLite removes this file when the last connection closes. On Unix a process loses its locks
    // on a file as soon as it closes any descriptor of it, so a dialog that opened the database
    // just to find out its type could make the tool believe it was alone.
    EXPECT_TRUE(QFile::exists(wal)) << "the other program took the database for its own";
    module.ado.Execute(QStringLiteral("INSERT INTO Version VALUES (902, 'explorer', NULL)"));
    // Both rows must be seen from outside, the tool's and the program's: neither side may have
    // gone on with a log that the other had thrown away.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT group_concat(Description) FROM Version WHERE VersionID > 900;")),
              QStringLiteral("other,explorer"));
    window.reset();
    module.ado.Close();
    // After the last connections are closed the two rows must still be there, now from the
    // database file itself.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT count(*) FROM Version WHERE VersionID > 900;")), QStringLiteral("2"));
}

} // namespace

namespace {

// Open and a double click on a procedure's node both start the runner on it.
TEST_F(VexdbviewTest, OpenAndADoubleClickOnAProcedureStartTheRunner)
{
    vextest::ProductionTestDatabase server{vextest::DatabaseEngine::PostgreSQL};
    SKIP_WITHOUT_DATABASE(server);
    {
        // Lives in its own block so that this connection is closed again before the program
        // connects.
        TADOConnection setup;
        setup.SetConnectionString(server.connectionString());
        setup.Execute(QStringLiteral("CREATE FUNCTION add_one(n integer) RETURNS integer LANGUAGE sql AS 'SELECT n + 1'"));
    }
    start(server.connectionString());
    ASSERT_TRUE(window->IsConnected) << messages().join(u'\n').toStdString();
    // On the server the path has the database name as its first part below the root, which the
    // SQLite tests do not have. The function is listed under Stored Procedures like a procedure.
    QTreeWidgetItem *procedure =
        node(ReadProperty(server.connectionString(), QStringLiteral("INITIAL CATALOG=")) + QStringLiteral("/Stored Procedures/add_one"));
    ASSERT_NE(procedure, nullptr);
    // node() left the item expanded; it is folded again so that the test starts from the tree as a
    // user finds it.
    procedure->setExpanded(false);
    window->tvDetails->setCurrentItem(procedure);
    EXPECT_TRUE(window->actOpen->isEnabled());
    QStringList shown;
    // Notes which procedure the runner came up with and closes it. The handler serves one dialog,
    // so it is set anew before each of the two ways of opening.
    const auto closeRunner = [&shown](QWidget *dialog) {
        auto *runner = qobject_cast<TfProcExec *>(dialog);
        ASSERT_NE(runner, nullptr);
        shown.append(runner->cbProcedures->currentText());
        runner->btnClose->click();
    };
    vextest::whenModalOpens(closeRunner);
    window->actOpen->trigger();
    vextest::whenModalOpens(closeRunner);
    // The item must be inside the visible part of the tree, or the point worked out below would
    // lie outside the viewport and hit nothing.
    window->tvDetails->scrollToItem(procedure);
    QSignalSpy clicks(window->tvDetails, &QTreeWidget::itemDoubleClicked);
    const QPoint at = window->tvDetails->visualItemRect(procedure).center();
    // A real double click begins with a single one, so both are sent to the same point.
    QTest::mouseClick(window->tvDetails->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window->tvDetails->viewport(), Qt::LeftButton, {}, at);
    // The runner may open from the event loop after the click, so the wait is for two noted names
    // and for the dialog to be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2 && QApplication::activeModalWidget() == nullptr; }))
        << shown.join(u',').toStdString() << " clicks " << clicks.size();
    EXPECT_EQ(shown, QStringList(2, QStringLiteral("add_one")));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST(VexdbviewProcExec, TheRunnerSetsInputsAndReports)
{
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::PostgreSQL};
    SKIP_WITHOUT_DATABASE(database);
    platform::TestNotifier notifier;
    platform::ScopedNotifier installed{notifier};
    // Must exist before dm() is used; the runner works on this module's connection and procedure
    // object.
    Tdm module;
    dm().ado.SetConnectionString(database.connectionString());
    dm().ado.Execute(QStringLiteral("CREATE FUNCTION add_one(n integer) RETURNS integer LANGUAGE sql AS 'SELECT n + 1'"));
    dm().ado.Execute(QStringLiteral("CREATE FUNCTION total(a int[]) RETURNS integer LANGUAGE sql AS 'SELECT 0'"));
    dm().ado.Execute(QStringLiteral("CREATE PROCEDURE tick() LANGUAGE sql AS 'SELECT 1'"));

    // Given in capitals, the name must still select add_one in the list.
    TfProcExec runner(QStringLiteral("ADD_ONE"));
    EXPECT_EQ(runner.cbProcedures->currentText(), QStringLiteral("add_one"));
    ASSERT_EQ(runner.lbParams->count(), 1);
    EXPECT_TRUE(runner.panValues->isVisibleTo(&runner));
    EXPECT_EQ(runner.edDataType->text(), QStringLiteral("int"));
    EXPECT_EQ(runner.edDirection->text(), QStringLiteral("Input"));
    // An input starts as NULL with its value box locked. Unticking unlocks the box but gives no
    // value yet, as the check on the parameter shows.
    EXPECT_TRUE(runner.chNull->isChecked());
    EXPECT_FALSE(runner.edValue->isEnabled());
    runner.chNull->click();
    EXPECT_TRUE(runner.edValue->isEnabled());
    EXPECT_TRUE(dm().sp.Parameters().at(1).value.isNull()); // unticking gives no value
    QTest::keyClicks(runner.edValue, QStringLiteral("4x"));
    EXPECT_EQ(notifier.messages().size(), 1); // the "x" is refused at its keystroke
    EXPECT_EQ(notifier.messages().last().text, QStringLiteral("'4x' is not a valid integer value"));
    // The input is at index 1 of the parameters. It is set with each accepted key, so the 4 is
    // stored while the refused x changes nothing.
    EXPECT_EQ(dm().sp.Parameters().at(1).value.toInt(), 4);
    runner.edValue->clear();
    QTest::keyClicks(runner.edValue, QStringLiteral("41"));
    notifier.clear();
    // A static call: it takes the procedure and the inputs from the data module, where the open
    // runner has put them. With 41 as input add_one returns 42, shown as the return code; it has
    // no output parameters to list.
    TfProcExec::RunAndReport();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().text,
              QStringLiteral("Stored Procedure: add_one\n\tReturn Code = 42\n\nOutput Parameter(s):\n"));

    // tick has no parameters, so the list is disabled and the value panel hidden.
    runner.cbProcedures->setCurrentIndex(runner.cbProcedures->findText(QStringLiteral("tick")));
    EXPECT_FALSE(runner.lbParams->isEnabled());
    EXPECT_FALSE(runner.panValues->isVisibleTo(&runner));

    // An array as the first input: the runner does not open.
    notifier.clear();
    // False means that the runner was not opened; the only trace is the message about the array
    // type.
    EXPECT_FALSE(TfProcExec::EditProcedure(QStringLiteral("total")));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().text, QStringLiteral("No matching ADO data type for Array"));
}

} // namespace


namespace {

// Every file dialog of the suite once its list scrolls: the vertical scroll
// bar takes its width from the list, and the name gives way so that size,
// type and date keep theirs inside it.
TEST(VexdbviewFileDialog, TheDetailColumnsStayInsideTheListOnceItScrolls)
{
    // The system's file types, as on a desktop: the test's own data folders hold none.
    QFile::link(QStringLiteral("/usr/share/mime"), qEnvironmentVariable("XDG_DATA_DIRS").section(u':', 0, 0) + "/mime");
    QTemporaryDir folder;
    vextest::writeFile(folder.filePath(QStringLiteral("result 89.csv")), "a,b\r\n");
    // An export of the other kind beside it, whose type reads longer.
    vextest::writeFile(folder.filePath(QStringLiteral("result 89.xlsx")), "PK");
    TFileDialog dialog(nullptr, QStringLiteral("Export"), folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    // As with more files than the list shows at once.
    details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->verticalScrollBar()->isVisible() && !loaded.isEmpty(); }));
    QCoreApplication::processEvents();
    // The longest type the list gives a file, as its name tells it.
    QString type;
    // Finds the wider of the two type texts in the list's own font, since which one is longer
    // depends on the type database and the language.
    for (const char *name : {"result 89.csv", "result 89.xlsx"}) {
        // Matched by the name alone: the content written above is no real workbook, so looking
        // inside could give another type.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(QLatin1String(name), QMimeDatabase::MatchExtension);
        const QString text = mime.comment().isEmpty() ? mime.name() : mime.comment();
        if (details->fontMetrics().horizontalAdvance(text) > details->fontMetrics().horizontalAdvance(type))
            type = text;
    }
    QHeaderView *header = details->header();
    const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
    const QLocale locale = QLocale::system();
    // Sample texts for the columns 1 to 3, found below as texts[column - 1]. The late date and
    // time with two digits in each part ask for a wide date column.
    const QString texts[] = {locale.formattedDataSize(94720), type,
                             locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 59)), QLocale::ShortFormat)};
    for (const int column : {1, 2, 3}) {
        // The right edge of a column is its position plus its width; beyond the viewport's width
        // it would lie under the scroll bar or outside the list.
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), details->viewport()->width())
            << "column " << column << " runs past the list's edge";
        EXPECT_GE(header->sectionSize(column) - margins, details->fontMetrics().horizontalAdvance(texts[column - 1]))
            << "column " << column << " cuts " << texts[column - 1].toStdString();
    }
    EXPECT_GT(header->sectionSize(0), details->fontMetrics().horizontalAdvance(QStringLiteral("result 89.csv")));
}

// A folder of many long names, as an export folder gets: the list scrolls,
// and the Name column still holds every name whole.
TEST(VexdbviewFileDialog, TheNameColumnHoldsTheNamesOfAFullFolder)
{
    QTemporaryDir folder;
    // The numbers are padded to two digits, 01 to 60, so the names have the same number of
    // characters. Sixty files make the scroll bar appear by itself, without a forced policy.
    for (int file = 1; file <= 60; ++file)
        vextest::writeFile(folder.filePath(QStringLiteral("cycle records of line %1 night shift.csv").arg(file, 2, 10, QChar(u'0'))), "a\r\n");
    TFileDialog dialog(nullptr, QStringLiteral("Export to CSV as..."), folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    // The bar appears after the files are in, and it takes width from the columns; measuring
    // earlier would look at a layout that is about to change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty() && details->verticalScrollBar()->isVisible(); }));
    QHeaderView *header = details->header();
    // What the names need as the list draws them (public as an item view's).
    const auto needed = [list = static_cast<QAbstractItemView *>(details)] { return list->sizeHintForColumn(0); };
    // The layout takes the grown width on its next pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(0) >= needed(); }))
        << header->sectionSize(0) << " < " << needed() << " dialog " << dialog.width() << " screen "
        << dialog.screen()->availableGeometry().width() << " viewport " << details->viewport()->width() << " sections "
        << header->sectionSize(1) << " " << header->sectionSize(2) << " " << header->sectionSize(3);
    // The wide Name column must not push size, type and date out at the right, so the dialog has
    // to find room for all four.
    for (const int column : {1, 2, 3})
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), details->viewport()->width())
            << "column " << column << " runs past the list's edge";
    vextest::saveSnapshot(&dialog, QStringLiteral("Vexdbview_ExportFolder"));
}

} // namespace
