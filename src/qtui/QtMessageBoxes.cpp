#include "QtMessageBoxes.h"

#include "Convert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qtui {

using platform::MessageButton;

platform::MessageButton QtMessageBoxes::ask(const platform::MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(toWidgetText(request.text));
    box.setIcon(request.icon == platform::MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);

    // The program speaks Bulgarian whether or not a Qt translation is installed.
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (request.buttons == platform::MessageButtons::YesNo) {
        yes = box.addButton(QMessageBox::Yes);
        no = box.addButton(QMessageBox::No);
        yes->setText(QStringLiteral("Да"));
        no->setText(QStringLiteral("Не"));
        box.setDefaultButton(request.defaultButton == MessageButton::No ? no : yes);
    } else {
        ok = box.addButton(QMessageBox::Ok);
        ok->setText(QStringLiteral("OK"));
        box.setDefaultButton(ok);
    }

    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == ok)
        return MessageButton::Ok;
    if (clicked && clicked == yes)
        return MessageButton::Yes;
    if (clicked && clicked == no)
        return MessageButton::No;
    return MessageButton::Closed;
}

}  // namespace qtui
