#include "MessageCatalogue.h"

#include "platform/Windows1251.h"

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace package {

using platform::MessageButton;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

namespace {

// Every message breaks its lines with CR LF, the same line end the lesson's texts use.
const QString CrLf = QStringLiteral("\r\n");

MessageRequest okError(const QString& text)
{
    // An error has a single Ok button, which is also its default.
    return {MessageTitle, text, MessageButtons::Ok, MessageIcon::Critical, MessageButton::Ok};
}

MessageRequest yesNoQuestion(const QString& text)
{
    // A question has no icon, and No is its default answer.
    return {MessageTitle, text, MessageButtons::YesNo, MessageIcon::None, MessageButton::No};
}

// The situation's own words on a line of their own, when there are any.
QString detailLine(const QString& detail)
{
    // An empty detail adds nothing, not even an empty line, so the message keeps its usual layout.
    return detail.isEmpty() ? QString() : detail + CrLf;
}

}  // namespace

std::optional<MessageRequest> catalogueMessage(Catalogue catalogue, int code, const QString& detail)
{
    // Any catalogue other than Lesson falls through to the second switch. Codes 1 in every
    // catalogue, and 2 to 5 outside the two switches, give no message.
    if (catalogue == Catalogue::Lesson) {
        switch (code) {
        // Numbered messages (1, 3, 4, 5) start with their code on a line of its own; the code 2
        // questions do not.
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
            // Back to the lesson is the default: nothing is lost that way.
            return MessageRequest{
                MessageTitle,
                u"4"_s + CrLf + u"Отговорите не можаха да бъдат записани във файл!"_s + CrLf + detailLine(detail)
                    + u"Можете да опитате отново, да се върнете към урока (отговорите остават в програмата) "
                      u"или да излезете без запис на отговорите."_s,
                MessageButtons::RetryBackLeave, MessageIcon::Critical, MessageButton::Back};
        case 5:
            return yesNoQuestion(
                u"5"_s + CrLf + u"Някои отговори съдържат знаци, които файлът с отговорите не може да запази:"_s + CrLf
                + detailLine(detail)
                + u"Да се запишат ли отговорите със заместителите след стрелките и да се излезе от урока?"_s + CrLf
                + u"(„Не“ връща към урока, без нищо да се промени.)"_s);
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
        return okError(u"4"_s + CrLf + u"Задачата не можа да бъде записана във файл!"_s + CrLf + detailLine(detail)
                       + u"Написаното остава в програмата; опитайте отново или повикайте учителя."_s);
    case 5:
        return yesNoQuestion(u"5"_s + CrLf + u"Текстът съдържа знаци, които файлът не може да запази:"_s + CrLf
                             + detailLine(detail) + u"Да се запише ли файлът със заместителите след стрелките?"_s);
    default:
        return std::nullopt;
    }
}

QString askCatalogue(platform::MessageBoxes& boxes, Catalogue catalogue, int code, const QString& detail)
{
    // Every answer other than Yes becomes "No", including Closed and a code that has no message.
    return askCatalogueButton(boxes, catalogue, code, detail) == MessageButton::Yes ? QStringLiteral("Yes")
                                                                                    : QStringLiteral("No");
}

MessageButton askCatalogueButton(platform::MessageBoxes& boxes, Catalogue catalogue, int code, const QString& detail)
{
    const auto request = catalogueMessage(catalogue, code, detail);
    // An unknown code shows nothing and reads as Closed.
    if (!request)
        return MessageButton::Closed;
    return boxes.ask(*request);
}

QString writeFailureText(const QString& name, const platform::WriteResult& result)
{
    using platform::WriteStatus;
    const QString quoted = u"„"_s + name + u"“"_s;
    // The status is handled first. Only Failed, and any value this switch does not return for,
    // reach the errno switch below. Ok gives an empty string.
    switch (result.status) {
    case WriteStatus::Ok:
        return {};
    case WriteStatus::InvalidName:
        return quoted + u" не е допустимо име на файл."_s;
    case WriteStatus::Unrepresentable:
        return u"Текстът съдържа знак, който файлът не може да запази."_s;
    case WriteStatus::NotAFile:
        // For NotAFile the errno serves only to tell a folder apart from any other kind of entry.
        if (result.error == EISDIR)
            return u"На мястото на файла "_s + quoted + u" има папка със същото име."_s;
        return u"На мястото на файла "_s + quoted + u" има нещо друго, а не обикновен файл."_s;
    case WriteStatus::Failed:
        break;
    }
    switch (result.error) {
    case EACCES:
    case EPERM:
        return u"Папката на урока не разрешава запис на файла "_s + quoted + u" (няма права за запис)."_s;
    case EROFS:
        return u"Носителят с папката на урока е само за четене."_s;
    case ENOSPC:
        return u"На диска няма свободно място за файла "_s + quoted + u"."_s;
    case EDQUOT:
        return u"Дисковата квота на потребителя е изчерпана."_s;
    case EIO:
        return u"Носителят върна грешка при запис (входно-изходна грешка)."_s;
    case ENOENT:
    case ENOTDIR:
        return u"Папката на урока вече не съществува."_s;
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN:
        return u"Носителят с папката на урока вече не е достъпен."_s;
    case EBUSY:
    case ETXTBSY:
        return u"Файлът "_s + quoted + u" е зает от друга програма."_s;
    case ENAMETOOLONG:
        return u"Името "_s + quoted + u" е твърде дълго за този носител."_s;
    case EFBIG:
        return u"Файлът "_s + quoted + u" е твърде голям за този носител."_s;
    case EMFILE:
    case ENFILE:
        return u"Програмата не може да отвори повече файлове."_s;
    // An error of 0 means the write failed without a system code, so the sentence names no cause.
    case 0:
        return u"Файлът "_s + quoted + u" не можа да бъде записан."_s;
    default:
        // Not one of the usual causes: the system's own words, so that a teacher can look it up.
        return u"Файлът "_s + quoted
               + u" не можа да бъде записан: системна грешка %1 (%2)."_s.arg(result.error)
                     .arg(QString::fromLocal8Bit(std::strerror(result.error)));
    }
}

QString standInList(const QList<char32_t>& characters)
{
    QStringList parts;
    for (const char32_t c : characters) {
        // fromUcs4 turns a character above U+FFFF into its surrogate pair, so such a character is
        // shown whole.
        const QString shown = QString::fromUcs4(&c, 1);
        const bool visible = QChar::isPrint(c) && !QChar::isSpace(c);
        // Characters that do not print, and spaces, are shown by code point instead: a tab becomes
        // "U+0009", padded to four hex digits.
        const QString name = visible ? shown : u"U+"_s + u"%1"_s.arg(quint32(c), 4, 16, QChar(u'0')).toUpper();
        parts << name + u" → "_s + platform::cp1251::standInFor(c);
    }
    // Entries are joined with ", " in the order given, and duplicates are kept.
    return parts.join(u", "_s);
}

}  // namespace package
