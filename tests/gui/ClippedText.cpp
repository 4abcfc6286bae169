/*
 * Finds texts that the widgets of a shown window have no room to draw in full. findClippedTexts
 * brings the layout up to date and hands the window's visible widgets to a Finder, which picks a
 * measure by widget type. Most measures compare the size a text needs with the room that the style
 * and the parent widgets leave it; a few look for misplaced columns, scrolled edits or sub-windows
 * instead. What fails is gathered in one list, which describeClippedTexts turns into readable
 * lines. showsWhole stands apart and answers for a single line edit.
 */
#include "ClippedText.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>
#include <QtMath>

namespace vextest {

namespace {

// The widgets' own measures of their contents are protected; these reach them.
struct PushButtonAccess : QPushButton {
    // A protected member may be named through the derived class, and the resulting pointer still
    // belongs to QPushButton, so it can be applied to an ordinary button. No cast and no
    // PushButtonAccess object is needed. The structs below work the same way.
    static void option(const QPushButton *button, QStyleOptionButton *option)
    {
        (button->*&PushButtonAccess::initStyleOption)(option);
    }
};
struct CheckBoxAccess : QCheckBox {
    static void option(const QCheckBox *box, QStyleOptionButton *option) { (box->*&CheckBoxAccess::initStyleOption)(option); }
};
struct RadioButtonAccess : QRadioButton {
    static void option(const QRadioButton *button, QStyleOptionButton *option)
    {
        (button->*&RadioButtonAccess::initStyleOption)(option);
    }
};
struct ToolButtonAccess : QToolButton {
    static void option(const QToolButton *button, QStyleOptionToolButton *option)
    {
        (button->*&ToolButtonAccess::initStyleOption)(option);
    }
};
struct GroupBoxAccess : QGroupBox {
    static void option(const QGroupBox *box, QStyleOptionGroupBox *option) { (box->*&GroupBoxAccess::initStyleOption)(option); }
};
struct ComboBoxAccess : QComboBox {
    static void option(const QComboBox *box, QStyleOptionComboBox *option) { (box->*&ComboBoxAccess::initStyleOption)(option); }
};
struct TabBarAccess : QTabBar {
    // The size the tab asks for, which can be larger than the one tabRect() gives it.
    static QSize hint(const QTabBar *bar, int index) { return (bar->*&TabBarAccess::tabSizeHint)(index); }
};
struct HeaderAccess : QHeaderView {
    static QSize hint(const QHeaderView *header, int logical)
    {
        return (header->*&HeaderAccess::sectionSizeFromContents)(logical);
    }
};

// The part of widget that its parents show, in its own coordinates. What lies
// inside a scroll area's viewport counts as shown: scrolling brings it in view.
QRect shownRect(const QWidget *widget)
{
    QRect shown = widget->rect();
    // The walk stops at the window, because a dialog can have a parent widget without being
    // clipped by it.
    for (const QWidget *child = widget, *parent = widget->parentWidget(); parent && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        // Tested before the intersection below, so that neither the viewport nor anything above it
        // cuts the result.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent)
            break;
        // Moves the parent's rectangle into the widget's coordinates. For a widget 100 wide at x
        // 50 in a parent 120 wide, the parent spans -50 to 69, so 70 pixels stay visible.
        shown &= parent->rect().translated(-widget->mapTo(parent, QPoint(0, 0)));
    }
    return shown;
}

// Tells where a widget is, for the report: class, name, then its named parents from the nearest
// outwards, as in "QLabel labName in grpData < fMain". Names starting with qt_ are left out, since
// Qt gives them to its internal widgets.
QString where(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += u' ' + widget->objectName();
    QStringList parents;
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (!parent->objectName().isEmpty() && !parent->objectName().startsWith(QLatin1String("qt_")))
            parents << parent->objectName();
    if (!parents.isEmpty())
        text += QStringLiteral(" in ") + parents.join(QStringLiteral(" < "));
    return text;
}

// Gathers findings over many widgets: check() is called once for each and adds to found. A widget
// whose text fits leaves no entry.
class Finder {
public:
    QList<ClippedText> found;
    // Also measures the chosen entries of combo boxes and the cells of trees. It has to be set
    // before the first check().
    bool cells = false;

