#include "mainprogram/VxMDIBase.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>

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

TEST(VxMDIBase, WindowsOpenInsideTheWorkAreaCascaded)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    QList<QMdiSubWindow *> children;
    for (int i = 0; i < 3; ++i) {
        auto *document = new TfVxMDI(&area, QString());
        document->PlaceInArea(QSize(300, 200));
        children << area.subWindowList().last();
    }
    const QRect work = area.viewport()->rect();
    for (QMdiSubWindow *child : children)
        EXPECT_TRUE(work.contains(child->geometry())) << child->geometry().x() << "," << child->geometry().y();
    const QPoint step = children.at(1)->pos() - children.at(0)->pos();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(children.at(2)->pos() - children.at(1)->pos(), step);

    // Too big for the area: as much as fits, in the corner.
    auto *big = new TfVxMDI(&area, QString());
    big->PlaceInArea(QSize(2000, 1500));
    EXPECT_EQ(area.subWindowList().last()->geometry(), work);
}

} // namespace
