#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// The lesson package: every list, text and picture of the one lesson the program plays, addressed
// by holder name and index as the windows address them ("Wremena", 4). The shipped contents are
// compiled into the program; the windows change some items during a run, nothing is written back.
namespace package {

// A picture of the package: the resource it is decoded from when first shown. Two pictures are
// the same picture when they name the same resource; an empty source is "no picture".
struct Picture {
    QString source;
    bool isEmpty() const { return source.isEmpty(); }
    friend bool operator==(const Picture&, const Picture&) = default;
};

class LessonPackage {
public:
    // The package compiled into the program. Aborts with a message naming the fault when the
    // shipped package breaks an invariant: the tests load it too, so that can only happen to a
    // build whose tests failed.
    static LessonPackage shipped();

    // Loads a package from a folder or resource prefix holding package.json. On failure returns
    // false and fills `errors`; `out` is then unspecified.
    static bool load(const QString& root, LessonPackage& out, QStringList& errors);

    bool hasList(QStringView name, int index) const;
    bool hasText(QStringView name, int index) const;
    bool hasPicture(QStringView name, int index) const;

    // A missing holder reads as empty; writing to a missing list creates it.
    const QStringList& list(QStringView name, int index) const;
    QStringList& list(QStringView name, int index);
    // Item `item` of a list, or an empty string past its end.
    QString item(QStringView name, int index, int item) const;

    QString text(QStringView name, int index) const;
    void setText(QStringView name, int index, const QString& text);

    Picture picture(QStringView name, int index) const;

    // The lesson's invariants (plan size, per-task items, picture numbers, code page); empty
    // when the package is sound.
    QStringList validate() const;

private:
    static QString key(QStringView name, int index);
    QHash<QString, QStringList> m_lists;
    QHash<QString, QString> m_texts;
    QHash<QString, Picture> m_pictures;
};

// Holder names, so that a typo is a compile error rather than an empty list at run time.
namespace holder {
inline constexpr QStringView Plan_Sorel = u"Plan_Sorel";
inline constexpr QStringView Podtochki = u"Podtochki";
inline constexpr QStringView Dopyln_M = u"Dopyln_M";
inline constexpr QStringView Reklama_Par = u"Reklama_Par";
inline constexpr QStringView glos_All = u"glos_All";
inline constexpr QStringView Glos = u"Glos";
inline constexpr QStringView Wremena = u"Wremena";
inline constexpr QStringView Uslowie_L = u"Uslowie_L";
inline constexpr QStringView Redowe_L = u"Redowe_L";
inline constexpr QStringView Grafika_G = u"Grafika_G";
inline constexpr QStringView Grafika_W = u"Grafika_W";
inline constexpr QStringView Spi_GR = u"Spi_GR";
// Initial contents of the windows' hidden service lists.
inline constexpr QStringView List_Ur = u"List_Ur";
inline constexpr QStringView List_Un = u"List_Un";
inline constexpr QStringView Otgowori = u"Otgowori";
// Deployment values: the file names of the answers record, chosen by a lesson setting.
inline constexpr QStringView Adresi = u"Adresi";
}  // namespace holder

}  // namespace package
