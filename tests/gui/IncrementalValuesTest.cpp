// The repository window and its entry editor on the registry store and on a
// SQLite production database of the test's own, with the supervisor login.
#include "Common/forms/IncrementalValues.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/IncrementalRepository.h"
#include "Common/database/RepositoryStore.h"
#include "Common/forms/IncEditValues.h"
#include "Common/forms/IncrementalListView.h"
#include "Common/forms/Login.h"
#include "platform/VXInifiles.h"
#include "components/widgets/HexEdit64.h"
#include "platform/Notifier.h"
#include "platform/PasswordHash.h"
#include "platform/RegIniFile.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include "ClippedText.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

namespace {

const QString kIncrementalKey = QStringLiteral("Software\\Vextron\\Incremental");
const QString kKelvoMon = QStringLiteral("Software\\Vextron\\KelvoMon");

enum class Store { Registry, Database };

std::string storeName(const ::testing::TestParamInfo<Store> &info)
{
    return info.param == Store::Registry ? "Registry" : "SQLite";
}

TIncrementalItem slot(int number, const QString &description, const QString &current)
{
    return {QStringLiteral("INC%1").arg(number),
            {description, current, QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100000"),
             QStringLiteral("SN%u"), QStringLiteral("NO"), QStringLiteral("NO")}};
}

// Answers the next login with the password.
void logInWith(const QString &password)
{
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfLogin *>(dialog) != nullptr; },
                            [password](QWidget *dialog) {
                                auto *login = static_cast<TfLogin *>(dialog);
                                login->edPassword->setText(password);
                                vextest::saveSnapshot(login, QStringLiteral("Login"));
                                login->btnOK->click();
                            });
}

class IncrementalValuesTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        QFile::remove(registry.path());
        platform::TRegIniFile(kKelvoMon).DeleteKey(QString(), QStringLiteral("Password"));
        if (GetParam() == Store::Database) {
            if (!database.skipReason().isEmpty())
                GTEST_SKIP() << database.skipReason().toStdString();
            connection.SetConnectionString(database.connectionString());
            store = std::make_unique<TDatabaseRepositoryStore>(connection);
        } else {
            store = std::make_unique<TRegistryRepositoryStore>(registry);
        }
        for (int n = 1; n <= 4; ++n)
            ASSERT_TRUE(store->WriteSlot(slot(n, QStringLiteral("Slot %1").arg(n), QString::number(n * 100))))
                << store->ErrorString().toStdString();
        window = std::make_unique<TfIncValues>(GetParam() == Store::Database ? &connection : nullptr);
        window->SetStore(GetParam() == Store::Registry, true);
        ASSERT_EQ(window->radRegistry->isChecked(), GetParam() == Store::Registry);
    }

    QStringList storedCaptions()
    {
        TIncrementalItems items;
        store->Read(items, false);
        QStringList captions;
        for (const TIncrementalItem &item : items)
            captions << item.Caption;
        return captions;
    }
    QString storedValue(int number)
    {
        TIncrementalItems items;
        store->Read(items, false);
        for (const TIncrementalItem &item : items)
            if (TRepositoryStore::SlotNumber(item.Caption) == number)
                return item.SubItems.value(1);
        return QStringLiteral("<none>");
    }
    void selectRow(int row) { window->lvIncValues->setCurrentItem(window->lvIncValues->topLevelItem(row)); }
    void allowChanges()
    {
        logInWith(QStringLiteral("bristle"));
        window->chCanModify->click();
        ASSERT_TRUE(window->chCanModify->isChecked());
    }
    // Runs the entry editor of Add or Edit with the changes made by fill, then OK.
    void editWith(bool edit, const std::function<void(TfIncEdit &)> &fill)
    {
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfIncEdit *>(dialog) != nullptr; },
                                [fill](QWidget *dialog) {
                                    auto *editor = static_cast<TfIncEdit *>(dialog);
                                    fill(*editor);
                                    editor->btnOK->click();
                                });
        window->btnAddClick(edit);
    }

    platform::TRegIniFile registry{kIncrementalKey};
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    TADOConnection connection;
    std::unique_ptr<TRepositoryStore> store;
    std::unique_ptr<TfIncValues> window;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};

} // namespace

