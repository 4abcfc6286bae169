#pragma once
// The project editor's view in tabs over its state, offscreen: the view shown
// in a host widget, one page brought up as a user would see it, and what the
// work copy stores.
#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

class EditorViewFixture : public ::testing::Test {
protected:
    // The view over the state in the host, shown.
    void showView()
    {
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        vextest::showActive(host.get());
        view->FormShow();
    }
    // The page made current, shown even where the device or project type
    // would hide it; the messages so far are dropped.
    void showPage(TEditorControl page)
    {
        state->S(page).Shown = true;
        view->Refresh();
        view->pcWiz->setCurrentWidget(view->Page(page));
        messages.clear();
    }

    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(state->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    template <class W>
    W *find(const char *name) const
    {
        W *widget = view->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    QTemporaryDir folder;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    TfZenoFrame *view = nullptr;
};
