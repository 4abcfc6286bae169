#pragma once
// Answers for the prompt windows' tests: a step that runs once a window of
// a type is open, the open dialog a Browse button runs, and NVR files.

#include "support/TestSupport.h"

#include "GuiInput.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace vextest {

// Calls answer with the first modal window of type Form once it is open.
template <typename Form>
void whenOpen(const std::function<void(Form *)> &answer)
{
    whenModalOpens([](QWidget *dialog) { return qobject_cast<Form *>(dialog) != nullptr; },
                   [answer](QWidget *dialog) { answer(static_cast<Form *>(dialog)); });
}

// Chooses file in the open dialog that a Browse button runs.
inline void whenFileDialogOpens(const QString &file)
{
    whenOpen<QFileDialog>([file](QFileDialog *open) {
        // Typed as a user would: selectFile leaves the name edit alone once it has the focus.
        auto *name = open->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(file);
        static_cast<QDialog *>(open)->accept();
        EXPECT_FALSE(open->isVisible()) << "the open dialog took " << file.toStdString();
    });
}

// An NVR parameter file of BYTE parameters at locations 1, 2, ...: name,
// value and whether it is imported.
inline void writeNef(const QString &path, const QList<std::tuple<const char *, const char *, bool>> &parameters)
{
    QByteArray text = "[NVR]\r\nCount=" + QByteArray::number(parameters.size()) + "\r\n";
    int index = 0;
    for (const auto &[name, value, import] : parameters) {
        text += "[NVR Param " + QByteArray::number(index) + "]\r\nName=" + name + "\r\nValue=" + value
                + "\r\nType=BYTE\r\nLocation=" + QByteArray::number(index + 1) + "\r\nImport=" + (import ? "1" : "0")
                + "\r\n";
        ++index;
    }
    writeFile(path, text);
}

} // namespace vextest
