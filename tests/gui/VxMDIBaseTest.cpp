#include "mainprogram/VxMDIBase.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

TEST(VxMDIBase, JoinsTheAreaVisiblyWithAnEmptyFileNameAndNothingToSave)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    auto *document = new TfVxMDI(&area, "/projects/Blink.prj");
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().first()->widget(), document);
    EXPECT_TRUE(document->isVisible());
    EXPECT_EQ(document->FileName, "");
    EXPECT_TRUE(document->Save());
    EXPECT_EQ(document->SaveAs(), "");
}

} // namespace
