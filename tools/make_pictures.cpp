// Draws the lesson's pictures into content/pictures: the diagrams of the glossary terms and the
// tasks (g01.jpg to g18.jpg) and the sponsor's emblem (w02.jpg). Some fit the lesson window's
// picture box (at most 103x144) or the tasks window's box (at most 220x172); the larger ones are
// meant for the full-size picture window. It is run by hand when a picture changes, not at build
// time, so that the pictures in the repository stay byte-for-byte what was reviewed:
//     make_pictures <repo>/content/pictures
// It draws only with the DejaVu fonts (Debian's fonts-dejavu-core) and refuses to run without
// them, so that a machine with other fonts cannot silently produce different pictures.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

const QString kSans = u"DejaVu Sans"_s;
const QString kMono = u"DejaVu Sans Mono"_s;

const QColor kInk(25, 40, 80);
const QColor kRed(185, 35, 35);
const QColor kGreenInk(20, 110, 40);
const QColor kGreyInk(110, 110, 120);
const QColor kPaper(255, 255, 255);
const QColor kBlue(218, 231, 250);
const QColor kGreen(214, 240, 214);
const QColor kYellow(255, 244, 196);
const QColor kGrey(232, 232, 236);
const QColor kPink(250, 222, 222);

QFont sans(int px, bool bold = false)
{
    QFont f(kSans);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont mono(int px, bool bold = false)
{
    QFont f(kMono);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void text(QPainter& p, const QRectF& r, const QString& s, const QFont& font, const QColor& colour = kInk,
          int flags = Qt::AlignCenter)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, s);
    p.restore();
}

// Text with its top-left corner at `at`.
void textAt(QPainter& p, QPointF at, const QString& s, const QFont& font, const QColor& colour = kInk)
{
    text(p, QRectF(at, QSizeF(2000, 2000)), s, font, colour, Qt::AlignLeft | Qt::AlignTop);
}

qreal textWidth(const QString& s, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(s);
}

void arrowHead(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal size)
{
    const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const qreal spread = std::numbers::pi / 7;
    const QPolygonF head{to,
                         to - QPointF(size * std::cos(angle - spread), size * std::sin(angle - spread)),
                         to - QPointF(size * std::cos(angle + spread), size * std::sin(angle + spread))};
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
    p.restore();
}

// A line through `points` with an arrow head at its last point.
void arrow(QPainter& p, const QList<QPointF>& points, const QColor& colour = kInk, qreal width = 1.6,
           qreal head = 8, Qt::PenStyle style = Qt::SolidLine)
{
    p.save();
    QPen pen(colour, width, style);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Stop the line short of the tip so that it does not poke through the head.
    QList<QPointF> line = points;
    const QLineF last(line.at(line.size() - 2), line.last());
    if (last.length() > head)
        line.last() = last.pointAt((last.length() - head * 0.6) / last.length());
    p.drawPolyline(line.constData(), static_cast<int>(line.size()));
    p.restore();
    arrowHead(p, points.at(points.size() - 2), points.last(), colour, head);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour = kInk, qreal width = 1.6, qreal head = 8,
           Qt::PenStyle style = Qt::SolidLine)
{
    arrow(p, QList<QPointF>{from, to}, colour, width, head, style);
}

// A quadratic curve from `from` to `to` bent through `control`, with an arrow head at `to`.
void curvedArrow(QPainter& p, QPointF from, QPointF control, QPointF to, const QColor& colour, qreal width = 1.6,
                 qreal head = 8, bool bothEnds = false)
{
    QPainterPath path(from);
    path.quadTo(control, to);
    p.save();
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
    arrowHead(p, control, to, colour, head);
    if (bothEnds)
        arrowHead(p, control, from, colour, head);
}

void box(QPainter& p, const QRectF& r, const QColor& fill, qreal radius = 4, const QColor& line = kInk,
         qreal width = 1.5)
{
    p.save();
    p.setPen(QPen(line, width));
    p.setBrush(fill);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
    p.restore();
}

void labelledBox(QPainter& p, const QRectF& r, const QString& s, const QFont& font, const QColor& fill,
                 qreal radius = 4)
{
    box(p, r, fill, radius);
    text(p, r, s, font);
}

QPolygonF diamond(const QRectF& r)
{
    return QPolygonF{QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                     QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
}

void decision(QPainter& p, const QRectF& r, const QString& s, const QFont& font)
{
    p.save();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kYellow);
    p.drawPolygon(diamond(r));
    p.restore();
    text(p, r, s, font);
}

// The slanted box of input and output in a flow chart.
void inputOutput(QPainter& p, const QRectF& r, const QString& s, const QFont& font)
{
    const qreal slant = r.height() * 0.4;
    const QPolygonF shape{QPointF(r.left() + slant, r.top()), r.topRight(),
                          QPointF(r.right() - slant, r.bottom()), r.bottomLeft()};
    p.save();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kGreen);
    p.drawPolygon(shape);
    p.restore();
    text(p, r, s, font);
}

void terminal(QPainter& p, const QRectF& r, const QString& s, const QFont& font)
{
    box(p, r, kGrey, r.height() / 2);
    text(p, r, s, font);
}

void title(QPainter& p, int width, qreal top, qreal height, const QString& s, int px)
{
    text(p, QRectF(4, top, width - 8, height), s, sans(px, true), kInk, Qt::AlignCenter | Qt::TextWordWrap);
}

