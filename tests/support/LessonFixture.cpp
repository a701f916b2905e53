#include "LessonFixture.h"

using namespace Qt::Literals::StringLiterals;

void setRegister(package::LessonPackage& package, const QString& flags)
{
    namespace h = package::holder;
    QStringList& lessonCopy = package.list(h::Otgowori, 2);
    QStringList& tasksCopy = package.list(h::List_Un, 4);
    tasksCopy = QStringList{u" "_s};
    for (int n = 1; n <= flags.size(); ++n) {
        const QString flag(flags.at(n - 1));
        while (lessonCopy.size() <= n)
            lessonCopy.append(QString());
        lessonCopy[n] = flag;
        tasksCopy.append(flag);
    }
}

QString registerWithSlotsOff(const QList<int>& off)
{
    QString flags(40, u'1');
    for (int n : off)
        flags[n - 1] = u'0';
    return flags;
}

static void collectMenus(const std::vector<std::unique_ptr<forms::MenuItem>>& items, QSet<QString>& out)
{
    for (const auto& item : items) {
        if (!item->isEnabled())
            out.insert(item->displayName() + u" disabled"_s);
        if (!item->isVisible())
            out.insert(item->displayName() + u" hidden"_s);
        collectMenus(item->children(), out);
    }
}

QSet<QString> lockedParts(lesson::Session& session)
{
    QSet<QString> out;
    for (forms::Form* form : session.forms()) {
        for (const auto& control : form->controls()) {
            if (!control->isEnabled())
                out.insert(control->displayName() + u" disabled"_s);
            if (!control->isVisible())
                out.insert(control->displayName() + u" hidden"_s);
        }
        collectMenus(form->menuBar(), out);
    }
    return out;
}

std::unique_ptr<LessonFixture> startLesson(const QList<int>& off,
                                           const std::function<void(package::LessonPackage&)>& adjust)
{
    package::LessonPackage pkg = package::LessonPackage::shipped();
    setRegister(pkg, registerWithSlotsOff(off));
    if (adjust)
        adjust(pkg);
    auto f = std::make_unique<LessonFixture>(std::move(pkg));
    f->session->start();
    return f;
}

void runSeconds(lesson::LessonWindow& lesson, int seconds)
{
    for (int i = 0; i < 10 * seconds; ++i)
        lesson.Timer1().tick();
}