    // None of the classes tested derives from another, so at most one branch applies, and a
    // subclass is measured like its base. With cells off, a combo box or tree matches no branch
    // and is skipped.
    void check(const QWidget *widget)
    {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            checkLabel(label);
        else if (const auto *button = qobject_cast<const QPushButton *>(widget))
            checkPushButton(button);
        else if (const auto *box = qobject_cast<const QCheckBox *>(widget))
            checkIndicatorButton(box, QStyle::SE_CheckBoxContents, [box](QStyleOptionButton *o) { CheckBoxAccess::option(box, o); });
        else if (const auto *radio = qobject_cast<const QRadioButton *>(widget))
            checkIndicatorButton(radio, QStyle::SE_RadioButtonContents,
                                 [radio](QStyleOptionButton *o) { RadioButtonAccess::option(radio, o); });
        else if (const auto *tool = qobject_cast<const QToolButton *>(widget))
            checkToolButton(tool);
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            checkGroupBox(group);
        else if (const auto *bar = qobject_cast<const QTabBar *>(widget))
            checkTabBar(bar);
        else if (const auto *header = qobject_cast<const QHeaderView *>(widget))
            checkHeader(header);
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget); combo && cells)
            checkComboBox(combo);
        else if (const auto *tree = qobject_cast<const QTreeView *>(widget); tree && cells)
            checkTreeColumns(tree);
        else if (const auto *area = qobject_cast<const QMdiArea *>(widget))
            checkSubWindows(area);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            checkReadOnlyEdit(edit);
    }

private:
    // One dimension too small is enough, and an exact fit passes. Callers that judge the width
    // alone pass 0 for both heights: 80x0 needed against 75x0 is reported, against 80x0 it is not.
    void report(const QWidget *widget, const QString &text, QSize needed, QSize room)
    {
        if (needed.width() > room.width() || needed.height() > room.height())
            found.append({where(widget), text, needed, room});
    }

    // The flag leaves the mnemonic's ampersand out of the width, so "&Next" is measured as "Next".
    // Line breaks count towards the height.
    static QSize textSize(const QWidget *widget, const QString &text)
    {
        return widget->fontMetrics().size(Qt::TextShowMnemonic, text);
    }