TEST_P(IncrementalValuesTest, AddEditAndRemoveTouchOnlyTheirSlot)
{
    EXPECT_FALSE(window->btnAdd->isEnabled());
    EXPECT_EQ(window->btnEdit->text(), "&View...");
    allowChanges();
    EXPECT_EQ(window->btnEdit->text(), "&Edit...");

    // A running line draws from INC3 while the window is open.
    std::unique_ptr<TIncrementalStore> scripts;
    if (GetParam() == Store::Database)
        scripts = std::make_unique<TDatabaseIncrementalStore>(connection);
    else
        scripts = std::make_unique<TRegistryIncrementalStore>(registry);
    ASSERT_TRUE(DrawIncrementalValue(*scripts, QStringLiteral("INC3"), QStringLiteral("Serial"), true, false).ok());

    selectRow(1);
    editWith(true, [](TfIncEdit &editor) {
        EXPECT_EQ(editor.IncNumber(), "INC2");
        editor.SetDescription(QStringLiteral("Edited"));
        editor.SetCurrentValue(QStringLiteral("250"));
    });
    EXPECT_EQ(storedValue(2), "250");
    EXPECT_EQ(storedValue(3), "301");

    editWith(false, [](TfIncEdit &editor) { EXPECT_EQ(editor.IncNumber(), "INC5"); });
    EXPECT_EQ(storedCaptions(), QStringList({"INC1", "INC2", "INC3", "INC4", "INC5"}));
    vextest::saveSnapshot(window.get(), QStringLiteral("IncrementalValues"));

    // Remove INC2: the others keep their numbers and values.
    selectRow(1);
    notifier.queueAnswer(mrYes);
    logInWith(QStringLiteral("bristle"));
    window->btnRemoveClick();
    EXPECT_EQ(storedCaptions(), QStringList({"INC1", "INC3", "INC4", "INC5"}));
    EXPECT_EQ(storedValue(3), "301");
    EXPECT_EQ(window->lvIncValues->topLevelItemCount(), 4);
    EXPECT_EQ(window->lvIncValues->topLevelItem(1)->text(0), "INC3");
}

TEST_P(IncrementalValuesTest, ExportReadsBackWithConfigparserAndImports)
{
    window->chViewAsHex->click();
    const QString file = vextest::sandboxRoot() + QStringLiteral("/repository.vre");
    QFile::remove(file);
    ASSERT_TRUE(window->ExportRepositoryToFile(file));

    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\nc.read(sys.argv[1])\n"
        "print(c['Repository']['Count'], c['Item 1']['Description'], c['Item 1']['Current Value'], "
        "c['Item 3']['Max'], c['Item 3']['Increment On Success'])\n");
    const auto out = vextest::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, file});
    if (out) {
        EXPECT_EQ(QString::fromUtf8(*out).trimmed(), "4 Slot 2 0xC8 0x0186A0 NO");
    }

    // An item without Increment counts by one; imported slots go after the others.
    TVXIniFile edited(file);
    edited.DeleteKey(QStringLiteral("Item 0"), QStringLiteral("Increment"));
    ASSERT_TRUE(edited.UpdateFile());
    allowChanges();
    ASSERT_TRUE(window->ImportRepositoryFromFile(file));
    EXPECT_EQ(storedCaptions().size(), 8);
    TIncrementalItems items;
    store->Read(items, false);
    EXPECT_EQ(items.at(4).Caption, "INC5");
    EXPECT_EQ(items.at(4).SubItems.value(1), "100");
    EXPECT_EQ(items.at(4).SubItems.value(3), "1");
    EXPECT_EQ(items.at(5).SubItems.value(1), "200"); // read back from "0xC8"
}

// A slot at the top of the 64-bit range, counting down: the list and the
// export show its numbers whole, the increment in unsigned decimal.
TEST_P(IncrementalValuesTest, TopOfTheRangeShowsWholeWithTheIncrementUnsigned)
{
    TIncrementalItem top = slot(5, QStringLiteral("Serial"), QStringLiteral("18446744073709551613"));
    top.SubItems[icIncrement] = QStringLiteral("-1");
    top.SubItems[icMax] = QStringLiteral("18446744073709551614");
    ASSERT_TRUE(store->WriteSlot(top)) << store->ErrorString().toStdString();
    vextest::showActive(window.get());
    window->chViewAsHex->click();

    QTreeWidgetItem *row = window->lvIncValues->topLevelItem(4);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(1 + icCurrent), "0xFFFFFFFFFFFFFFFD");
    EXPECT_EQ(row->text(1 + icIncrement), "18446744073709551615");
    EXPECT_EQ(row->text(1 + icMax), "0xFFFFFFFFFFFFFFFE");
    // The wide columns scroll, once the list has laid them out.
    QScrollBar *scroll = window->lvIncValues->horizontalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->isVisible() && scroll->maximum() > 0; }));
    const QList<vextest::ClippedText> clipped = vextest::findClippedTexts(window.get(), vextest::ClippedScope::TextsAndCells);
    EXPECT_TRUE(clipped.isEmpty()) << vextest::describeClippedTexts(clipped).toStdString();
    vextest::saveSnapshot(window.get(), QStringLiteral("IncrementalValuesTopOfRange"));

    const QString file = vextest::sandboxRoot() + QStringLiteral("/top.vre");
    QFile::remove(file);
    ASSERT_TRUE(window->ExportRepositoryToFile(file));
    const TVXIniFile exported(file);
    EXPECT_EQ(exported.ReadString(QStringLiteral("Item 4"), QStringLiteral("Increment"), QString()),
              "18446744073709551615");
    EXPECT_EQ(exported.ReadString(QStringLiteral("Item 4"), QStringLiteral("Current Value"), QString()),
              "0xFFFFFFFFFFFFFFFD");
}

