#pragma once
// Fixture of the number box tests: a shown window with the box under test
// and a second box to tab to.

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace vextest {

template <typename Edit>
class NumberEditFixture : public ::testing::Test {
protected:
    NumberEditFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        showActive(&window);
    }

    // Types text over the box's contents and tabs out of it.
    void enter(const QString &text)
    {
        typeInto(edit, text);
        tabOut(edit);
    }

    QWidget window;
    Edit *edit = new Edit;
    QWidget *next = new Edit;
};

} // namespace vextest