    // The columns a plain-text label's text with a mnemonic inks, drawn as
    // the label draws it from its left edge with room to spare.
    static int drawnWidth(const QLabel *label)
    {
        // The image is four average characters wider than the hint, so that ink beyond the
        // measured width lands in it and is not cut off. A height of at least 1 keeps the image
        // valid.
        const QSize hint = label->sizeHint();
        QImage image(hint.width() + 4 * label->fontMetrics().averageCharWidth(), qMax(hint.height(), 1),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(label->font());
        // Follows the style as to whether the mnemonic is underlined, since the underline is what
        // can change the drawn width.
        const int mnemonic = label->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, label)
            ? Qt::TextShowMnemonic
            : Qt::TextShowMnemonic | Qt::TextHideMnemonic;
        QPalette palette = label->palette();
        // Opaque black on a transparent image makes the alpha value a measure of ink, whatever
        // colour the label uses.
        palette.setColor(label->foregroundRole(), Qt::black);
        label->style()->drawItemText(&painter, image.rect(),
                                     Qt::AlignLeft | Qt::AlignVCenter | mnemonic,
                                     palette, true, label->text(), label->foregroundRole());
        painter.end();
        // Searches from the right for the last inked column: ink ending in column 41 gives a width
        // of 42. Pixels with an alpha of 64 or less, such as faint smoothed edges, do not count.
        // Without ink the result is 0, and the caller's qMax keeps the hint.
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 64)
                    return x + 1;
        return 0;
    }

    void checkLabel(const QLabel *label)
    {
        // A label that shows a picture or a movie has no text to measure.
        if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie())
            return;
        const QSize room = shownRect(label).size();
        // A label's own hints measure its text with its margins, indent and frame.
        QSize needed = label->minimumSizeHint();
        if (label->wordWrap()) {
            needed.setHeight(label->heightForWidth(room.width()));
            // Lines with tabs are rows of a table: wrapped, their columns fall apart.
            for (const QString &line : label->text().split(u'\n'))
                if (line.contains(u'\t') && Qt::mightBeRichText(label->text()) == false)
                    needed.setWidth(qMax(needed.width(), tabRowWidth(label, line) + label->width() - label->contentsRect().width()));
        } else if (label->buddy() && label->text().contains(u'&')
                   && (label->textFormat() == Qt::PlainText
                       || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))) {
            // An underlined mnemonic splits the text's shaping: drawn, the text
            // can reach past the width the label measured for it, into its
            // right margin or beyond its edge.
            needed.setWidth(qMax(needed.width(), label->contentsRect().left() + drawnWidth(label)));
        }
        report(label, label->text(), needed, room);
        checkColumns(label);
    }

    // A row of a table as the label lays it out: with the tab stops of its
    // document when it has one.
    static int tabRowWidth(const QLabel *label, const QString &line)
    {
        // Without a document the label's font metrics expand the tabs by their own default stops.
        const QTextDocument *document = label->findChild<QTextDocument *>();
        if (!document)
            return label->fontMetrics().boundingRect(QRect(), Qt::TextExpandTabs, line).width();
        QTextLayout layout(line, label->font());
        QTextOption option;
        option.setTabStopDistance(document->defaultTextOption().tabStopDistance());
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine row = layout.createLine();
        // A width no text reaches, so that the line takes in the whole row. naturalTextWidth()
        // then gives the row's own width, rounded up so that a part of a pixel still needs room.
        row.setLineWidth(1.0e6);
        layout.endLayout();
        return qCeil(row.naturalTextWidth());
    }

    // Rows of a report (consecutive lines with tabs) start their values in
    // one column, as the label lays them out.
    void checkColumns(const QLabel *label)
    {
        // Positions are read from the document's finished layout, so a label that draws its text
        // without a document is not checked.
        const QTextDocument *document = label->findChild<QTextDocument *>();
        if (!document)
            return;
        // Holds the x position of the current table's values, or -1 outside a table. A line
        // without a tab resets it, so each group of rows is compared with its own first row.
        int column = -1;
        QString first;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString line = block.text();
            const qsizetype lastTab = line.lastIndexOf(u'\t');
            const QTextLayout *layout = block.layout();
            if (lastTab < 0 || !layout || layout->lineCount() == 0) {
                column = -1;
                continue;
            }
            // The values start after the last tab; earlier columns are not compared. With rows at
            // 80, 80 and 96, the third is reported, and 80 stays the measure for the rows after
            // it.
            const int x = qRound(layout->lineAt(0).cursorToX(int(lastTab + 1)));
            if (column < 0) {
                column = x;
                first = line;
            } else if (x != column) {
                // Added without report(), because the two sizes carry x positions here: 96 against
                // a column at 80 would pass there as enough room.
                found.append({where(label) + QStringLiteral(" (a column out of line with \"%1\")").arg(first), line,
                              QSize(column, 0), QSize(x, 0)});
            }
        }
    }

    void checkPushButton(const QPushButton *button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        PushButtonAccess::option(button, &option);
        // The style's rectangle for the contents, inside the button's frame. It depends on the
        // option, which therefore has to be filled first.
        QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The arrow of a button with a menu takes its space from the right end of the contents.
        if (option.features & QStyleOptionButton::HasMenu)
            contents.adjust(0, 0, -button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button), 0);
        QSize needed = textSize(button, option.text);
        // The icon stands beside the text, with four pixels counted as the gap between them.
        if (!option.icon.isNull())
            needed.rwidth() += option.iconSize.width() + 4;
        // Both rectangles are in the button's coordinates, so their intersection is the part of
        // the contents that is really visible.
        report(button, option.text, needed, (contents & shownRect(button)).size());
    }

    // Serves check boxes and radio buttons alike. They differ in the style element that gives the
    // space beside the indicator and in the class that fills the option, so the caller passes
    // both, the latter as a function.
    template <typename Option>
    void checkIndicatorButton(const QAbstractButton *button, QStyle::SubElement contentsElement, Option fill)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        fill(&option);
        const QRect contents = button->style()->subElementRect(contentsElement, &option, button);
        QSize needed = textSize(button, option.text);
        if (!option.icon.isNull())
            needed.rwidth() += option.iconSize.width() + 4;
        report(button, option.text, needed, (contents & shownRect(button)).size());
    }

    void checkToolButton(const QToolButton *button)
    {
        QStyleOptionToolButton option;
        ToolButtonAccess::option(button, &option);
        const bool arrow = option.features & QStyleOptionToolButton::Arrow;
        // A button set to show its icon alone still shows its text when it has neither icon nor
        // arrow, so that case is measured and not skipped.
        const bool textOnly = (!arrow && option.icon.isNull()) || option.toolButtonStyle == Qt::ToolButtonTextOnly;
        if (option.text.isEmpty() || (!textOnly && option.toolButtonStyle == Qt::ToolButtonIconOnly))
            return;
        QSize needed = textSize(button, option.text);
        // Beside the icon the widths add up, under it the heights do. A text of 40x14 with an icon
        // of 24x24 needs 68x14 in the first case and 40x38 in the second.
        if (!textOnly && option.toolButtonStyle == Qt::ToolButtonTextBesideIcon)
            needed.rwidth() += option.iconSize.width() + 4;
        else if (!textOnly && option.toolButtonStyle == Qt::ToolButtonTextUnderIcon)
            needed = QSize(qMax(needed.width(), option.iconSize.width()), needed.height() + option.iconSize.height());
        // The frame is taken off on all four sides, as the style's rectangle for the button
        // includes it.
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        const QRect contents = button->style()
                                   ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button)
                                   .adjusted(frame, frame, -frame, -frame);
        report(button, option.text, needed, (contents & shownRect(button)).size());
    }

    void checkGroupBox(const QGroupBox *box)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        GroupBoxAccess::option(box, &option);
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const QSize needed = textSize(box, option.text);
        // The rectangle the title would fill if drawn whole from the label's corner. Where it
        // leaves the visible part of the box, what remains of it is the room: a title 90 wide
        // starting at x 10 in a box 80 wide has 70. Otherwise the style's label rectangle decides.
        const QRect text(label.topLeft(), needed);
        const QRect shown = shownRect(box);
        QSize room = (label & shown).size();
        if (!shown.contains(text))
            room = (text & shown).size();
        report(box, option.text, needed, room);
    }

    void checkTabBar(const QTabBar *bar)
    {
        // Tabs past the scroll buttons are brought in by them, as a scroll area's contents.
        QRect tabs;
        for (int i = 0; i < bar->count(); ++i)
            tabs |= bar->tabRect(i);
        // Scroll buttons matter only when the tabs do not fit in the bar. The tabs' own extent
        // then serves as the visible area, so a tab that is merely scrolled away is not reported.
        const bool scrolls = bar->usesScrollButtons() && !bar->rect().contains(tabs);
        const QRect shown = scrolls ? tabs : shownRect(bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
                continue;
            // A tab narrower than it wants elides or cuts its text.
            QSize needed = TabBarAccess::hint(bar, i);
            const QRect tab = bar->tabRect(i);
            // Only the direction in which the text runs is held against the hint. On a horizontal
            // bar the needed height is capped at the tab's own, so a low tab alone is no finding,
            // though one cut off by the bar's parents still is.
            if (bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth
                || bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth)
                needed.setHeight(qMin(needed.height(), tab.height()));
            else
                needed.setWidth(qMin(needed.width(), tab.width()));
            report(bar, bar->tabText(i), needed, (tab & shown).size());
        }
    }

    void checkHeader(const QHeaderView *header)
    {
        const QAbstractItemModel *model = header->model();
        if (model == nullptr)
            return;
        const bool horizontal = header->orientation() == Qt::Horizontal;
        // Columns beyond the view's edge count as cut unless a scroll bar reaches them.
        const auto *view = qobject_cast<const QAbstractScrollArea *>(header->parentWidget());
        const QScrollBar *scroll = view ? (horizontal ? view->horizontalScrollBar() : view->verticalScrollBar()) : nullptr;
        // A bar that is hidden or has no range cannot bring a column into view.
        const bool scrolls = scroll && scroll->isVisible() && scroll->maximum() > 0;
        const int length = horizontal ? header->viewport()->width() : header->viewport()->height();
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
                continue;
            const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const int start = header->sectionViewportPosition(logical);
            int size = header->sectionSize(logical);
            // Cuts the section at the edge of the view: one starting at 260 and 80 wide in a view
            // of 300 has 40 left. For a section wholly beyond the edge the value is zero or
            // negative, which report() also counts as too little.
            if (!scrolls)
                size = qMin(size, length - start);
            const QSize needed = HeaderAccess::hint(header, logical);
            // Both branches compare widths. In a horizontal header the room is the section's size,
            // in a vertical one the width of the whole header, since its sections are stacked.
            if (horizontal)
                report(header, text, QSize(needed.width(), 0), QSize(size, 0));
            else
                report(header, text, QSize(needed.width(), 0), QSize(header->viewport()->width(), 0));
        }
    }

    // The chosen entry of a drop-down list, beside its arrow; an editable
    // list's line scrolls and is not measured here.
    void checkComboBox(const QComboBox *combo)
    {
        if (combo->isEditable() || combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        ComboBoxAccess::option(combo, &option);
        // The style's edit field leaves out the frame and the arrow, so the text has to fit in
        // what remains.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        QSize needed = textSize(combo, option.currentText);
        if (!option.currentIcon.isNull())
            needed.rwidth() += option.iconSize.width() + 4;
        report(combo, option.currentText, QSize(needed.width(), 0), QSize((field & shownRect(combo)).width(), 0));
    }

    // A tree's columns hold their widest shown cell: text, icon, margins
    // and, in the first column, the indentation.
    void checkTreeColumns(const QTreeView *tree)
    {
        const QHeaderView *header = tree->header();
        const QAbstractItemModel *model = tree->model();
        if (model == nullptr || model->rowCount() == 0)
            return;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
                continue;
            // QTreeView makes this function protected while its base class has it public, so the
            // call goes through the base. It is virtual, and the tree's own measure still runs.
            const int needed = static_cast<const QAbstractItemView *>(tree)->sizeHintForColumn(column);
            // The search below finds a text to name in the report; whether the column is too
            // narrow depends on needed alone. It looks at top-level rows, and starting at -1 lets
            // even an empty cell be taken.
            int widest = -1;
            QString text;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString cell = model->index(row, column).data(Qt::DisplayRole).toString();
                const int width = tree->fontMetrics().horizontalAdvance(cell);
                if (width > widest) {
                    widest = width;
                    text = cell;
                }
            }
            report(tree, text, QSize(needed, 0), QSize(header->sectionSize(column), 0));
        }
    }

    // A read-only edit too short for its text shows the text's start: the
    // user cannot type to bring it back, and the end alone misleads.
    void checkReadOnlyEdit(const QLineEdit *edit)
    {
        // An edit with the focus is left out, because its cursor may have scrolled the text.
        if (!edit->isReadOnly() || edit->text().isEmpty() || edit->hasFocus())
            return;
        // Asks which character lies at the left edge; anything after position 0 means that the
        // start has been scrolled out. The cast is needed because cursorPositionAt() is not const.
        // An edit that shows the start and cuts the end is not reported.
        const int firstShown = const_cast<QLineEdit *>(edit)->cursorPositionAt(QPoint(edit->rect().left() + 1, edit->height() / 2));
        if (firstShown > 0)
            found.append({where(edit) + QStringLiteral(" (shows only the end of its text)"), edit->text(),
                          QSize(edit->fontMetrics().horizontalAdvance(edit->text()), 0), QSize(edit->width(), 0)});
    }

    // Sub-windows lie inside the area, where the user can reach their edges.
    void checkSubWindows(const QMdiArea *area)
    {
        // A sub-window's geometry is relative to the viewport it lies in, so the two rectangles
        // can be compared directly.
        const QRect work = area->viewport()->rect();
        for (const QMdiSubWindow *child : area->subWindowList()) {
            // Maximized and minimized windows are placed by the area itself and are not judged.
            if (!child->isVisible() || child->isMaximized() || child->isMinimized())
                continue;
            if (!work.contains(child->geometry()))
                found.append({where(child) + QStringLiteral(" (a window outside the work area)"), child->windowTitle(),
                              child->geometry().size(), (child->geometry() & work).size()});
        }
    }
};

} // namespace