// With the console's notifier current and no terminal to answer, nothing
// is deleted for the operator.
TEST_P(IncrementalValuesTest, WithoutATerminalTheConsoleDeletesNothing)
{
    allowChanges();
    QByteArray typed("Yes\nYes\n"), output, errors;
    QBuffer input(&typed), out(&output), err(&errors);
    input.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    platform::ConsoleNotifier console(&input, &out, &err, false);
    platform::ScopedNotifier scopedConsole(console);
    selectRow(1);
    window->btnRemoveClick();
    window->btnClearClick();
    EXPECT_EQ(storedCaptions(), QStringList({"INC1", "INC2", "INC3", "INC4"}));
    EXPECT_TRUE(output.contains("Confirm: Are you sure you want to delete INC2?\n")) << output.toStdString();
    EXPECT_EQ(input.pos(), 0) << "a pipe is not asked";
}

TEST_P(IncrementalValuesTest, RemovingTakesTheSupervisorPassword)
{
    allowChanges();
    platform::TRegIniFile(kKelvoMon).WriteString(QString(), QStringLiteral("Password"), QStringLiteral("Secret9"));

    selectRow(0);
    notifier.queueAnswer(mrYes);
    logInWith(QStringLiteral("secret9"));
    window->btnRemoveClick();
    EXPECT_EQ(storedCaptions().size(), 4);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, "Invalid Password!!\nPlease try again.");
    // The plain text was replaced by its hash.
    const QString stored = platform::TRegIniFile(kKelvoMon).ReadString(QString(), QStringLiteral("Password"), QString());
    EXPECT_TRUE(platform::IsPasswordHash(stored)) << stored.toStdString();

    notifier.queueAnswer(mrYes);
    logInWith(QStringLiteral("Secret9"));
    window->btnClearClick();
    EXPECT_TRUE(storedCaptions().isEmpty());
    EXPECT_TRUE(registry.SectionExists(QStringLiteral("Location")));
}

TEST_P(IncrementalValuesTest, AFailedWriteIsShown)
{
    if (GetParam() != Store::Database)
        GTEST_SKIP() << "the registry store is written through the settings files";
    allowChanges();
    connection.Execute(QStringLiteral("ALTER TABLE Repository RENAME TO Repository_Old"));
    editWith(false, [](TfIncEdit &) {});
    ASSERT_GE(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().type, mtError);
    EXPECT_TRUE(notifier.messages().first().text.contains("Repository")) << notifier.messages().first().text.toStdString();
    // The window then falls back to the registry.
    EXPECT_TRUE(window->radRegistry->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Stores, IncrementalValuesTest, ::testing::Values(Store::Registry, Store::Database), storeName);

// ---------------------------------------------------------------------------
// The entry editor

TEST(IncEditTest, ValuesRoundTripAndRangesAreChecked)
{
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    TfIncEdit editor;

    editor.SetFormat(QStringLiteral("FORMATDATETIMEyyyy-mm-dd"));
    EXPECT_TRUE(editor.radDateTime->isChecked());
    EXPECT_EQ(editor.edFormat->text(), "yyyy-mm-dd");
    EXPECT_EQ(editor.Format(), "FORMATDATETIMEyyyy-mm-dd");
    EXPECT_FALSE(editor.heMax->isEnabled());
    editor.SetFormat(QStringLiteral("%u"));
    EXPECT_TRUE(editor.radNumeric->isChecked());

    editor.seIncrement->setValue(-1);
    EXPECT_EQ(editor.Increment(), 18446744073709551615ULL);
    editor.SetIncrement(18446744073709551615ULL);
    EXPECT_EQ(editor.seIncrement->value(), -1);
    editor.SetIncrement(5000000); // beyond the box: kept unless changed
    EXPECT_EQ(editor.Increment(), 5000000U);

    editor.SetCurrentValue(QStringLiteral("255"));
    EXPECT_EQ(editor.CurrentValue(), "0x00FF");

    // Maximum 0 sets no limit; the minimum is checked.
    editor.SetMaxValue(0);
    editor.btnOK->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    editor.setResult(QDialog::Rejected);
    editor.SetCurrentValue(QStringLiteral("10"));
    editor.SetMinValue(20);
    editor.SetMaxValue(100);
    editor.btnOK->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().text, "Error - The current value must be greater than the minimum");
    editor.SetMinValue(0);
    editor.SetMaxValue(5);
    editor.btnOK->click();
    EXPECT_EQ(notifier.messages().last().text, "Error - The current value must be less than the maximum");

    editor.SetReadOnly(true);
    EXPECT_TRUE(editor.btnOK->isHidden());
    EXPECT_EQ(editor.btnCancel->text(), "&Close");
    EXPECT_EQ(editor.windowTitle(), "Source Value (Read Only)");
    editor.SetReadOnly(false);
    vextest::saveSnapshot(&editor, QStringLiteral("IncEdit"));
}
