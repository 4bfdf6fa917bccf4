#include "app/qt/ShowCommand.h"

#include "app/Design.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ordwell {

// Where this window is built, a program is given no such request.
ShowCommand StartupShowCommand()
{
    return ShowCommand::Normal;
}

QPoint CentredPosition(const QRect& screen, const QSize& frame)
{
    return screen.topLeft() + QPoint(design::CentredOffset(screen.width(), frame.width()),
                                     design::CentredOffset(screen.height(), frame.height()));
}

namespace {

// Places the client area, whose position Qt keeps exactly, with the frame's
// margins around it; moving by the frame would rely on Qt having seen the frame.
void CentreFrame(QWidget& form)
{
    const QMargins frame = form.windowHandle()->frameMargins();
    const QPoint frameCorner =
        CentredPosition(QGuiApplication::primaryScreen()->geometry(), form.size().grownBy(frame));
    form.setGeometry(QRect(frameCorner + QPoint(frame.left(), frame.top()), form.size()));
}

// A window manager frames a window only when it maps it, so before the first
// showing the frame may be unknown and the client area taken for it. Once the
// window is exposed its frame is known: the frame is centred again, once, and
// where the window manager moves it later is its own business.
class CentreFrameWhenKnown : public QObject {
public:
    explicit CentreFrameWhenKnown(QWidget& form) : QObject(&form), form_(form)
    {
        form.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*window*/, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && form_.windowHandle()->isExposed()) {
            form_.windowHandle()->removeEventFilter(this);
            if (form_.windowState() == Qt::WindowNoState)
                CentreFrame(form_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& form_;
};

}  // namespace

void ShowForm(QWidget& form, ShowCommand command)
{
    form.winId();  // the native window knows its frame, where the platform tells it before showing
    CentreFrame(form);
    new CentreFrameWhenKnown(form);
    switch (command) {
    case ShowCommand::Maximized:
        // The frame is fixed; only a maximised start may fill the screen.
        form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        form.showMaximized();
        break;
    case ShowCommand::Minimized:
        form.setAttribute(Qt::WA_ShowWithoutActivating);
        form.showMinimized();
        break;
    case ShowCommand::Normal:
        form.show();
        break;
    }
}

}  // namespace ordwell