// Tells whether an edit is wide enough for its whole text, wherever it is scrolled at the moment.
// It uses the current geometry and does not bring pending layouts up to date, so the edit must
// already have its final size.
bool showsWhole(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // An edit without a frame has to pass 0, or the style would take off a border that is not
    // drawn.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    // The edit keeps two pixels beside its text and one for the cursor.
    return edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * 2 + 1 <= contents.width();
}

// Returns the findings in the order the widgets are visited, the window itself first. The window
// has to be shown: while it is hidden no widget counts as visible and the list is empty.
QList<ClippedText> findClippedTexts(QWidget *window, ClippedScope scope)
{
    // Measured as laid out: a text set last may still wait for its layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Finder finder;
    finder.cells = scope == ClippedScope::TextsAndCells;
    QList<QWidget *> widgets = {window};
    widgets += window->findChildren<QWidget *>();
    // Pages and widgets that are hidden are passed over, so a window with tabs has to be measured
    // once per page. findChildren() also returns the contents of dialogs owned by the window;
    // comparing window() leaves those out.
    for (const QWidget *widget : std::as_const(widgets))
        if (widget->isVisible() && widget->window() == window)
            finder.check(widget);
    return finder.found;
}

// One line for each finding, such as: QLabel labName: "Name" needs 80x14, has 60x14. A height of 0
// on both sides means that the width alone was judged. An empty list gives an empty string.
QString describeClippedTexts(const QList<ClippedText> &clipped)
{
    QStringList lines;
    for (const ClippedText &item : clipped)
        lines << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                     .arg(item.where, item.text)
                     .arg(item.needed.width())
                     .arg(item.needed.height())
                     .arg(item.room.width())
                     .arg(item.room.height());
    return lines.join(u'\n');
}

} // namespace vextest
