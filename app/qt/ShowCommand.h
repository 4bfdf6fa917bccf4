#pragma once

#include "app/ShowCommand.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ordwell {

// Where a window with this frame size sits centred on the screen, never above
// or left of the screen's corner.
QPoint CentredPosition(const QRect& screen, const QSize& frame);

// Places the window centred on the primary screen and shows it as asked.
void ShowForm(QWidget& form, ShowCommand command);

}  // namespace ordwell