void frame(QPainter& p, int width, int height)
{
    p.save();
    p.setPen(QPen(QColor(150, 160, 185), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    p.restore();
}

// 1. The call stack while max2 runs, called from max3, called from main.
void callStack(QPainter& p, int w, int)
{
    title(p, w, 3, 18, u"Стек на извикванията"_s, 12);
    struct Frame {
        QString call;
        QString locals;
        QColor fill;
    };
    const Frame frames[] = {
        {u"max2(7, 19)"_s, u"a = 7, b = 19"_s, kYellow},
        {u"max3(7, 19, 4)"_s, u"a = 7, b = 19, c = 4"_s, kBlue},
        {u"main()"_s, u"x = 7, y = 19, z = 4"_s, kBlue},
    };
    const qreal left = 8;
    const qreal right = 160;
    qreal top = 26;
    for (const Frame& f : frames) {
        const QRectF r(left, top, right - left, 40);
        box(p, r, f.fill, 3);
        text(p, QRectF(r.left(), r.top() + 3, r.width(), 17), f.call, mono(12, true));
        text(p, QRectF(r.left(), r.top() + 20, r.width(), 16), f.locals, sans(10), kGreyInk);
        top += 44;
    }
    // The top of the stack: the call that runs now.
    arrow(p, QPointF(w - 8, 46), QPointF(right + 3, 46), kRed, 1.6, 7);
    text(p, QRectF(right + 4, 52, w - right - 6, 28), u"връх:\nработи"_s, sans(10, true), kRed, Qt::AlignCenter);
    arrow(p, QPointF(right + 24, 148), QPointF(right + 24, 96), kGreyInk, 1.2, 6);
    text(p, QRectF(right + 2, 150, w - right - 4, 20), u"извиква"_s, sans(9), kGreyInk);
}

// 2. A rectangle with sides a and b, its area and perimeter.
void rectangle(QPainter& p, int w, int)
{
    const QRectF r(38, 14, 132, 72);
    box(p, r, kBlue, 0, kInk, 2);
    text(p, r, u"S"_s, sans(22, true), kInk);
    text(p, QRectF(r.left(), r.bottom() + 2, r.width(), 18), u"a"_s, mono(16, true), kRed);
    text(p, QRectF(r.right() + 4, r.top(), 22, r.height()), u"b"_s, mono(16, true), kRed);
    text(p, QRectF(r.left() - 26, r.top(), 22, r.height()), u"b"_s, mono(16, true), kRed);
    text(p, QRectF(r.left(), r.top() - 18, r.width(), 18), u"a"_s, mono(16, true), kRed, Qt::AlignCenter);
    text(p, QRectF(0, 114, w, 22), u"S = a * b"_s, mono(15, true));
    text(p, QRectF(0, 140, w, 22), u"P = 2 * (a + b)"_s, mono(15, true));
}

// 3. The arithmetic operations on the integers 7 and 2.
void arithmetic(QPainter& p, int w, int)
{
    text(p, QRectF(2, 2, w - 4, 30), u"Аритметични\nоперации"_s, sans(11, true));
    const QString rows[] = {u"7 + 2 = 9"_s, u"7 - 2 = 5"_s, u"7 * 2 = 14"_s, u"7 / 2 = 3"_s, u"7 % 2 = 1"_s};
    qreal top = 33;
    int i = 0;
    for (const QString& row : rows) {
        const QRectF r(5, top, w - 10, 19);
        box(p, r, i % 2 == 0 ? kBlue : kPaper, 0, kInk, 1);
        text(p, r, row, mono(13, true));
        top += 19;
        ++i;
    }
    text(p, QRectF(0, top + 1, w, 14), u"с цели числа"_s, sans(10), kGreyInk);
}

// 4. Passing by value copies the argument; passing by reference gives it a second name.
void valueAndReference(QPainter& p, int w, int h)
{
    title(p, w, 6, 24, u"Предаване на параметри"_s, 17);
    p.setPen(QPen(kGreyInk, 1, Qt::DashLine));
    p.drawLine(QPointF(w / 2.0, 40), QPointF(w / 2.0, h - 10));

    // By value.
    text(p, QRectF(0, 38, w / 2.0, 20), u"по стойност"_s, sans(14, true), kInk);
    text(p, QRectF(0, 60, w / 2.0, 18), u"void f(int x)"_s, mono(13, true), kGreenInk);
    const QRectF a(70, 100, 60, 40);
    labelledBox(p, a, u"5"_s, mono(18, true), kBlue);
    text(p, QRectF(a.left() - 40, a.top(), 36, a.height()), u"a"_s, mono(16, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(a.right() + 6, a.top(), 60, a.height()), u"в main"_s, sans(11), kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF x(70, 190, 60, 40);
    labelledBox(p, x, u"5"_s, mono(18, true), kYellow);
    text(p, QRectF(x.left() - 40, x.top(), 36, x.height()), u"x"_s, mono(16, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(x.right() + 6, x.top(), 60, x.height()), u"във f"_s, sans(11), kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    arrow(p, QPointF(a.center().x(), a.bottom() + 2), QPointF(x.center().x(), x.top() - 2), kRed, 2);
    text(p, QRectF(a.center().x() + 6, 152, 80, 20), u"копие"_s, sans(12, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(4, 244, w / 2.0 - 8, 44), u"x = 9; променя само\nкопието, a остава 5"_s, sans(12), kInk);

    // By reference.
    const qreal mid = w / 2.0;
    text(p, QRectF(mid, 38, w / 2.0, 20), u"по псевдоним"_s, sans(14, true), kInk);
    text(p, QRectF(mid, 60, w / 2.0, 18), u"void g(int& x)"_s, mono(13, true), kGreenInk);
    const QRectF both(mid + 70, 145, 60, 40);
    labelledBox(p, both, u"5"_s, mono(18, true), kBlue);
    const QRectF nameA(mid + 20, 96, 56, 24);
    const QRectF nameX(mid + 124, 96, 56, 24);
    labelledBox(p, nameA, u"a"_s, mono(15, true), kPaper, 10);
    labelledBox(p, nameX, u"x"_s, mono(15, true), kPaper, 10);
    text(p, QRectF(nameA.left() - 10, nameA.top() - 18, nameA.width() + 20, 16), u"в main"_s, sans(11), kGreyInk);
    text(p, QRectF(nameX.left() - 10, nameX.top() - 18, nameX.width() + 20, 16), u"в g"_s, sans(11), kGreyInk);
    arrow(p, QPointF(nameA.center().x(), nameA.bottom()), QPointF(both.left() + 14, both.top() - 1), kRed, 2);
    arrow(p, QPointF(nameX.center().x(), nameX.bottom()), QPointF(both.right() - 14, both.top() - 1), kRed, 2);
    text(p, QRectF(mid, 192, w / 2.0, 40), u"едно място в паметта,\nдве имена"_s, sans(12, true), kRed);
    text(p, QRectF(mid + 4, 244, w / 2.0 - 8, 44), u"x = 9; променя и a"_s, sans(12), kInk);
}

// 5. swapValues(a, b): x and y are other names of a and b; temp keeps the first value.
void swapByReference(QPainter& p, int w, int h)
{
    title(p, w, 6, 22, u"Размяна чрез параметри по референция"_s, 16);
    text(p, QRectF(0, 30, w, 18), u"void swapValues(int& x, int& y)"_s, mono(13, true), kGreenInk);

    // main's variables.
    const QRectF mainArea(14, 56, w - 28, 70);
    box(p, mainArea, QColor(245, 247, 252), 6, kGreyInk, 1);
    textAt(p, mainArea.topLeft() + QPointF(6, 3), u"main"_s, sans(11, true), kGreyInk);
    const QRectF a(90, 72, 64, 44);
    const QRectF b(w - 154, 72, 64, 44);
    labelledBox(p, a, u"3"_s, mono(20, true), kBlue);
    labelledBox(p, b, u"8"_s, mono(20, true), kBlue);
    text(p, QRectF(a.left() - 34, a.top(), 30, a.height()), u"a"_s, mono(18, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(b.right() + 4, b.top(), 30, b.height()), u"b"_s, mono(18, true), kInk, Qt::AlignLeft | Qt::AlignVCenter);

    // swapValues' parameters and its temporary.
    const QRectF call(14, 150, w - 28, 110);
    box(p, call, QColor(255, 252, 240), 6, kGreyInk, 1);
    textAt(p, call.topLeft() + QPointF(6, 3), u"swapValues"_s, sans(11, true), kGreyInk);
    const QRectF x(a.center().x() - 20, 176, 40, 26);
    const QRectF y(b.center().x() - 20, 176, 40, 26);
    labelledBox(p, x, u"x"_s, mono(16, true), kPaper, 12);
    labelledBox(p, y, u"y"_s, mono(16, true), kPaper, 12);
    arrow(p, QPointF(x.center().x(), x.top()), QPointF(a.center().x(), a.bottom() + 1), kGreyInk, 1.6, 8, Qt::DashLine);
    arrow(p, QPointF(y.center().x(), y.top()), QPointF(b.center().x(), b.bottom() + 1), kGreyInk, 1.6, 8, Qt::DashLine);
    text(p, QRectF(x.left() - 80, 128, 76, 20), u"псевдоним"_s, sans(10), kGreyInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(y.right() + 4, 128, 80, 20), u"псевдоним"_s, sans(10), kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF temp(w / 2.0 - 30, 212, 60, 38);
    labelledBox(p, temp, QString(), mono(18, true), kYellow);
    text(p, QRectF(temp.left() - 20, temp.top() - 20, temp.width() + 40, 18), u"temp"_s, mono(15, true), kInk);

    // The three assignments.
    curvedArrow(p, QPointF(a.right() - 6, a.bottom() + 2), QPointF(a.right() + 40, 200), QPointF(temp.left() - 1, temp.center().y() - 6), kRed, 2);
    text(p, QRectF(26, 230, 150, 18), u"1) temp = x;"_s, mono(12, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    arrow(p, QPointF(b.left() - 2, a.center().y()), QPointF(a.right() + 2, a.center().y()), kRed, 2);
    text(p, QRectF(a.right(), a.top() - 2, b.left() - a.right(), 18), u"2) x = y;"_s, mono(12, true), kRed);
    curvedArrow(p, QPointF(temp.right() + 1, temp.center().y() - 6), QPointF(b.left() - 40, 200), QPointF(b.left() + 6, b.bottom() + 2), kRed, 2);
    text(p, QRectF(w - 176, 230, 150, 18), u"3) y = temp;"_s, mono(12, true), kRed, Qt::AlignRight | Qt::AlignVCenter);

    text(p, QRectF(0, h - 34, w, 28), u"Преди: a = 3, b = 8      След: a = 8, b = 3"_s, sans(13, true), kInk);
}

// 6. The calls made by f(4) when f(n) = f(n - 1) + f(n - 2), f(1) = 1, f(0) = 0.
void callTree(QPainter& p, int w, int h)
{
    title(p, w, 6, 24, u"Дърво на рекурсивните извиквания на f(4)"_s, 17);
    struct Node {
        int n;
        qreal x;
        int level;
        int parent;
    };
    const Node nodes[] = {
        {4, 300, 0, -1},                                   // 0
        {3, 170, 1, 0},  {2, 450, 1, 0},                   // 1, 2
        {2, 95, 2, 1},   {1, 245, 2, 1},                   // 3, 4 (children of f(3))
        {1, 385, 2, 2},  {0, 515, 2, 2},                   // 5, 6 (children of f(2))
        {1, 45, 3, 3},   {0, 145, 3, 3},                   // 7, 8 (children of the lower f(2))
    };
    const int values[] = {0, 1, 1, 2, 3};
    const qreal nodeWidth = 76;
    const qreal nodeHeight = 44;
    auto rectOf = [&](const Node& node) {
        return QRectF(node.x - nodeWidth / 2, 48 + node.level * 76, nodeWidth, nodeHeight);
    };
    for (const Node& node : nodes) {
        if (node.parent < 0)
            continue;
        const QRectF parent = rectOf(nodes[node.parent]);
        const QRectF child = rectOf(node);
        arrow(p, QPointF(parent.center().x(), parent.bottom()), QPointF(child.center().x(), child.top()), kInk, 1.5, 8);
    }
    for (const Node& node : nodes) {
        const QRectF r = rectOf(node);
        const bool base = node.n <= 1;
        box(p, r, base ? kGreen : kBlue, 6);
        text(p, QRectF(r.left(), r.top() + 3, r.width(), 20), u"f(%1)"_s.arg(node.n), mono(16, true));
        text(p, QRectF(r.left(), r.top() + 23, r.width(), 18), u"= %1"_s.arg(values[node.n]), mono(13, true),
             base ? kGreenInk : kRed);
    }
    const qreal legendTop = h - 66;
    text(p, QRectF(0, legendTop, w, 20), u"f(n) = f(n - 1) + f(n - 2),   f(1) = 1,   f(0) = 0"_s, mono(14, true));
    box(p, QRectF(w / 2.0 - 150, legendTop + 30, 24, 18), kGreen, 4);
    textAt(p, QPointF(w / 2.0 - 118, legendTop + 30), u"дъно на рекурсията"_s, sans(13), kInk);
    box(p, QRectF(w / 2.0 + 40, legendTop + 30, 24, 18), kBlue, 4);
    textAt(p, QPointF(w / 2.0 + 72, legendTop + 30), u"рекурсивно извикване"_s, sans(13), kInk);
}

// 7. The flow chart of the Euclidean algorithm, with a worked example beside it.
void euclid(QPainter& p, int w, int)
{
    title(p, w, 6, 24, u"Алгоритъм на Евклид за НОД на a и b"_s, 17);
    const QFont font = sans(13);
    const QFont code = mono(14, true);
    const qreal cx = 180;
    const QRectF start(cx - 60, 44, 120, 30);
    const QRectF input(cx - 95, 94, 190, 36);
    const QRectF test(cx - 80, 152, 160, 70);
    const QRectF body(cx - 75, 250, 150, 74);
    const QRectF output(cx - 95, 372, 190, 36);
    const QRectF end(cx - 60, 430, 120, 30);
    terminal(p, start, u"Начало"_s, font);
    inputOutput(p, input, u"Въвеждане на a, b"_s, font);
    decision(p, test, u"b != 0 ?"_s, code);
    labelledBox(p, body, u"r = a % b\na = b\nb = r"_s, code, kBlue, 0);
    inputOutput(p, output, u"Извеждане на a"_s, font);
    terminal(p, end, u"Край"_s, font);

    arrow(p, QPointF(cx, start.bottom()), QPointF(cx, input.top()));
    arrow(p, QPointF(cx, input.bottom()), QPointF(cx, test.top()));
    arrow(p, QPointF(cx, test.bottom()), QPointF(cx, body.top()));
    text(p, QRectF(cx + 6, test.bottom(), 30, 24), u"да"_s, sans(13, true), kGreenInk, Qt::AlignLeft | Qt::AlignVCenter);
    // Back to the test after the body.
    arrow(p, {QPointF(cx, body.bottom()), QPointF(cx, body.bottom() + 16), QPointF(40, body.bottom() + 16),
              QPointF(40, test.center().y()), QPointF(test.left(), test.center().y())});
    // Out of the loop when b is 0.
    arrow(p, {QPointF(test.right(), test.center().y()), QPointF(310, test.center().y()), QPointF(310, 352),
              QPointF(cx, 352), QPointF(cx, output.top())});
    text(p, QRectF(test.right() + 4, test.center().y() - 22, 40, 20), u"не"_s, sans(13, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    arrow(p, QPointF(cx, output.bottom()), QPointF(cx, end.top()));

    // The example: the values after each pass of the loop.
    const qreal tx = 350;
    text(p, QRectF(tx, 70, w - tx - 10, 40), u"Пример:\na = 84, b = 36"_s, sans(13, true), kInk, Qt::AlignLeft | Qt::AlignVCenter);
    const QString header[] = {u"a"_s, u"b"_s, u"r"_s};
    const QString rows[][3] = {{u"84"_s, u"36"_s, u""_s}, {u"36"_s, u"12"_s, u"12"_s}, {u"12"_s, u"0"_s, u"0"_s}};
    const qreal cell = 56;
    const qreal rowHeight = 30;
    qreal top = 122;
    for (int c = 0; c < 3; ++c)
        labelledBox(p, QRectF(tx + c * cell, top, cell, rowHeight), header[c], mono(14, true), kGrey, 0);
    top += rowHeight;
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c)
            labelledBox(p, QRectF(tx + c * cell, top, cell, rowHeight), row[c], mono(14), kPaper, 0);
        top += rowHeight;
    }
    text(p, QRectF(tx, top + 10, w - tx - 10, 24), u"b = 0, НОД = 12"_s, sans(14, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(tx, top + 40, w - tx - 10, 60), u"84 = 2 * 36 + 12\n36 = 3 * 12 + 0"_s, mono(13), kGreyInk,
         Qt::AlignLeft | Qt::AlignTop);
}

// 8. The flow chart of a for loop.
void forLoop(QPainter& p, int w, int h)
{
    title(p, w, 4, 22, u"Цикъл for"_s, 16);
    text(p, QRectF(0, 28, w, 20), u"for (int i = 1; i <= n; i++)  s += i;"_s, mono(13, true), kGreenInk);
    const QFont code = mono(14, true);
    const QFont note = sans(11);
    const qreal cx = 150;
    const QRectF init(cx - 60, 60, 120, 32);
    const QRectF test(cx - 70, 114, 140, 56);
    const QRectF body(cx - 60, 194, 120, 32);
    const QRectF step(cx - 60, 250, 120, 32);
    labelledBox(p, init, u"i = 1"_s, code, kBlue, 0);
    decision(p, test, u"i <= n ?"_s, code);
    labelledBox(p, body, u"s += i"_s, code, kBlue, 0);
    labelledBox(p, step, u"i++"_s, code, kBlue, 0);
    arrow(p, QPointF(cx, init.bottom()), QPointF(cx, test.top()));
    arrow(p, QPointF(cx, test.bottom()), QPointF(cx, body.top()));
    text(p, QRectF(cx + 6, test.bottom() - 2, 30, 22), u"да"_s, sans(12, true), kGreenInk, Qt::AlignLeft | Qt::AlignVCenter);
    arrow(p, QPointF(cx, body.bottom()), QPointF(cx, step.top()));
    arrow(p, {QPointF(cx, step.bottom()), QPointF(cx, step.bottom() + 14), QPointF(40, step.bottom() + 14),
              QPointF(40, test.center().y()), QPointF(test.left(), test.center().y())});
    arrow(p, {QPointF(test.right(), test.center().y()), QPointF(w - 60, test.center().y()),
              QPointF(w - 60, h - 38)});
    text(p, QRectF(test.right() + 2, test.center().y() - 22, 30, 20), u"не"_s, sans(12, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(w - 130, h - 36, 130, 30), u"след цикъла"_s, sans(12, true), kInk);
    // What each block is.
    text(p, QRectF(init.right() + 8, init.top(), 120, init.height()), u"инициализация"_s, note, kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(test.right() + 8, test.center().y() + 4, 120, 20), u"условие"_s, note, kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(body.right() + 8, body.top(), 120, body.height()), u"тяло"_s, note, kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(step.right() + 8, step.top(), 120, step.height()), u"промяна"_s, note, kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
}

// 9. break leaves the loop at once.
void breakStatement(QPainter& p, int w, int)
{
    title(p, w, 2, 18, u"Оператор break"_s, 12);
    const QFont code = mono(11);
    const QStringList lines{u"for (i = 1; i <= 10; i++)"_s, u"{"_s,          u"    if (i * i > 20)"_s,
                            u"        break;"_s,            u"    cout << i << ' ';"_s, u"}"_s,
                            u"cout << \"край\";"_s};
    const qreal left = 8;
    const qreal top = 24;
    const qreal line = 15;
    for (int i = 0; i < lines.size(); ++i) {
        const bool key = i == 3;
        textAt(p, QPointF(left, top + i * line), lines.at(i), key ? mono(11, true) : code, key ? kRed : kInk);
    }
    const qreal breakEnd = left + textWidth(lines.at(3), mono(11, true)) + 4;
    const qreal lastEnd = left + textWidth(lines.at(6), code) + 4;
    const qreal breakY = top + 3 * line + line / 2;
    const qreal lastY = top + 6 * line + line / 2;
    arrow(p, {QPointF(breakEnd, breakY), QPointF(w - 12, breakY), QPointF(w - 12, lastY), QPointF(lastEnd, lastY)},
          kRed, 1.6, 7);
    text(p, QRectF(left, top + 7 * line + 6, w - 2 * left, 16), u"Изход: 1 2 3 4 край"_s, sans(11, true), kGreenInk,
         Qt::AlignLeft | Qt::AlignVCenter);
}

// 10. Where local and global variables can be seen.
void scope(QPainter& p, int w, int h)
{
    title(p, w, 4, 22, u"Област на действие на променливите"_s, 16);
    const QFont code = mono(13);
    const QFont codeBold = mono(13, true);
    const QFont note = sans(12);
    const QRectF program(8, 32, w - 16, h - 40);
    box(p, program, QColor(250, 250, 252), 6, kGreyInk, 1);
    box(p, QRectF(16, 40, 210, 24), kYellow, 3, kInk, 1);
    textAt(p, QPointF(22, 44), u"int broi = 0;"_s, codeBold, kInk);
    text(p, QRectF(232, 36, w - 244, 32), u"broi - глобална: видима\nвъв f и в main"_s, sans(11, true), kRed,
         Qt::AlignLeft | Qt::AlignVCenter);

    auto function = [&](qreal top, const QStringList& lines, const QString& remark) {
        const QRectF r(16, top, 210, 16.0 * static_cast<qreal>(lines.size()) + 10);
        box(p, r, kBlue, 4, kInk, 1);
        for (int i = 0; i < lines.size(); ++i)
            textAt(p, QPointF(r.left() + 6, r.top() + 5 + 16 * i), lines.at(i), i == 0 ? codeBold : code);
        text(p, QRectF(232, r.top(), w - 244, r.height()), remark, note, kGreenInk, Qt::AlignLeft | Qt::AlignVCenter);
        return r.bottom();
    };
    const qreal afterF = function(74, {u"void f(int x)"_s, u"{"_s, u"    int y = 2 * x;"_s, u"    broi++;"_s, u"}"_s},
                                  u"x, y - локални:\nвидими само във f,\nсъздават се при всяко\nизвикване на f"_s);
    function(afterF + 10, {u"int main()"_s, u"{"_s, u"    int a = 5;"_s, u"    f(a);"_s, u"}"_s},
             u"a - локална:\nвидима само в main"_s);
}

// 11. Binary search for 23 in a sorted array: each step keeps half of the range.
void binarySearch(QPainter& p, int w, int)
{
    title(p, w, 4, 22, u"Двоично търсене на x = 23"_s, 16);
    const int values[] = {2, 5, 8, 12, 16, 23, 38, 56};
    const qreal cell = 56;
    const qreal left = (w - 8 * cell) / 2 + 20;
    struct Step {
        qreal top;
        int low;
        int middle;
        int high;
        QString note;
    };
    const Step steps[] = {
        {58, 0, 3, 7, u"a[3] = 12 < 23, търсим вдясно: left = 4"_s},
        {170, 4, 5, 7, u"a[5] = 23 = x: намерено, функцията връща 5"_s},
    };
    int number = 1;
    for (const Step& s : steps) {
        text(p, QRectF(4, s.top, left - 8, 34), u"%1)"_s.arg(number++), sans(14, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < 8; ++i) {
            const QRectF r(left + i * cell, s.top, cell, 34);
            const bool outside = i < s.low || i > s.high;
            const bool found = i == s.middle && values[i] == 23;
            QColor fill = outside ? kGrey : kBlue;
            if (i == s.middle)
                fill = found ? kGreen : kYellow;
            box(p, r, fill, 0, kInk, 1.2);
            text(p, r, QString::number(values[i]), mono(15, true), outside ? kGreyInk : kInk);
            text(p, QRectF(r.left(), s.top - 15, cell, 14), QString::number(i), sans(10), kGreyInk);
        }
        auto mark = [&](int index, const QString& name, const QColor& colour) {
            const qreal x = left + index * cell + cell / 2;
            arrow(p, QPointF(x, s.top + 50), QPointF(x, s.top + 36), colour, 1.4, 6);
            text(p, QRectF(x - 40, s.top + 50, 80, 16), name, mono(12, true), colour);
        };
        mark(s.low, u"left"_s, kInk);
        mark(s.middle, u"middle"_s, kRed);
        mark(s.high, u"right"_s, kInk);
        text(p, QRectF(left, s.top + 66, 8 * cell, 18), s.note, sans(12), kInk, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// 12. The towers of Hanoi with three discs on the first peg.
void hanoi(QPainter& p, int w, int)
{
    title(p, w, 2, 18, u"Ханойски кули"_s, 12);
    const qreal pegs[] = {40, 110, 180};
    const qreal baseY = 126;
    box(p, QRectF(6, baseY, w - 12, 7), QColor(150, 110, 70), 2, QColor(110, 80, 50), 1);
    for (qreal x : pegs)
        box(p, QRectF(x - 3, 52, 6, baseY - 52), QColor(170, 130, 90), 2, QColor(110, 80, 50), 1);
    const QColor discColours[] = {QColor(220, 90, 80), QColor(90, 150, 220), QColor(110, 190, 110)};
    const qreal widths[] = {60, 44, 28};
    for (int d = 0; d < 3; ++d) {
        const QRectF r(pegs[0] - widths[d] / 2, baseY - 16 * (d + 1), widths[d], 15);
        box(p, r, discColours[d], 5, kInk, 1);
    }
    const QString names[] = {u"A"_s, u"B"_s, u"C"_s};
    for (int i = 0; i < 3; ++i) {
        text(p, QRectF(pegs[i] - 34, baseY + 8, 68, 16), names[i], sans(13, true), kInk);
        text(p, QRectF(pegs[i] - 34, baseY + 24, 68, 14), u"кула %1"_s.arg(i + 1), sans(10), kGreyInk);
    }
    curvedArrow(p, QPointF(pegs[0] + 6, 46), QPointF(pegs[1], 8), QPointF(pegs[2] - 6, 46), kRed, 1.8, 7);
    text(p, QRectF(pegs[1] - 40, 30, 80, 14), u"n = 3"_s, sans(10, true), kRed);
}

// 13. Four queens on a 4x4 board, none attacking another.
void queens(QPainter& p, int, int)
{
    const qreal cell = 36;
    const qreal left = 22;
    const qreal top = 22;
    const int columns[] = {1, 3, 0, 2};
    QFont queen(kSans);
    queen.setPixelSize(28);
    for (int r = 0; r < 4; ++r) {
        text(p, QRectF(2, top + r * cell, left - 4, cell), QString::number(r), sans(11, true), kGreyInk);
        text(p, QRectF(left + r * cell, 2, cell, top - 4), QString::number(r), sans(11, true), kGreyInk);
        for (int c = 0; c < 4; ++c) {
            const QRectF square(left + c * cell, top + r * cell, cell, cell);
            p.fillRect(square, (r + c) % 2 == 0 ? QColor(240, 217, 181) : QColor(181, 136, 99));
            if (columns[r] == c)
                text(p, square, QString(QChar(0x265B)), queen, QColor(30, 30, 40));
        }
    }
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(left, top, 4 * cell, 4 * cell));
}

// 14. Adding two long numbers digit by digit, carrying into the next place.
void longAddition(QPainter& p, int w, int)
{
    title(p, w, 4, 22, u"Събиране на дълги числа поразредно"_s, 16);
    const QString a = u"987654"_s;
    const QString b = u"98765"_s;
    // The digits of the sum and the carry into each place, from the units up.
    QString sum;
    QList<int> carryInto{0};
    int carry = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int da = i < a.size() ? a.at(a.size() - 1 - i).digitValue() : 0;
        const int db = i < b.size() ? b.at(b.size() - 1 - i).digitValue() : 0;
        const int s = da + db + carry;
        sum.prepend(QChar(u'0' + s % 10));
        carry = s / 10;
        carryInto.append(carry);
    }
    if (carry > 0)
        sum.prepend(QChar(u'0' + carry));
    const qreal sumWidth = static_cast<qreal>(sum.size());
    const qreal cell = 34;
    const qreal right = w - 40;
    auto digitRect = [&](int place, qreal top) { return QRectF(right - (place + 1) * cell, top, cell, 32); };
    auto row = [&](const QString& digits, qreal top, const QColor& fill) {
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const int place = static_cast<int>(digits.size() - 1 - i);
            const QRectF r = digitRect(place, top);
            box(p, r, fill, 0, kInk, 1);
            text(p, r, digits.mid(i, 1), mono(17, true));
        }
    };
    const qreal carryTop = 40;
    for (qsizetype place = 1; place < carryInto.size(); ++place) {
        if (carryInto.at(place) > 0)
            text(p, digitRect(static_cast<int>(place), carryTop).adjusted(0, 0, 0, -10), u"1"_s, mono(13, true), kRed);
    }
    text(p, QRectF(10, carryTop, right - sumWidth * cell - 16, 22), u"пренос"_s, sans(12, true), kRed,
         Qt::AlignRight | Qt::AlignVCenter);
    row(a, 66, kBlue);
    row(b, 100, kBlue);
    text(p, QRectF(right - sumWidth * cell - 30, 100, 24, 32), u"+"_s, mono(20, true));
    p.setPen(QPen(kInk, 2));
    p.drawLine(QPointF(right - sumWidth * cell - 30, 138), QPointF(right, 138));
    row(sum, 144, kGreen);
    text(p, QRectF(right - cell / 2 - 40, 192, 80, 14), u"единици"_s, sans(10), kGreyInk);
    arrow(p, QPointF(right - cell / 2, 192), QPointF(right - cell / 2, 178), kGreyInk, 1.2, 5);
    text(p, QRectF(10, 206, w - 20, 48), u"сбор = a[i] + b[i] + пренос\nc[i] = сбор % 10,  пренос = сбор / 10"_s,
         mono(12, true), kInk, Qt::AlignLeft | Qt::AlignVCenter);
}

// 15. Reversing an array: a[i] swaps places with a[n - 1 - i].
void reverseArray(QPainter& p, int w, int)
{
    title(p, w, 2, 20, u"Обръщане на масив"_s, 16);
    text(p, QRectF(0, 24, w, 18), u"размяна на a[i] и a[n - 1 - i]"_s, mono(13, true), kGreenInk);
    const int before[] = {3, 8, 1, 9, 4, 7};
    const qreal cell = 50;
    const qreal left = 100;
    const QColor pairColours[] = {kRed, QColor(30, 110, 190), QColor(40, 140, 60)};
    const QColor pairFills[] = {kPink, kBlue, kGreen};
    auto row = [&](qreal top, bool reversed) {
        for (int i = 0; i < 6; ++i) {
            const int pair = std::min(i, 5 - i);
            const QRectF r(left + i * cell, top, cell, 34);
            box(p, r, pairFills[pair], 0, kInk, 1.2);
            text(p, r, QString::number(reversed ? before[5 - i] : before[i]), mono(16, true));
        }
    };
    const qreal firstTop = 62;
    const qreal secondTop = 178;
    for (int i = 0; i < 6; ++i)
        text(p, QRectF(left + i * cell, firstTop - 16, cell, 14), QString::number(i), sans(10), kGreyInk);
    row(firstTop, false);
    row(secondTop, true);
    text(p, QRectF(6, firstTop, left - 12, 34), u"преди:"_s, sans(13, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(6, secondTop, left - 12, 34), u"след:"_s, sans(13, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i) {
        const qreal x0 = left + i * cell + cell / 2;
        const qreal x1 = left + (5 - i) * cell + cell / 2;
        const qreal depth = 18 + 22 * (3 - i);
        curvedArrow(p, QPointF(x0, firstTop + 36), QPointF((x0 + x1) / 2, firstTop + 36 + depth * 1.6),
                    QPointF(x1, firstTop + 36), pairColours[i], 1.8, 7, true);
    }
    text(p, QRectF(0, secondTop + 42, w, 20), u"n = 6:  i = 0, 1, 2  (докато i < n / 2)"_s, mono(12, true), kInk);
}

// 16. A program of two files using a module of two files.
void modules(QPainter& p, int w, int)
{
    title(p, w, 4, 22, u"Модул в програма на C++"_s, 16);
    const QFont head = sans(12, true);
    const QFont code = mono(11);
    auto file = [&](const QRectF& r, const QString& name, const QString& role, const QString& lines, const QColor& fill) {
        box(p, r, fill, 5);
        text(p, QRectF(r.left(), r.top() + 4, r.width(), 18), name, mono(13, true), kInk);
        text(p, QRectF(r.left(), r.top() + 22, r.width(), 16), role, head, kGreenInk);
        text(p, r.adjusted(8, 42, -6, -4), lines, code, kInk, Qt::AlignLeft | Qt::AlignTop);
    };
    const QRectF header(w / 2.0 - 130, 36, 260, 76);
    const QRectF source(10, 180, 225, 140);
    const QRectF user(w - 235, 180, 225, 140);
    file(header, u"figuri.h"_s, u"интерфейс: декларации"_s, u"double lice(double a, double b);"_s, kYellow);
    file(source, u"figuri.cpp"_s, u"реализация: дефиниции"_s,
         u"#include \"figuri.h\"\ndouble lice(double a, double b)\n{\n    return a * b;\n}"_s, kBlue);
    file(user, u"main.cpp"_s, u"ползва модула"_s,
         u"#include <iostream>\n#include \"figuri.h\"\nusing namespace std;\nint main()\n{\n    cout << lice(3, 5);\n}"_s, kBlue);
    arrow(p, QPointF(source.center().x(), source.top()), QPointF(header.left() + 50, header.bottom() + 1), kRed, 2);
    arrow(p, QPointF(user.center().x(), user.top()), QPointF(header.right() - 50, header.bottom() + 1), kRed, 2);
    text(p, QRectF(0, 134, w / 2.0 - 40, 20), u"#include"_s, mono(12, true), kRed, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(w / 2.0 + 40, 134, w / 2.0 - 40, 20), u"#include"_s, mono(12, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
}

// 17. The parts of a function.
void functionParts(QPainter& p, int w, int h)
{
    title(p, w, 4, 22, u"Части на функцията"_s, 16);
    const QFont code = mono(17, true);
    const QFont label = sans(12, true);
    const qreal charWidth = textWidth(u"0"_s, code);
    const qreal left = 70;
    const qreal top = 100;
    const qreal line = 24;
    const QStringList lines{u"int sbor(int a, int b)"_s, u"{"_s, u"    int s = a + b;"_s, u"    return s;"_s, u"}"_s};
    box(p, QRectF(left - 8, top - 4, charWidth * 22 + 16, line + 6), kYellow, 3, kYellow, 1);
    box(p, QRectF(left - 8, top + line + 2, charWidth * 22 + 16, line * 4 + 2), kBlue, 3, kBlue, 1);
    for (int i = 0; i < lines.size(); ++i)
        textAt(p, QPointF(left, top + i * line), lines.at(i), code, i == 3 ? kRed : kInk);

    // Underlines of the parts of the heading, with their names above.
    auto part = [&](int from, int to, qreal labelTop, const QString& name, qreal labelCentre, const QColor& colour) {
        const qreal x0 = left + from * charWidth;
        const qreal x1 = left + to * charWidth;
        p.setPen(QPen(colour, 2.5));
        p.drawLine(QPointF(x0 + 1, top - 6), QPointF(x1 - 1, top - 6));
        const qreal labelWidth = textWidth(name, label) + 8;
        text(p, QRectF(labelCentre - labelWidth / 2, labelTop, labelWidth, 16), name, label, colour);
        p.setPen(QPen(colour, 1.2));
        p.drawLine(QPointF(labelCentre, labelTop + 16), QPointF((x0 + x1) / 2, top - 7));
    };
    part(0, 3, 30, u"тип на връщаната стойност"_s, 100, kGreenInk);
    part(4, 8, 56, u"име"_s, left + 6 * charWidth, QColor(30, 110, 190));
    part(8, 22, 30, u"списък от параметри"_s, left + 15 * charWidth + 100, kRed);
    text(p, QRectF(left + charWidth * 22 + 12, top, 120, line), u"заглавие"_s, label, kInk, Qt::AlignLeft | Qt::AlignVCenter);

    // The body: a bracket beside lines 2 to 5.
    const qreal bx = left + charWidth * 22 + 14;
    const qreal by0 = top + line + 4;
    const qreal by1 = top + 5 * line;
    p.setPen(QPen(kInk, 2));
    p.drawPolyline(QPolygonF{QPointF(bx - 6, by0), QPointF(bx, by0), QPointF(bx, by1), QPointF(bx - 6, by1)});
    p.drawLine(QPointF(bx, (by0 + by1) / 2), QPointF(bx + 6, (by0 + by1) / 2));
    text(p, QRectF(bx + 10, (by0 + by1) / 2 - 10, 120, 20), u"тяло"_s, label, kInk, Qt::AlignLeft | Qt::AlignVCenter);

    // The return statement.
    const qreal returnEnd = left + 13 * charWidth;
    arrow(p, {QPointF(left + 20 * charWidth, top + 3 * line + line / 2 + 34), QPointF(left + 20 * charWidth, top + 3 * line + line / 2),
              QPointF(returnEnd + 6, top + 3 * line + line / 2)},
          kRed, 1.5, 7);
    text(p, QRectF(left + 20 * charWidth - 90, top + 4 * line + 36, 180, 18), u"оператор return"_s, label, kRed);

    text(p, QRectF(8, h - 48, w - 16, 20), u"Декларация (прототип) - само заглавието с точка и запетая:"_s, sans(12), kInk);
    text(p, QRectF(8, h - 28, w - 16, 20), u"int sbor(int a, int b);"_s, mono(13, true), kGreenInk);
}

// 18. A few library functions and the headers that declare them.
void libraryFunctions(QPainter& p, int w, int)
{
    text(p, QRectF(2, 2, w - 4, 28), u"Библиотечни\nфункции"_s, sans(10, true));
    const QFont head = mono(11, true);
    const QFont code = mono(11);
    auto group = [&](qreal top, const QString& header, const QStringList& names) {
        box(p, QRectF(4, top, w - 8, 16), kYellow, 0, kInk, 1);
        text(p, QRectF(4, top, w - 8, 16), header, head, kInk);
        const QRectF list(4, top + 16, w - 8, 13.0 * static_cast<qreal>(names.size()) + 4);
        box(p, list, kPaper, 0, kInk, 1);
        for (int i = 0; i < names.size(); ++i)
            textAt(p, QPointF(10, top + 17 + 13 * i), names.at(i), code, kInk);
        return list.bottom();
    };
    const qreal next = group(31, u"<cmath>"_s, {u"sqrt(x)"_s, u"pow(x, y)"_s, u"fabs(x)"_s});
    group(next + 4, u"<cstdlib>"_s, {u"abs(n)"_s, u"rand()"_s});
}

// The sponsor's emblem: a rising sun over a horizon, framed by braces.
void sponsor(QPainter& p, int w, int h)
{
    const QPointF centre(64, h / 2.0);
    const qreal radius = 54;
    p.save();
    p.setPen(QPen(QColor(30, 70, 130), 3));
    p.setBrush(QColor(232, 240, 252));
    p.drawEllipse(centre, radius, radius);
    // The sun and its rays.
    const QPointF sun(centre.x(), centre.y() + 14);
    p.setPen(QPen(QColor(230, 150, 30), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i < 8; ++i) {
        const qreal angle = std::numbers::pi * i / 8;
        const QPointF dir(std::cos(angle), -std::sin(angle));
        p.drawLine(sun + dir * 22, sun + dir * 32);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 180, 40));
    p.drawPie(QRectF(sun.x() - 17, sun.y() - 17, 34, 34), 0, 180 * 16);
    p.setPen(QPen(QColor(30, 70, 130), 3));
    p.drawLine(QPointF(centre.x() - 40, sun.y()), QPointF(centre.x() + 40, sun.y()));
    p.restore();
    text(p, QRectF(centre.x() - radius, sun.y() + 2, radius * 2, 28), u"{ }"_s, mono(20, true), QColor(30, 70, 130));
    const qreal tx = 128;
    text(p, QRectF(tx, 24, w - tx - 6, 22), u"Фондация"_s, sans(14), kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(tx, 48, w - tx - 6, 56), u"Алгоритъм\nза утре"_s, sans(18, true), QColor(30, 70, 130),
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(tx, 108, w - tx - 6, 20), u"подкрепя урока"_s, sans(11), kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
}

struct Picture {
    QString file;
    int width;
    int height;
    std::function<void(QPainter&, int, int)> draw;
};

QImage render(const Picture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    picture.draw(p, picture.width, picture.height);
    frame(p, picture.width, picture.height);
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
    const QStringList families = QFontDatabase::families();
    for (const QString& family : {kSans, kMono}) {
        if (!families.contains(family)) {
            std::fprintf(stderr, "the font \"%s\" is missing (Debian: fonts-dejavu-core)\n", qPrintable(family));
            return 1;
        }
    }
    const QDir out(args.at(1));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    // Up to 103x144: the lesson window's box; up to 220x172: the tasks window's box; the rest
    // open in the full-size picture window.
    const Picture pictures[] = {
        {u"g01.jpg"_s, 220, 172, callStack},
        {u"g02.jpg"_s, 220, 172, rectangle},
        {u"g03.jpg"_s, 103, 144, arithmetic},
        {u"g04.jpg"_s, 400, 300, valueAndReference},
        {u"g05.jpg"_s, 460, 300, swapByReference},
        {u"g06.jpg"_s, 600, 420, callTree},
        {u"g07.jpg"_s, 560, 480, euclid},
        {u"g08.jpg"_s, 400, 330, forLoop},
        {u"g09.jpg"_s, 220, 172, breakStatement},
        {u"g10.jpg"_s, 460, 280, scope},
        {u"g11.jpg"_s, 600, 270, binarySearch},
        {u"g12.jpg"_s, 220, 172, hanoi},
        {u"g13.jpg"_s, 172, 172, queens},
        {u"g14.jpg"_s, 420, 260, longAddition},
        {u"g15.jpg"_s, 480, 270, reverseArray},
        {u"g16.jpg"_s, 480, 330, modules},
        {u"g17.jpg"_s, 520, 300, functionParts},
        {u"g18.jpg"_s, 103, 144, libraryFunctions},
        {u"w02.jpg"_s, 260, 140, sponsor},
    };
    QTextStream log(stdout);
    for (const Picture& picture : pictures) {
        const QString path = out.filePath(picture.file);
        if (!render(picture).save(path, "JPG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        log << path << u' ' << picture.width << u'x' << picture.height << Qt::endl;
    }
    return 0;
}
