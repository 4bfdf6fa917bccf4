#include "app/qt/Unit1.h"

#include "app/Design.h"
#include "app/Identity.h"
#include "app/OpenDirectory.h"
#include "app/Texts.h"
#include "app/qt/Fonts.h"
#include "app/qt/Guarded.h"
#include "app/qt/HighContrast.h"
#include "app/qt/ListViewRows.h"
#include "shell/qt/BrowseForDirectory.h"
#include "shell/qt/DisplayText.h"
#include "shell/qt/WebLink.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ordwell {
namespace {

constexpr std::uint32_t kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_VALIDATE;

QColor Colour(const design::Colour& colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// The colour of one role, whether the window is active or not.
void SetColour(QWidget& control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, colour);
    control.setPalette(palette);
}

}  // namespace

Tfrm_autoinc_fixer::Tfrm_autoinc_fixer(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      chooseFolder_(BrowseForDirectory)
{
    setupUi(this);
    ApplyDesign();
    designSize_ = size();
    setFixedSize(designSize_);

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
    ListViewRows rows(*list);
    OpenDirectory({[this](std::string& folder) {
                       return chooseFolder_(this, folder, text::kSelectDirectory, kBrowseFlags);
                   },
                   [this](const std::string& folder) { Edit1->setText(DisplayText(folder)); },
                   [this] { list->clear(); }},
                  rows, Table1);
}

void Tfrm_autoinc_fixer::Label3Click(QObject* /*Sender*/)
{
    OpenWebAddress(QUrl(kMakerAddress));
}

void Tfrm_autoinc_fixer::Image2Click(QObject* /*Sender*/)
{
    OpenWebAddress(QUrl(QString::fromStdString(DonationsAddress())));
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

// The design's places, sizes, texts and colours; the stored design holds the
// controls' kinds and their settings of Qt's own.
void Tfrm_autoinc_fixer::ApplyDesign()
{
    resize(design::kClientWidth, design::kClientHeight);
    StatusBar1->setFixedHeight(design::kStatusBarHeight);
    const std::pair<QWidget*, design::Box> boxes[] = {
        {list, design::kList},     {Edit1, design::kEdit1},   {Button3, design::kButton3},
        {Label1, design::kLabel1}, {Label2, design::kLabel2}, {Image1, design::kImage1},
        {Label3, design::kLabel3}, {Label11, design::kLabel11}, {Image2, design::kImage2},
    };
    for (const auto& [control, box] : boxes)
        control->setGeometry(box.left, box.top, box.width, box.height);
    list->setColumnWidth(0, design::kNameColumnWidth);
    list->setColumnWidth(1, design::kResultColumnWidth);
    // The columns' titles stay empty on the screen; a screen reader names them.
    list->headerItem()->setData(0, Qt::AccessibleTextRole, QString::fromUtf8(text::kNameColumn));
    list->headerItem()->setData(1, Qt::AccessibleTextRole, QString::fromUtf8(text::kResultColumn));
    StatusBar1->setAccessibleName(QString::fromUtf8(text::kStatusBar));

    setWindowTitle(kApplicationTitle);
    Label1->setText(kApplicationTitle);
    Label2->setText(text::kPurpose);
    Label3->setText(kMakerAddress);
    Label11->setText(text::kAppeal);
    Button3->setText(text::kOpenDirectory);

    // Under high contrast the design's colours would be unreadable (the
    // button's black label on a black button): the palette's stand instead.
    if (IsHighContrast(palette())) {
        SetColour(*Label3, QPalette::WindowText, palette().color(QPalette::Active, QPalette::Link));
        return;
    }
    SetColour(*Edit1, QPalette::Base, Colour(design::kEdit1Colour));
    SetColour(*Label1, QPalette::WindowText, Colour(design::kHeadingColour));
    SetColour(*Label3, QPalette::WindowText, Colour(design::kLinkColour));
    SetColour(*Button3, QPalette::ButtonText, Colour(design::kButton3TextColour));
}

// The design's fonts whatever the platform's theme says, also when it sets
// the application's font once the window stands: the window's own font, with
// every property given, is what its controls take theirs from.
void Tfrm_autoinc_fixer::ApplyFonts()
{
    QFont window = WindowFont();
    window.setResolveMask(QFont::AllPropertiesResolved);
    setFont(window);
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
        const int missingAbove = design::kWindowFontLineHeight - label->fontMetrics().height();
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
