#include "MessageCatalogue.h"

using namespace Qt::Literals::StringLiterals;

namespace package {

using platform::MessageButton;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

namespace {

const QString CrLf = QStringLiteral("\r\n");

MessageRequest okError(const QString& text)
{
    return {MessageTitle, text, MessageButtons::Ok, MessageIcon::Critical, MessageButton::Ok};
}

MessageRequest yesNoQuestion(const QString& text)
{
    return {MessageTitle, text, MessageButtons::YesNo, MessageIcon::None, MessageButton::No};
}

}  // namespace

std::optional<MessageRequest> catalogueMessage(Catalogue catalogue, int code)
{
    if (catalogue == Catalogue::Lesson) {
        switch (code) {
        case 1:
            return okError(u"1"_s + CrLf + u"Липсва съответстващ конфигурационен файл  "_s + CrLf
                           + u"Моля, копирайте изпълнимия и коректния конфигурационен файл"_s + CrLf
                           + u"в основната директория на урока "_s);
        case 2:
            return yesNoQuestion(u"Желаете ли изход от урока?"_s);
        case 3:
            return okError(u"3"_s + CrLf + u"Използваният конфигурационния файл е некоректен!"_s + CrLf
                           + u"Кодът на несъответствие е: "_s + CrLf + u"Моля, минете през режим Настройка."_s);
        case 4:
            return okError(u"4"_s + CrLf + u"Отговорите не можаха да бъдат записани във файл!"_s + CrLf
                           + u"Моля, повикайте учителя, преди да затворите урока."_s);
        default:
            return std::nullopt;
        }
    }
    switch (code) {
    case 2:
        return yesNoQuestion(u"Да премина ли към друга задача?"_s);
    case 3:
        return yesNoQuestion(u"Задачата е с повишена трудност! "_s + CrLf + u"Смятате ли, че ще се справите?"_s);
    case 4:
        return okError(u"4"_s + CrLf + u"Задачата не можа да бъде записана във файл!"_s + CrLf
                       + u"Проверете отговора за знаци извън кирилица и латиница или повикайте учителя."_s);
    default:
        return std::nullopt;
    }
}

QString askCatalogue(platform::MessageBoxes& boxes, Catalogue catalogue, int code)
{
    const auto request = catalogueMessage(catalogue, code);
    if (!request)
        return QStringLiteral("No");
    return boxes.ask(*request) == MessageButton::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace package
