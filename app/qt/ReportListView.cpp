#include "app/qt/ReportListView.h"

#include "app/Design.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace ordwell {
namespace {

// The height of a line of the list's font. Qt measures Tahoma without the
// room for accents, 11 pixels high where the system's list view counts 13,
// and the rows must hold what that room holds.
int LineHeight(const QFontMetrics& metrics)
{
    return std::max(design::kWindowFontLineHeight, metrics.height());
}

// Rows spaced as the system's list view spaces them: a line and one pixel.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(LineHeight(option.fontMetrics) + design::kListRowPadding);
        return size;
    }
};

}  // namespace

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent), focused_(palette())
{
    setItemDelegate(new RowDelegate(this));
    FitHeader();
    ShowSelection(false);
}

void ReportListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        FitHeader();
    QTreeWidget::changeEvent(event);
}

// The header as high as the system's list view makes it: a line and four pixels.
void ReportListView::FitHeader()
{
    header()->setFixedHeight(LineHeight(fontMetrics()) + design::kListHeaderPadding);
}

void ReportListView::focusInEvent(QFocusEvent* event)
{
    ShowSelection(true);
    QTreeWidget::focusInEvent(event);
}

void ReportListView::focusOutEvent(QFocusEvent* event)
{
    ShowSelection(false);
    QTreeWidget::focusOutEvent(event);
}

void ReportListView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // Qt marks the focus on the current row only, and an empty list has none;
    // the list has the focus from the start, rows or not.
    if (!hasFocus() || currentItem())
        return;
    QStylePainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = viewport()->rect();
    // Some styles draw a focus frame only once keys have moved the focus.
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.backgroundColor = palette().color(QPalette::Base);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void ReportListView::ShowSelection(bool shown)
{
    if (shown) {
        setPalette(focused_);
        return;
    }
    // Selected rows are painted exactly like unselected ones.
    QPalette hidden = focused_;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        hidden.setBrush(group, QPalette::Highlight, focused_.brush(group, QPalette::Base));
        hidden.setBrush(group, QPalette::HighlightedText, focused_.brush(group, QPalette::Text));
    }
    setPalette(hidden);
}

}  // namespace ordwell
