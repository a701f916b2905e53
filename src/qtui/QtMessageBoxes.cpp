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
    QPushButton* retry = nullptr;
    QPushButton* back = nullptr;
    QPushButton* leave = nullptr;
    if (request.buttons == platform::MessageButtons::RetryBackLeave) {
        retry = box.addButton(QStringLiteral("Опитай &отново"), QMessageBox::AcceptRole);
        back = box.addButton(QStringLiteral("Обратно към &урока"), QMessageBox::RejectRole);
        leave = box.addButton(QStringLiteral("&Изход без запис"), QMessageBox::DestructiveRole);
        retry->setAccessibleDescription(QStringLiteral("Записът се опитва още веднъж"));
        back->setAccessibleDescription(QStringLiteral("Урокът продължава, отговорите остават в програмата"));
        leave->setAccessibleDescription(QStringLiteral("Програмата се затваря, без отговорите да са записани"));
        box.setDefaultButton(request.defaultButton == MessageButton::Retry   ? retry
                             : request.defaultButton == MessageButton::Leave ? leave
                                                                             : back);
        // Escape and the close box take the safe way: back to the lesson.
        box.setEscapeButton(back);
    } else if (request.buttons == platform::MessageButtons::YesNo) {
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
    if (clicked && clicked == retry)
        return MessageButton::Retry;
    if (clicked && clicked == back)
        return MessageButton::Back;
    if (clicked && clicked == leave)
        return MessageButton::Leave;
    return MessageButton::Closed;
}

}  // namespace qtui
