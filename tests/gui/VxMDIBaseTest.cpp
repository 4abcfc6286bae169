#include "mainprogram/VxMDIBase.h"

#include "components/widgets/MdiPlacement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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

    // Too big for the area: as much as fits from its place in the cascade,
    // its title below the others'.
    auto *big = new TfVxMDI(&area, QString());
    big->PlaceInArea(QSize(2000, 1500));
    const QRect placed = area.subWindowList().last()->geometry();
    EXPECT_EQ(placed.topLeft(), children.at(2)->pos() + step);
    EXPECT_EQ(placed.bottomRight(), work.bottomRight());

    // Once a step would leave too little of the area: the corner again.
    for (int i = 0; i < 20; ++i)
        (new TfVxMDI(&area, QString()))->PlaceInArea(QSize(2000, 1500));
    int inCorner = 0;
    for (QMdiSubWindow *child : area.subWindowList().mid(children.size())) {
        EXPECT_TRUE(work.contains(child->geometry()));
        EXPECT_GE(child->width(), work.width() * 3 / 4 - 1);
        inCorner += child->pos() == work.topLeft();
    }
    EXPECT_GE(inCorner, 2);
}

TEST(VxMDIBase, WindowsMoveBackInsideWhenTheAreaShrinks)
{
    QMdiArea area;
    KeepSubWindowsInside(&area);
    area.resize(800, 600);
    area.show();
    auto *small = new TfVxMDI(&area, QString());
    small->PlaceInArea(QSize(300, 200));
    QMdiSubWindow *smallChild = area.subWindowList().last();
    smallChild->move(450, 350);
    auto *large = new TfVxMDI(&area, QString());
    large->PlaceInArea(QSize(700, 500));
    QMdiSubWindow *largeChild = area.subWindowList().last();
    const QSize smallSize = smallChild->size();

    area.resize(500, 380);
    QCoreApplication::sendPostedEvents();
    const QRect work = area.viewport()->rect();
    ASSERT_LT(work.width(), 700);
    for (QMdiSubWindow *child : area.subWindowList())
        EXPECT_TRUE(work.contains(child->geometry())) << child->geometry().x() << "," << child->geometry().width();
    EXPECT_EQ(smallChild->size(), smallSize) << "moved in, not cut";
    EXPECT_EQ(largeChild->width(), work.width());
}

} // namespace
