#pragma once

#include <QTreeWidget>

namespace ordwell {

// The result list: rows of columns, spaced as the system's list view spaces
// them for its font, whose selection shows only while the list has the
// keyboard focus, and which shows that it has the focus even when it has no
// rows.
class ReportListView : public QTreeWidget {
    Q_OBJECT

public:
    explicit ReportListView(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FitHeader();
    void ShowSelection(bool shown);

    QPalette focused_;
};

}  // namespace ordwell
