// Draws the lesson's placeholder pictures into content/pictures: each one a frame, a title and
// its number, in the sizes the windows show them (the small ones fit the 103x144 glossary box).
// It is run by hand when the set changes, not at build time, so that the pictures in the
// repository stay byte-for-byte what was reviewed:
//     make_pictures <repo>/content/pictures

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringView>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

struct Placeholder {
    QStringView file;
    int number;
    int width;
    int height;
    QStringView title;
};

// Glossary pictures are small; pictures for the points and the tasks are larger.
constexpr Placeholder kPictures[] = {
    {u"g01.jpg", 1, 400, 300, u"Типове езици за програмиране"},
    {u"g02.jpg", 2, 400, 300, u"Правоъгълник със страни a и b"},
    {u"g03.jpg", 3, 80, 100, u"Параметри"},
    {u"g04.jpg", 4, 600, 450, u"Неструктурна програма"},
    {u"g05.jpg", 5, 600, 450, u"Структурна програма"},
    {u"g06.jpg", 6, 400, 300, u"Модулна програма"},
    {u"g07.jpg", 7, 400, 300, u"Подпрограма"},
    {u"g08.jpg", 8, 600, 450, u"Извикване на функция"},
    {u"g09.jpg", 9, 400, 300, u"Деклариране на функция"},
    {u"g10.jpg", 10, 400, 300, u"Дефиниране на функция"},
    {u"g11.jpg", 11, 80, 100, u"Аргументи"},
    {u"g12.jpg", 12, 80, 100, u"Връщана стойност"},
    {u"g13.jpg", 13, 600, 450, u"Стек на извикванията"},
    {u"g14.jpg", 14, 80, 100, u"Рекурсия"},
    {u"g15.jpg", 15, 80, 100, u"Модул"},
    {u"g16.jpg", 16, 400, 300, u"Блок-схема на двоично търсене"},
    {u"g17.jpg", 17, 80, 100, u"Функция"},
    {u"g18.jpg", 18, 80, 100, u"Най-голям общ делител"},
    {u"w02.jpg", 2, 300, 120, u"Подкрепено от фондация \"Пример за знание\""},
};

// A few boxes joined by arrows: enough to tell a diagram from a photo at a glance.
void drawDiagram(QPainter& p, const QRect& area, int boxes)
{
    const int gap = area.width() / (boxes * 3 + 1);
    const int boxWidth = gap * 2;
    const int boxHeight = area.height() / 3;
    const int top = area.top() + (area.height() - boxHeight) / 2;
    p.setPen(QPen(QColor(40, 60, 110), 2));
    for (int i = 0; i < boxes; ++i) {
        const int left = area.left() + gap + i * (boxWidth + gap);
        p.setBrush(QColor(255, 255, 255));
        p.drawRoundedRect(QRect(left, top, boxWidth, boxHeight), 6, 6);
        if (i + 1 < boxes) {
            const int y = top + boxHeight / 2;
            const int x0 = left + boxWidth;
            const int x1 = x0 + gap;
            p.drawLine(x0, y, x1, y);
            p.drawLine(x1, y, x1 - 6, y - 4);
            p.drawLine(x1, y, x1 - 6, y + 4);
        }
    }
}

QImage drawPicture(const Placeholder& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((picture.number * 47) % 360, 35, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const bool small = picture.width < 120;
    const int margin = small ? 4 : 10;
    p.setPen(QPen(QColor(30, 30, 60), small ? 2 : 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(1, 1, picture.width - 3, picture.height - 3));

    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(small ? 10 : std::max(16, picture.height / 14));
    titleFont.setBold(true);
    p.setFont(titleFont);
    const int titleHeight = small ? picture.height / 2 - margin : picture.height / 5;
    const QRect titleRect(margin, margin, picture.width - 2 * margin, titleHeight);
    p.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, picture.title.toString());

    QFont numberFont(QStringLiteral("DejaVu Sans"));
    numberFont.setPixelSize(small ? 30 : picture.height / 5);
    numberFont.setBold(true);
    p.setFont(numberFont);
    p.setPen(QColor(150, 40, 40));
    const QRect rest(margin, margin + titleHeight, picture.width - 2 * margin,
                     picture.height - titleHeight - 2 * margin);
    if (small || picture.height < 200) {
        p.drawText(rest, Qt::AlignCenter, QString::number(picture.number));
    } else {
        const QRect diagram(rest.left(), rest.top(), rest.width(), rest.height() * 2 / 3);
        drawDiagram(p, diagram, 2 + picture.number % 3);
        p.setPen(QColor(150, 40, 40));
        p.drawText(QRect(rest.left(), diagram.bottom(), rest.width(), rest.height() / 3),
                   Qt::AlignCenter, QString::number(picture.number));
    }
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: make_pictures <output folder>\n", stderr);
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    QTextStream log(stdout);
    for (const Placeholder& picture : kPictures) {
        const QString path = out.filePath(picture.file.toString());
        if (!drawPicture(picture).save(path, "JPG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        log << path << u' ' << picture.width << u'x' << picture.height << Qt::endl;
    }
    return 0;
}
