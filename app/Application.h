#pragma once

#include <QApplication>

namespace ordwell {

// The application object: the title every window and error box carries, the
// version and description, the program icon, the window font, and the
// password dialog of the database session.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // A last net for an exception that some handler let through without the
    // guard: it is shown like any other instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ordwell
