#include "app/ErrorDisplay.h"

#include "app/Identity.h"
#include "platform/Exceptions.h"
#include "shell/DisplayText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

namespace ordwell {
namespace {

// A press or a drag in progress must not survive into the box's own loop.
void CancelMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
}

// The message to show, or nothing for the silent abort.
std::optional<std::string> MessageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void ShowErrorBox(const std::string& text)
{
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    {
        QMessageBox box(QMessageBox::Critical, kApplicationTitle, DisplayText(text),
                        QMessageBox::Ok, active);
        // File names in messages may contain markup characters; show them as they are.
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    if (active) {
        active->activateWindow();
    }
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

std::string ErrorBoxText(std::string message)
{
    // Compared as unsigned bytes, a multi-byte character's last byte is above '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

void ShowException(std::exception_ptr failure) noexcept
{
    CancelMouseCapture();
    if (std::optional<std::string> message = MessageOf(failure)) {
        ShowErrorBox(ErrorBoxText(std::move(*message)));
    }
}

}  // namespace ordwell
