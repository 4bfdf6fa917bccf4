#include "app/qt/PasswordDialog.h"

#include "app/Texts.h"
#include "platform/Session.h"
#include "shell/qt/DisplayText.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordwell {
namespace {

constexpr char kEntryDescription[] = "What is typed is not shown";

}  // namespace

std::optional<std::string> AskTablePassword(const std::string& tablePath)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("PasswordDialog");
    dialog.setWindowTitle(text::kPasswordCaption);
    const QString tableName = QFileInfo(DisplayText(tablePath)).fileName();
    // An ampersand would mark a shortcut in a label that names an entry: doubled, it shows as itself.
    auto* prompt = new QLabel(QString(text::kPasswordPrompt).arg(QString(tableName).replace('&', "&&")), &dialog);
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName("Password");
    // The prompt is the entry's label for assistive tools, too.
    prompt->setBuddy(entry);
    entry->setAccessibleDescription(kEntryDescription);
    entry->setEchoMode(QLineEdit::Password);
    entry->setMaxLength(Session::kLongestPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // An empty password can never match, so it is not offered to the engine.
    ok->setEnabled(false);
    QObject::connect(entry, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(prompt);
    layout->addWidget(entry);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Typed text becomes the single-byte form the table's checksum was made from.
    return entry->text().toLatin1().toStdString();
}

}  // namespace ordwell
