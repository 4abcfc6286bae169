// The hex file viewer on files made by srec_cat: data above and across
// 16 MiB, an S-record file, a binary beyond 16 MiB, a file that cannot be
// loaded, and the reload question when the file changes on disk (only as its
// own window becomes active, not after a box of another). Sizes and
// byte sums are checked against objcopy's image of the same file.
#include "mainprogram/devsuite/MDIHexView.h"
#include "components/widgets/HexEdit.h"
#include "components/widgets/HexEditor.h"
#include "platform/Notifier.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HexViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vextest::hasTool(QStringLiteral("srec_cat")) || !vextest::hasTool(QStringLiteral("objcopy")))
            GTEST_SKIP() << "srec_cat and objcopy are needed (scripts/install-deps)";
        ASSERT_TRUE(dir.isValid());
        QByteArray data;
        for (int i = 0; i < 0x200; ++i)
            data.append(char((i * 7 + 3) & 0xFF));
        write(QStringLiteral("data.bin"), data);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // data.bin placed at address as a file of the given srec_cat format.
    QString made(const QString &name, qint64 address, const QString &format)
    {
        const auto out = vextest::runTool(QStringLiteral("srec_cat"),
                                          {path(QStringLiteral("data.bin")), QStringLiteral("-binary"),
                                           QStringLiteral("-offset"), QString::number(address), QStringLiteral("-o"),
                                           path(name), format});
        EXPECT_TRUE(out) << "srec_cat failed";
        return path(name);
    }

    // The image objcopy makes of a HEX file, 0xFF in the gaps, as "size crc"
    // from lead 0xFF bytes before it on, cut at limit bytes.
    QString objcopyImage(const QString &file, const QString &input, qint64 lead, qint64 limit)
    {
        const QString image = path(QStringLiteral("image.bin"));
        EXPECT_TRUE(vextest::runTool(QStringLiteral("objcopy"), {QStringLiteral("-I"), input, QStringLiteral("-O"),
                                                                 QStringLiteral("binary"),
                                                                 QStringLiteral("--gap-fill=0xff"), file, image}));
        const auto out = vextest::python(
            QStringLiteral("import sys\n"
                           "d = (b'\\xff' * int(sys.argv[2]) + open(sys.argv[1], 'rb').read())[:int(sys.argv[3])]\n"
                           "print('Size = %d (0x%04X) CRC: 0x%04X' % (len(d), len(d), sum(d) & 0xFFFF), end='')\n"),
            {image, QString::number(lead), QString::number(limit)});
        EXPECT_TRUE(out);
        return QString::fromLatin1(out.value_or(QByteArray()));
    }

    static QString shown(const TfHexView &view)
    {
        return view.sbPanels[0]->text() + QLatin1Char(' ') + view.sbPanels[1]->text();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HexViewTest, DataAbove16MiBIsShownFromItsLowestAddress)
{
    const QString hex = made(QStringLiteral("above.hex"), 0x1000010, QStringLiteral("-intel"));
    TfHexView view(nullptr, hex);
    EXPECT_EQ(view.windowTitle(), hex);
    EXPECT_EQ(view.heFile->DisplayOffsetValue(), 0x1000010);
    EXPECT_EQ(shown(view), objcopyImage(hex, QStringLiteral("ihex"), 0, 1 << 30));
    EXPECT_TRUE(view.heFile->LineText(0).startsWith(QStringLiteral("01000010:")));
    vextest::saveSnapshot(&view, QStringLiteral("HexView"));

    // Goto Address takes the addresses shown.
    vextest::whenModalOpens([](QWidget *dialog) {
        auto *address = dialog->findChild<THexEdit *>(QStringLiteral("heAddress"));
        ASSERT_TRUE(address);
        vextest::typeInto(address, QStringLiteral("0x1000020"));
        QTest::keyClick(address, Qt::Key_Return);
    });
    view.actGotoAddress->trigger();
    EXPECT_EQ(view.heFile->GetPosAtCursor(), 0x10);
    EXPECT_EQ(view.sbPanels[2]->text(), QStringLiteral("16 (0x0010)"));
}

TEST_F(HexViewTest, DataAcross16MiBShowsThePartBelowFromZero)
{
    const QString hex = made(QStringLiteral("across.hex"), 0xFFFF00, QStringLiteral("-intel"));
    TfHexView view(nullptr, hex);
    EXPECT_EQ(view.heFile->DisplayOffsetValue(), 0);
    EXPECT_EQ(view.heFile->DataSize(), 0x1000000);
    EXPECT_EQ(shown(view), objcopyImage(hex, QStringLiteral("ihex"), 0xFFFF00, 0x1000000));
}

