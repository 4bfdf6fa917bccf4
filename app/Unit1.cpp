#include "app/Unit1.h"

#include "app/Fonts.h"
#include "app/Guarded.h"
#include "app/Identity.h"
#include "app/ListViewRows.h"
#include "platform/ProgramFolder.h"
#include "repair/ScanRepair.h"
#include "shell/BrowseForDirectory.h"
#include "shell/DisplayText.h"
#include "shell/WebLink.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <initializer_list>

namespace ordwell {
namespace {

constexpr int kNameColumnWidth = 350;
constexpr int kResultColumnWidth = 150;
constexpr char kSelectDirectoryTitle[] = "Select Directory";
constexpr std::uint32_t kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_VALIDATE;

}  // namespace

Tfrm_autoinc_fixer::Tfrm_autoinc_fixer(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      chooseFolder_(BrowseForDirectory)
{
    setupUi(this);
    designSize_ = size();
    setFixedSize(designSize_);

    list->setColumnWidth(0, kNameColumnWidth);
    list->setColumnWidth(1, kResultColumnWidth);
    Label3->setText(kMakerAddress);
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    Image1->setPixmap(QApplication::windowIcon().pixmap(iconSize));

    auto* panel = new QLabel(kApplicationTitle, StatusBar1);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->addWidget(panel, 1);

    ApplyFonts();
    FitLabelsToText();
    for (QWidget* control : std::initializer_list<QWidget*>{Label11, Image2}) {
        rightAnchored_.emplace_back(control, width() - control->geometry().x() - control->width());
    }
    ConnectHandlers();
    list->setFocus();
}

void Tfrm_autoinc_fixer::Button3Click(QObject* /*Sender*/)
{
    // Cancelling scans the program's own folder; its trailing separator then
    // doubles in every path, which the system takes as one.
    std::string folder = ProgramFolder();
    if (chooseFolder_(this, folder, kSelectDirectoryTitle, kBrowseFlags))
        Edit1->setText(DisplayText(folder));
    list->clear();
    ListViewRows rows(*list);
    ScanAndRepair(folder, Table1, rows);
}

void Tfrm_autoinc_fixer::Label3Click(QObject* /*Sender*/)
{
    OpenWebAddress(QUrl(kMakerAddress));
}

void Tfrm_autoinc_fixer::Image2Click(QObject* /*Sender*/)
{
    OpenWebAddress(QUrl(kMakerAddress).resolved(QUrl(kDonationsPath)));
}

void Tfrm_autoinc_fixer::changeEvent(QEvent* event)
{
    // A maximised start lifts the fixed size; coming back from it restores it.
    if (event->type() == QEvent::WindowStateChange && !isMaximized()) {
        setFixedSize(designSize_);
    }
    QMainWindow::changeEvent(event);
}

void Tfrm_autoinc_fixer::resizeEvent(QResizeEvent* event)
{
    for (auto [control, distance] : rightAnchored_) {
        control->move(width() - distance - control->width(), control->y());
    }
    QMainWindow::resizeEvent(event);
}

void Tfrm_autoinc_fixer::ApplyFonts()
{
    Label1->setFont(HeadingFont());
    QFont link = WindowFont();
    link.setUnderline(true);
    Label3->setFont(link);
    QFont button = WindowFont();
    button.setBold(true);
    Button3->setFont(button);
    StatusBar1->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

// Labels take the size of their text and keep their left and top edges. Qt
// measures Wine's Tahoma without the room for accents, 11 pixels high instead
// of the design's 13; that room goes back above the text, so that the text
// sits on the design's line instead of 2 pixels above it.
void Tfrm_autoinc_fixer::FitLabelsToText()
{
    for (QLabel* label : std::initializer_list<QLabel*>{Label2, Label3, Label11}) {
        const int missingAbove = kWindowFontLineHeight - label->fontMetrics().height();
        label->setContentsMargins(0, std::max(0, missingAbove), 0, 0);
    }
    for (QLabel* label : std::initializer_list<QLabel*>{Label1, Label2, Label3, Label11}) {
        label->resize(label->sizeHint());
    }
}

void Tfrm_autoinc_fixer::ConnectHandlers()
{
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(Button3); }));
    connect(Label3, &ClickableLabel::clicked, this, Guarded([this] { Label3Click(Label3); }));
    connect(Image2, &ClickableLabel::clicked, this, Guarded([this] { Image2Click(Image2); }));
}

}  // namespace ordwell
