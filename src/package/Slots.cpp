/*
 * Gives each of the 40 settings slots a group and a one-sentence description, both kept in a fixed
 * table in which slot n sits at index n - 1. slotGroup and slotMeaning both reach the table
 * through one private accessor that turns the enum into its number. Because of this, the rows must
 * stay in the same order as the Slot enumerators. slotGroupTitle supplies each group's heading, so
 * a tool can list the slots under the group that slotGroup reports.
 */
#include "Slots.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace package {

namespace {

// One row of the table: the slot's group and a pointer to its static UTF-16 text. The text is
// turned into a QString only when slotMeaning is called.
struct SlotInfo {
    SlotGroup group;
    const char16_t* meaning;
};

// A single literal shared by every Unused row, so all the slots without effect read exactly alike.
constexpr const char16_t* NoEffect = u"Няма действие в този урок.";

// Index n - 1 describes slot n.
const SlotInfo Infos[SlotCount] = {
    {SlotGroup::TasksWindow, u"Списъкът със задачи може да се ползва; иначе е заключен до първия запис на задача."},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Clocks, u"Часовникът на задачата се вижда; иначе е скрит, но времето тече."},
    {SlotGroup::TasksWindow,
     u"Речникът може да се ползва и последно избраният термин се избира отново; иначе е заключен."},
    {SlotGroup::Clocks, u"Упътването към задачата се показва, щом мине времето до него; иначе не се показва."},
    {SlotGroup::TasksWindow, u"Когато времето на задачата изтече, се показва решението на автора; иначе се вижда само "
                             u"решението на първата задача."},
    {SlotGroup::LessonWindow, u"Менюто „Цвят/шрифт“ може да се ползва."},
    {SlotGroup::TasksWindow, u"При избора на задачи може да се избира нивото на трудност."},
    {SlotGroup::LessonWindow, u"„Допълнителен материал“ от информацията за урока може да се отваря."},
    {SlotGroup::LessonWindow,
     u"Планът на урока и текстовете на точките са достъпни; иначе ученикът вижда само забрана."},
    {SlotGroup::Saving, u"Менюто „Запис само решение“ може да се ползва."},
    {SlotGroup::Saving, u"При изход от урока въведените отговори се записват във файл за учителя."},
    {SlotGroup::Clocks, u"Докато тече времето на точка, се вижда лентата ѝ, а „Задачи/Речник“ чака тя да свърши."},
    {SlotGroup::TasksWindow, u"Менюто „Допълнително“ на прозореца със задачите е разрешено от началото."},
    {SlotGroup::Saving, u"Менюто „Запис условие+решение“ се вижда и може да се ползва."},
    {SlotGroup::Clocks,
     u"„Задачи/Речник“ може да се отвори от началото, а не едва когато изтекат времената на всички точки."},
    {SlotGroup::Clocks, u"Планът остава достъпен, докато тече времето на избраната точка."},
    {SlotGroup::Clocks, u"Отново избрана точка продължава оставащото си време, вместо да започне отначало."},
    {SlotGroup::LessonWindow, u"Отваря „Държавни образователни изисквания“, заедно със слот 21 и „Цел на урока“, и "
                              u"показва лентата на напредъка."},
    {SlotGroup::LessonWindow, u"Отваря „Продължителност на урока“, а заедно със слот 22 и „Междупредметни връзки“."},
    {SlotGroup::LessonWindow,
     u"Заедно със слот 19 отваря „Цел на урока“, а заедно със слот 23 – „Вътрешно предметни връзки“."},
    {SlotGroup::LessonWindow, u"Отваря „Необходими пособия“, а заедно със слот 20 и „Междупредметни връзки“."},
    {SlotGroup::LessonWindow, u"Отваря „Ход на урока“, а заедно със слот 21 и „Вътрешно предметни връзки“."},
    {SlotGroup::LessonWindow, u"Изгледът „Фокус“ може да се ползва и в двата прозореца."},
    {SlotGroup::TasksWindow, u"Преди задача с ниво над 1 ученикът получава предупреждение."},
    {SlotGroup::TasksWindow, u"При избора на задачи може да се избира видът на решението."},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Saving, u"Казва, че текстовете на задачите са кодирани, и сменя адреса на файла с отговорите; "
                        u"в този урок не са, затова 0 (иначе задачите стават нечетими)."},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
    {SlotGroup::Unused, NoEffect},
};

// The only place that indexes the table. For example, Slot::Plan (10) reads Infos[9], and
// Slot::Unused40 (40) reads the last row, Infos[39].
const SlotInfo& info(Slot slot)
{
    const int n = slotNumber(slot);
    // Holds the 1..40 precondition that slotAt states, but only in builds where Q_ASSERT is
    // active.
    Q_ASSERT(n >= 1 && n <= SlotCount);
    return Infos[n - 1];
}

}  // namespace

SlotGroup slotGroup(Slot slot)
{
    return info(slot).group;
}

QString slotMeaning(Slot slot)
{
    // fromUtf16 with no length reads up to the literal's terminating null and builds a new QString
    // on every call.
    return QString::fromUtf16(info(slot).meaning);
}

QString slotGroupTitle(SlotGroup group)
{
    // The switch has no default case, so compilers that warn on unhandled enumerators will flag a
    // group added without a heading.
    switch (group) {
    case SlotGroup::LessonWindow:
        return u"Прозорец на урока"_s;
    case SlotGroup::TasksWindow:
        return u"Прозорец със задачите"_s;
    case SlotGroup::Clocks:
        return u"Часовници"_s;
    case SlotGroup::Saving:
        return u"Записване"_s;
    case SlotGroup::Unused:
        return u"Без действие в този урок"_s;
    }
    // Reached only by a value that matches none of the enumerators, such as an integer cast to
    // SlotGroup; it answers an empty heading.
    return {};
}

}  // namespace package