TEST_F(HexViewTest, SRecordAndLargeBinaryFilesLoad)
{
    const QString srec = made(QStringLiteral("data.s19"), 0x100, QStringLiteral("-motorola"));
    TfHexView records(nullptr, srec);
    EXPECT_EQ(shown(records), objcopyImage(srec, QStringLiteral("srec"), 0x100, 1 << 30));

    QByteArray large(0x1000010, char(0x01));
    write(QStringLiteral("large.bin"), large);
    TfHexView binary(nullptr, path(QStringLiteral("large.bin")));
    EXPECT_EQ(binary.heFile->DataSize(), 0x1000000);
    EXPECT_EQ(binary.sbPanels[1]->text(), QStringLiteral("CRC: 0x0000")); // 16 Mi ones add up to 0 mod 65536
    EXPECT_FALSE(binary.Save());
    EXPECT_TRUE(binary.SaveAs().isEmpty());
}

TEST_F(HexViewTest, AFileThatCannotBeLoadedLeavesTheWindowAsItWas)
{
    const QString hex = made(QStringLiteral("good.hex"), 0x20, QStringLiteral("-intel"));
    TfHexView view(nullptr, hex);
    const QString size = view.sbPanels[0]->text();
    write(QStringLiteral("bad.hex"), ":0400100001020304FF\n:00000001FF\n");
    EXPECT_FALSE(view.OpenFile(path(QStringLiteral("bad.hex"))));
    EXPECT_EQ(view.windowTitle(), hex);
    EXPECT_EQ(view.FileName, hex);
    EXPECT_EQ(view.sbPanels[0]->text(), size);
    EXPECT_TRUE(view.sbPanels[3]->text().startsWith(QStringLiteral("Checksum error in line 1")));
    EXPECT_FALSE(view.OpenFile(path(QStringLiteral("missing.hex"))));
    EXPECT_TRUE(view.sbPanels[3]->text().contains(QStringLiteral("no such file")));
    EXPECT_EQ(view.heFile->DataSize(), 0x220);
}

TEST_F(HexViewTest, ATouchedFileIsOfferedWhenItsWindowBecomesActiveUntilYesNotAfterAnotherWindowsBox)
{
    const QString hex = made(QStringLiteral("touched.hex"), 0, QStringLiteral("-intel"));
    QMdiArea area;
    area.resize(900, 600);
    vextest::showActive(&area);
    auto *view = new TfHexView(&area, hex);
    auto *viewFrame = qobject_cast<QMdiSubWindow *>(view->parentWidget());
    ASSERT_NE(viewFrame, nullptr);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    other->show();
    platform::TestNotifier notifier;
    const platform::ScopedNotifier scoped(notifier);
    const auto activate = [&area](QMdiSubWindow *window) {
        area.setActiveSubWindow(window);
        QApplication::processEvents();
    };
    activate(other);
    activate(viewFrame);
    EXPECT_TRUE(notifier.messages().isEmpty());

    made(QStringLiteral("touched.hex"), 0x1000, QStringLiteral("-intel"));
    QFile file(hex);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(view->State().FileTime.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    // A box of the other window comes and goes: the main window is active
    // again, the view still in the background.
    activate(other);
    for (int i = 0; i < 2; ++i) {
        QDialog box(&area);
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
        area.activateWindow(); // as the window manager gives it back
        ASSERT_TRUE(vextest::waitUntil([&area] { return area.isActiveWindow(); }));
        QApplication::processEvents();
    }
    EXPECT_TRUE(notifier.messages().isEmpty()) << "a view in the background asks nothing";

    notifier.queueAnswer(mrNo);
    activate(viewFrame);
    EXPECT_EQ(notifier.messages().size(), 1);
    activate(other);
    notifier.queueAnswer(mrNo);
    activate(viewFrame);
    EXPECT_EQ(notifier.messages().size(), 2) << "after a No the next activation asks again";
    EXPECT_EQ(view->heFile->DataSize(), 0x200);
    activate(other);
    notifier.queueAnswer(mrYes);
    activate(viewFrame);
    ASSERT_EQ(notifier.messages().size(), 3);
    EXPECT_EQ(notifier.messages().first().text, "File has been updated.\nDow you want to reload now?\n\nFile:\t" + hex)
        << "the question names the file";
    EXPECT_EQ(view->heFile->DataSize(), 0x1200);
    activate(other);
    activate(viewFrame);
    EXPECT_EQ(notifier.messages().size(), 3);
}
