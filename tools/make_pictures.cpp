// Draws the lesson's pictures into content/pictures: the diagrams of the glossary terms and the
// tasks (g01.jpg to g27.jpg) and the sponsor's emblem (w02.jpg). Every picture is drawn for the
// box that shows it at the windows' design size, the tasks window's box (220x172) or the lesson
// window's box (103x144), and stored at twice that size, so that the box shows it scaled down and
// sharp and the full-size window shows it twice as large. It is run by hand when a picture
// changes, not at build time, so that the pictures in the repository stay byte-for-byte what was
// reviewed:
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
    const QPolygonF head{to, to - QPointF(size * std::cos(angle - spread), size * std::sin(angle - spread)),
                         to - QPointF(size * std::cos(angle + spread), size * std::sin(angle + spread))};
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
    p.restore();
}

// A line through `points` with an arrow head at its last point.
void arrow(QPainter& p, const QList<QPointF>& points, const QColor& colour = kInk, qreal width = 1.6, qreal head = 8,
           Qt::PenStyle style = Qt::SolidLine)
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
    const QPolygonF shape{QPointF(r.left() + slant, r.top()), r.topRight(), QPointF(r.right() - slant, r.bottom()),
                          r.bottomLeft()};
    p.save();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kGreen);
    p.drawPolygon(shape);
    p.restore();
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

// 2. A rectangle with sides a and b, its area S and its perimeter P.
void rectangle(QPainter& p, int w, int)
{
    const QRectF r(38, 22, 132, 64);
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
    title(p, w, 2, 18, u"Аритметични операции"_s, 12);
    struct Row {
        QString expression;
        QString name;
    };
    const Row rows[] = {{u"7 + 2 = 9"_s, u"събиране"_s},
                        {u"7 - 2 = 5"_s, u"изваждане"_s},
                        {u"7 * 2 = 14"_s, u"умножение"_s},
                        {u"7 / 2 = 3"_s, u"частно, без дробната част"_s},
                        {u"7 % 2 = 1"_s, u"остатък"_s}};
    const qreal rowHeight = 23;
    qreal top = 24;
    int i = 0;
    for (const Row& row : rows) {
        const QRectF r(8, top, 96, rowHeight);
        box(p, r, i % 2 == 0 ? kBlue : kPaper, 0, kInk, 1);
        text(p, r, row.expression, mono(13, true));
        text(p, QRectF(r.right() + 6, top, w - r.right() - 10, rowHeight), row.name, sans(10), kInk,
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        top += rowHeight;
        ++i;
    }
    text(p, QRectF(0, top + 6, w, 16), u"с цели числа 7 и 2"_s, sans(10), kGreyInk);
}

// 4. Passing by value copies the argument; passing by reference gives it a second name.
void valueAndReference(QPainter& p, int w, int h)
{
    title(p, w, 2, 16, u"Предаване на параметри"_s, 12);
    const qreal mid = w / 2.0;
    p.setPen(QPen(kGreyInk, 1, Qt::DashLine));
    p.drawLine(QPointF(mid, 22), QPointF(mid, h - 6));

    // By value: a and x are two boxes.
    text(p, QRectF(0, 19, mid, 14), u"по стойност"_s, sans(11, true));
    text(p, QRectF(0, 34, mid, 14), u"void f(int x)"_s, mono(10, true), kGreenInk);
    const QRectF a(46, 54, 34, 24);
    labelledBox(p, a, u"5"_s, mono(13, true), kBlue);
    text(p, QRectF(a.left() - 22, a.top(), 18, a.height()), u"a"_s, mono(12, true), kInk,
         Qt::AlignRight | Qt::AlignVCenter);
    const QRectF x(46, 104, 34, 24);
    labelledBox(p, x, u"5"_s, mono(13, true), kYellow);
    text(p, QRectF(x.left() - 22, x.top(), 18, x.height()), u"x"_s, mono(12, true), kInk,
         Qt::AlignRight | Qt::AlignVCenter);
    arrow(p, QPointF(a.center().x(), a.bottom() + 1), QPointF(x.center().x(), x.top() - 1), kRed, 1.6, 6);
    text(p, QRectF(a.center().x() + 4, 82, 50, 18), u"копие"_s, sans(10, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(2, 132, mid - 4, 36), u"x = 9; не\nпроменя a"_s, sans(10), kInk);

    // By reference: one box, two names.
    text(p, QRectF(mid, 19, mid, 14), u"по псевдоним"_s, sans(11, true));
    text(p, QRectF(mid, 34, mid, 14), u"void g(int& x)"_s, mono(10, true), kGreenInk);
    const QRectF both(mid + 38, 92, 34, 24);
    labelledBox(p, both, u"5"_s, mono(13, true), kBlue);
    const QRectF nameA(mid + 12, 56, 26, 18);
    const QRectF nameX(mid + 72, 56, 26, 18);
    labelledBox(p, nameA, u"a"_s, mono(11, true), kPaper, 8);
    labelledBox(p, nameX, u"x"_s, mono(11, true), kPaper, 8);
    arrow(p, QPointF(nameA.center().x(), nameA.bottom()), QPointF(both.left() + 8, both.top() - 1), kRed, 1.6, 6);
    arrow(p, QPointF(nameX.center().x(), nameX.bottom()), QPointF(both.right() - 8, both.top() - 1), kRed, 1.6, 6);
    text(p, QRectF(mid + 2, 117, mid - 4, 24), u"едно място,\nдве имена"_s, sans(9, true), kRed);
    text(p, QRectF(mid + 2, 140, mid - 4, 28), u"x = 9; променя\nи a"_s, sans(10), kInk);
}

// 5. swapValues(a, b): x and y are other names of a and b; temp keeps the first value.
void swapByReference(QPainter& p, int w, int h)
{
    title(p, w, 2, 16, u"Размяна чрез псевдоними"_s, 11);
    text(p, QRectF(0, 18, w, 14), u"void swapValues(int& x, int& y)"_s, mono(10, true), kGreenInk);
    // main's variables.
    const QRectF a(44, 42, 36, 26);
    const QRectF b(w - 80, 42, 36, 26);
    labelledBox(p, a, u"3"_s, mono(14, true), kBlue);
    labelledBox(p, b, u"8"_s, mono(14, true), kBlue);
    text(p, QRectF(a.left() - 22, a.top(), 18, a.height()), u"a"_s, mono(12, true), kInk,
         Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(b.right() + 4, b.top(), 18, b.height()), u"b"_s, mono(12, true), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    // The other names and the temporary.
    const QRectF x(a.center().x() - 12, 88, 24, 18);
    const QRectF y(b.center().x() - 12, 88, 24, 18);
    labelledBox(p, x, u"x"_s, mono(11, true), kPaper, 8);
    labelledBox(p, y, u"y"_s, mono(11, true), kPaper, 8);
    arrow(p, QPointF(x.center().x(), x.top()), QPointF(a.center().x(), a.bottom() + 1), kGreyInk, 1.2, 5, Qt::DashLine);
    arrow(p, QPointF(y.center().x(), y.top()), QPointF(b.center().x(), b.bottom() + 1), kGreyInk, 1.2, 5, Qt::DashLine);
    const QRectF temp(w / 2.0 - 18, 100, 36, 24);
    labelledBox(p, temp, QString(), mono(13, true), kYellow);
    text(p, QRectF(temp.left() - 10, temp.bottom() + 1, temp.width() + 20, 14), u"temp"_s, mono(10, true));
    // The three assignments.
    curvedArrow(p, QPointF(a.right() - 4, a.bottom() + 2), QPointF(a.right() + 14, 110),
                QPointF(temp.left() - 1, temp.center().y()), kRed, 1.6, 6);
    arrow(p, QPointF(b.left() - 2, a.center().y()), QPointF(a.right() + 2, a.center().y()), kRed, 1.6, 6);
    text(p, QRectF(a.right(), a.top() - 13, b.left() - a.right(), 13), u"2) x = y;"_s, mono(9, true), kRed);
    curvedArrow(p, QPointF(temp.right() + 1, temp.center().y()), QPointF(b.left() - 14, 110),
                QPointF(b.left() + 4, b.bottom() + 2), kRed, 1.6, 6);
    text(p, QRectF(4, 128, 90, 13), u"1) temp = x;"_s, mono(9, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(w - 94, 128, 90, 13), u"3) y = temp;"_s, mono(9, true), kRed, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(0, h - 24, w, 18), u"Преди: 3 и 8.   След: 8 и 3."_s, sans(10, true), kInk);
}

// 6. The calls made by f(4) when f(n) = f(n - 1) + f(n - 2), f(1) = 1, f(0) = 0.
void callTree(QPainter& p, int w, int h)
{
    title(p, w, 1, 15, u"Извиквания при f(4)"_s, 11);
    struct Node {
        int n;
        qreal x;
        int level;
        int parent;
    };
    const Node nodes[] = {
        {4, 112, 0, -1}, {3, 66, 1, 0},  {2, 170, 1, 0}, {2, 34, 2, 1}, {1, 98, 2, 1},
        {1, 146, 2, 2},  {0, 194, 2, 2}, {1, 18, 3, 3},  {0, 54, 3, 3},
    };
    const int values[] = {0, 1, 1, 2, 3};
    const qreal nodeWidth = 32;
    const qreal nodeHeight = 24;
    auto rectOf = [&](const Node& node) {
        return QRectF(node.x - nodeWidth / 2, 18 + node.level * 32, nodeWidth, nodeHeight);
    };
    for (const Node& node : nodes) {
        if (node.parent < 0)
            continue;
        const QRectF parent = rectOf(nodes[node.parent]);
        const QRectF child = rectOf(node);
        arrow(p, QPointF(parent.center().x(), parent.bottom()), QPointF(child.center().x(), child.top()), kInk, 1.1, 5);
    }
    for (const Node& node : nodes) {
        const QRectF r = rectOf(node);
        const bool base = node.n <= 1;
        box(p, r, base ? kGreen : kBlue, 4, kInk, 1);
        text(p, QRectF(r.left(), r.top() + 1, r.width(), 12), u"f(%1)"_s.arg(node.n), mono(10, true));
        text(p, QRectF(r.left(), r.top() + 12, r.width(), 11), QString::number(values[node.n]), mono(9, true),
             base ? kGreenInk : kRed);
    }
    // Legend, right of the lowest row.
    box(p, QRectF(94, 118, 12, 10), kGreen, 2, kInk, 1);
    textAt(p, QPointF(110, 116), u"дъно"_s, sans(10), kInk);
    box(p, QRectF(150, 118, 12, 10), kBlue, 2, kInk, 1);
    textAt(p, QPointF(166, 116), u"извикване"_s, sans(9), kInk);
    text(p, QRectF(0, h - 34, w, 14), u"f(n) = f(n - 1) + f(n - 2)"_s, mono(10, true));
    text(p, QRectF(0, h - 19, w, 14), u"f(0) = 0,  f(1) = 1"_s, mono(10, true), kGreenInk);
}

// 7. The flow chart of the Euclidean algorithm, with a worked example beside it.
void euclid(QPainter& p, int w, int h)
{
    title(p, w, 1, 15, u"НОД по алгоритъма на Евклид"_s, 11);
    const QFont font = sans(10);
    const QFont code = mono(10, true);
    const qreal cx = 62;
    const QRectF input(cx - 50, 20, 100, 18);
    const QRectF test(cx - 44, 48, 88, 34);
    const QRectF body(cx - 40, 94, 80, 40);
    const QRectF output(cx - 50, h - 26, 100, 18);
    inputOutput(p, input, u"въвеждане a, b"_s, font);
    decision(p, test, u"b != 0 ?"_s, code);
    labelledBox(p, body, u"r = a % b\na = b\nb = r"_s, code, kBlue, 0);
    inputOutput(p, output, u"извеждане a"_s, font);
    arrow(p, QPointF(cx, input.bottom()), QPointF(cx, test.top()), kInk, 1.2, 5);
    arrow(p, QPointF(cx, test.bottom()), QPointF(cx, body.top()), kInk, 1.2, 5);
    text(p, QRectF(cx + 3, test.bottom() - 2, 20, 14), u"да"_s, sans(9, true), kGreenInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    // Back to the test after the body.
    arrow(p,
          {QPointF(cx, body.bottom()), QPointF(cx, body.bottom() + 5), QPointF(6, body.bottom() + 5),
           QPointF(6, test.center().y()), QPointF(test.left(), test.center().y())},
          kInk, 1.2, 5);
    // Out of the loop when b is 0.
    arrow(p,
          {QPointF(test.right(), test.center().y()), QPointF(118, test.center().y()), QPointF(118, output.center().y()),
           QPointF(output.right() - 4, output.center().y())},
          kInk, 1.2, 5);
    text(p, QRectF(test.right() + 1, test.center().y() - 14, 20, 12), u"не"_s, sans(9, true), kRed,
         Qt::AlignLeft | Qt::AlignVCenter);

    // The example: the values after each pass of the loop.
    const qreal tx = 126;
    text(p, QRectF(tx, 22, w - tx - 4, 14), u"a = 84, b = 36"_s, sans(10, true), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    const QString header[] = {u"a"_s, u"b"_s, u"r"_s};
    const QString rows[][3] = {{u"84"_s, u"36"_s, u""_s}, {u"36"_s, u"12"_s, u"12"_s}, {u"12"_s, u"0"_s, u"0"_s}};
    const qreal cell = 29;
    const qreal rowHeight = 18;
    qreal top = 42;
    for (int c = 0; c < 3; ++c)
        labelledBox(p, QRectF(tx + c * cell, top, cell, rowHeight), header[c], mono(10, true), kGrey, 0);
    top += rowHeight;
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c)
            labelledBox(p, QRectF(tx + c * cell, top, cell, rowHeight), row[c], mono(10), kPaper, 0);
        top += rowHeight;
    }
    text(p, QRectF(tx, top + 4, w - tx - 4, 16), u"НОД = 12"_s, sans(11, true), kRed, Qt::AlignLeft | Qt::AlignVCenter);
}

// 8. The flow chart of a for loop.
void forLoop(QPainter& p, int w, int h)
{
    title(p, w, 1, 15, u"Цикъл for"_s, 11);
    text(p, QRectF(0, 16, w, 14), u"for (i = 1; i <= n; i++) s += i;"_s, mono(10, true), kGreenInk);
    const QFont code = mono(10, true);
    const QFont note = sans(9);
    const qreal cx = 70;
    const QRectF init(cx - 32, 36, 64, 18);
    const QRectF test(cx - 40, 62, 80, 30);
    const QRectF body(cx - 32, 104, 64, 18);
    const QRectF step(cx - 32, 128, 64, 18);
    labelledBox(p, init, u"i = 1"_s, code, kBlue, 0);
    decision(p, test, u"i <= n ?"_s, code);
    labelledBox(p, body, u"s += i"_s, code, kBlue, 0);
    labelledBox(p, step, u"i++"_s, code, kBlue, 0);
    arrow(p, QPointF(cx, init.bottom()), QPointF(cx, test.top()), kInk, 1.2, 5);
    arrow(p, QPointF(cx, test.bottom()), QPointF(cx, body.top()), kInk, 1.2, 5);
    text(p, QRectF(cx - 24, test.bottom(), 20, 12), u"да"_s, sans(9, true), kGreenInk,
         Qt::AlignRight | Qt::AlignVCenter);
    arrow(p, QPointF(cx, body.bottom()), QPointF(cx, step.top()), kInk, 1.2, 5);
    arrow(p,
          {QPointF(cx, step.bottom()), QPointF(cx, step.bottom() + 6), QPointF(14, step.bottom() + 6),
           QPointF(14, test.center().y()), QPointF(test.left(), test.center().y())},
          kInk, 1.2, 5);
    const qreal exitX = 176;
    arrow(p, {QPointF(test.right(), test.center().y()), QPointF(exitX, test.center().y()), QPointF(exitX, h - 22)},
          kInk, 1.2, 5);
    text(p, QRectF(test.right() + 3, test.center().y() - 14, 20, 12), u"не"_s, sans(9, true), kRed,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(exitX - 52, h - 20, 96, 16), u"след цикъла"_s, sans(10, true), kInk);
    // What each block is.
    text(p, QRectF(init.right() + 6, init.top(), 100, init.height()), u"инициализация"_s, note, kGreyInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(test.right() + 3, test.center().y() + 2, exitX - test.right() - 5, 14), u"условие"_s, note, kGreyInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(body.right() + 6, body.top(), 70, body.height()), u"тяло"_s, note, kGreyInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(step.right() + 6, step.top(), 70, step.height()), u"промяна"_s, note, kGreyInk,
         Qt::AlignLeft | Qt::AlignVCenter);
}

// 9. break leaves the loop at once.
void breakStatement(QPainter& p, int w, int)
{
    title(p, w, 2, 18, u"Оператор break"_s, 12);
    const QFont code = mono(11);
    const QStringList lines{u"for (i = 1; i <= 10; i++)"_s, u"{"_s, u"    if (i * i > 20)"_s, u"        break;"_s,
                            u"    cout << i << ' ';"_s,     u"}"_s, u"cout << \"край\";"_s};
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
void scope(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Къде се виждат променливите"_s, 11);
    const QFont code = mono(10);
    const QFont codeBold = mono(10, true);
    const QFont note = sans(9);
    const qreal codeWidth = 112;
    box(p, QRectF(4, 18, codeWidth, 18), kYellow, 3, kInk, 1);
    textAt(p, QPointF(9, 21), u"int broi = 0;"_s, codeBold, kInk);
    text(p, QRectF(codeWidth + 8, 16, w - codeWidth - 10, 24), u"глобална: видима\nвъв f и в main"_s, note, kRed,
         Qt::AlignLeft | Qt::AlignVCenter);

    auto function = [&](qreal top, const QStringList& lines, const QString& remark) {
        const QRectF r(4, top, codeWidth, 12.0 * static_cast<qreal>(lines.size()) + 6);
        box(p, r, kBlue, 4, kInk, 1);
        for (int i = 0; i < lines.size(); ++i)
            textAt(p, QPointF(r.left() + 5, r.top() + 3 + 12 * i), lines.at(i), i == 0 ? codeBold : code);
        text(p, QRectF(codeWidth + 8, r.top(), w - codeWidth - 10, r.height()), remark, note, kGreenInk,
             Qt::AlignLeft | Qt::AlignVCenter);
        return r.bottom();
    };
    const qreal afterF = function(44, {u"void f(int x) {"_s, u"  int y = 2 * x;"_s, u"  broi++;"_s, u"}"_s},
                                  u"x и y – локални:\nвидими само във f,\nсъздават се при\nвсяко извикване"_s);
    function(afterF + 8, {u"int main() {"_s, u"  int a = 5;"_s, u"  f(a);"_s, u"}"_s},
             u"a – локална:\nвидима само\nв main"_s);
}

// 11. Binary search for 23 in a sorted array: each step keeps half of the range.
void binarySearch(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Двоично търсене на x = 23"_s, 11);
    const int values[] = {2, 5, 8, 12, 16, 23, 38, 56};
    const qreal cell = 25;
    const qreal left = 14;
    struct Step {
        qreal top;
        int low;
        int middle;
        int high;
        QString note;
    };
    const Step steps[] = {
        {30, 0, 3, 7, u"12 < 23: търсим вдясно"_s},
        {100, 4, 5, 7, u"23 = x: връща индекс 5"_s},
    };
    int number = 1;
    for (const Step& s : steps) {
        text(p, QRectF(0, s.top, left - 1, 20), u"%1"_s.arg(number++), sans(10, true), kInk,
             Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < 8; ++i) {
            const QRectF r(left + 2 + i * cell, s.top, cell, 20);
            const bool outside = i < s.low || i > s.high;
            const bool found = i == s.middle && values[i] == 23;
            QColor fill = outside ? kGrey : kBlue;
            if (i == s.middle)
                fill = found ? kGreen : kYellow;
            box(p, r, fill, 0, kInk, 1);
            text(p, r, QString::number(values[i]), mono(10, true), outside ? kGreyInk : kInk);
            text(p, QRectF(r.left(), s.top - 11, cell, 10), QString::number(i), sans(8), kGreyInk);
        }
        auto mark = [&](int index, const QString& name, const QColor& colour) {
            const qreal x = left + 2 + index * cell + cell / 2;
            arrow(p, QPointF(x, s.top + 29), QPointF(x, s.top + 21), colour, 1.1, 4);
            text(p, QRectF(x - 20, s.top + 28, 40, 12), name, mono(8, true), colour);
        };
        mark(s.low, u"left"_s, kInk);
        mark(s.middle, u"mid"_s, kRed);
        if (s.high != s.middle)
            mark(s.high, u"right"_s, kInk);
        text(p, QRectF(left, s.top + 40, w - left - 4, 14), s.note, sans(10), kInk, Qt::AlignLeft | Qt::AlignVCenter);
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
    // The pegs are numbered as the moves name them: 1->3 moves the top disc of peg 1 to peg 3.
    const QString roles[] = {u"начална"_s, u"помощна"_s, u"целева"_s};
    for (int i = 0; i < 3; ++i) {
        text(p, QRectF(pegs[i] - 34, baseY + 8, 68, 16), QString::number(i + 1), sans(14, true), kInk);
        text(p, QRectF(pegs[i] - 34, baseY + 24, 68, 14), roles[i], sans(10), kGreyInk);
    }
    curvedArrow(p, QPointF(pegs[0] + 6, 46), QPointF(pegs[1], 8), QPointF(pegs[2] - 6, 46), kRed, 1.8, 7);
    text(p, QRectF(pegs[1] - 40, 30, 80, 14), u"n = 3"_s, sans(10, true), kRed);
}

// 13. Four queens on a 4x4 board, none attacking another.
void queens(QPainter& p, int w, int)
{
    const qreal cell = 36;
    const qreal left = (w - 4 * cell) / 2 + 11;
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
    title(p, w, 1, 15, u"Събиране поразредно"_s, 11);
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
    const qreal cell = 20;
    const qreal right = w - 24;
    auto digitRect = [&](int place, qreal top) { return QRectF(right - (place + 1) * cell, top, cell, 20); };
    auto row = [&](const QString& digits, qreal top, const QColor& fill) {
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const int place = static_cast<int>(digits.size() - 1 - i);
            const QRectF r = digitRect(place, top);
            box(p, r, fill, 0, kInk, 1);
            text(p, r, digits.mid(i, 1), mono(12, true));
        }
    };
    const qreal carryTop = 18;
    for (qsizetype place = 1; place < carryInto.size(); ++place) {
        if (carryInto.at(place) > 0)
            text(p, digitRect(static_cast<int>(place), carryTop).adjusted(0, 0, 0, -6), u"1"_s, mono(10, true), kRed);
    }
    text(p, QRectF(2, carryTop, right - sumWidth * cell - 6, 14), u"пренос"_s, sans(9, true), kRed,
         Qt::AlignRight | Qt::AlignVCenter);
    row(a, 34, kBlue);
    row(b, 56, kBlue);
    text(p, QRectF(right - sumWidth * cell - 22, 56, 18, 20), u"+"_s, mono(13, true));
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(right - sumWidth * cell - 22, 80), QPointF(right, 80));
    row(sum, 84, kGreen);
    text(p, QRectF(right - 50, 106, 60, 12), u"единици"_s, sans(8), kGreyInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(4, 120, w - 8, 48), u"s = a[i] + b[i] + пренос\nc[i] = s % 10\nпренос = s / 10"_s, mono(10, true),
         kInk, Qt::AlignLeft | Qt::AlignVCenter);
}

// 15. Reversing an array: a[i] swaps places with a[n - 1 - i].
void reverseArray(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Обръщане на масив"_s, 11);
    text(p, QRectF(0, 16, w, 14), u"размяна на a[i] и a[n - 1 - i]"_s, mono(10, true), kGreenInk);
    const int before[] = {3, 8, 1, 9, 4, 7};
    const qreal cell = 28;
    const qreal left = 46;
    const QColor pairColours[] = {kRed, QColor(30, 110, 190), QColor(40, 140, 60)};
    const QColor pairFills[] = {kPink, kBlue, kGreen};
    auto row = [&](qreal top, bool reversed) {
        for (int i = 0; i < 6; ++i) {
            const int pair = std::min(i, 5 - i);
            const QRectF r(left + i * cell, top, cell, 22);
            box(p, r, pairFills[pair], 0, kInk, 1);
            text(p, r, QString::number(reversed ? before[5 - i] : before[i]), mono(12, true));
        }
    };
    const qreal firstTop = 44;
    const qreal secondTop = 122;
    for (int i = 0; i < 6; ++i)
        text(p, QRectF(left + i * cell, firstTop - 11, cell, 10), QString::number(i), sans(8), kGreyInk);
    row(firstTop, false);
    row(secondTop, true);
    text(p, QRectF(2, firstTop, left - 6, 22), u"преди"_s, sans(10, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(2, secondTop, left - 6, 22), u"след"_s, sans(10, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i) {
        const qreal x0 = left + i * cell + cell / 2;
        const qreal x1 = left + (5 - i) * cell + cell / 2;
        const qreal depth = 10 + 12 * (3 - i);
        curvedArrow(p, QPointF(x0, firstTop + 23), QPointF((x0 + x1) / 2, firstTop + 23 + depth * 1.2),
                    QPointF(x1, firstTop + 23), pairColours[i], 1.4, 5, true);
    }
    text(p, QRectF(0, secondTop + 26, w, 16), u"i = 0, 1, 2 (докато i < n / 2)"_s, mono(9, true), kInk);
}

// 16. A program file using a module of two files: the header declares, the source defines.
void modules(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Модул в програма на C++"_s, 11);
    const QFont code = mono(10);
    const qreal line = 13;
    auto file = [&](qreal top, const QString& name, const QString& role, const QStringList& lines, const QColor& fill) {
        const QRectF r(4, top, w - 8, 15 + line * static_cast<qreal>(lines.size()) + 4);
        box(p, r, fill, 4, kInk, 1);
        textAt(p, QPointF(r.left() + 5, r.top() + 2), name, mono(11, true), kInk);
        text(p, QRectF(r.left(), r.top() + 2, r.width() - 26, 14), role, sans(10, true), kGreenInk,
             Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < lines.size(); ++i)
            textAt(p, QPointF(r.left() + 6, r.top() + 16 + line * i), lines.at(i), code, kInk);
        return r;
    };
    const QRectF header = file(18, u"figuri.h"_s, u"интерфейс"_s, {u"double lice(double a, double b);"_s}, kYellow);
    const QRectF source =
        file(header.bottom() + 4, u"figuri.cpp"_s, u"реализация"_s,
             {u"#include \"figuri.h\""_s, u"double lice(double a, double b)"_s, u"{ return a * b; }"_s}, kBlue);
    const QRectF user = file(source.bottom() + 4, u"main.cpp"_s, u"ползва модула"_s,
                             {u"#include \"figuri.h\""_s, u"cout << lice(3, 5);"_s}, kBlue);
    // The two #include lines point back to the header.
    const qreal x = w - 9;
    const qreal includeY = 16 + line / 2;
    arrow(p,
          {QPointF(132, source.top() + includeY), QPointF(x, source.top() + includeY), QPointF(x, header.bottom() + 1)},
          kRed, 1.3, 5);
    arrow(p,
          {QPointF(132, user.top() + includeY), QPointF(x - 6, user.top() + includeY),
           QPointF(x - 6, header.bottom() + 1)},
          kRed, 1.3, 5);
}

// 17. The parts of a function.
void functionParts(QPainter& p, int w, int h)
{
    title(p, w, 1, 15, u"Части на функцията"_s, 11);
    const QFont code = mono(11, true);
    const QFont label = sans(9, true);
    const qreal charWidth = textWidth(u"0"_s, code);
    const qreal left = 8;
    const qreal top = 62;
    const qreal line = 15;
    const QStringList lines{u"int sbor(int a, int b)"_s, u"{"_s, u"    int s = a + b;"_s, u"    return s;"_s, u"}"_s};
    box(p, QRectF(left - 3, top - 1, charWidth * 22 + 6, line + 1), kYellow, 2, kYellow, 1);
    box(p, QRectF(left - 3, top + line + 1, charWidth * 22 + 6, line * 4), kBlue, 2, kBlue, 1);
    for (int i = 0; i < lines.size(); ++i)
        textAt(p, QPointF(left, top + i * line), lines.at(i), code, i == 3 ? kRed : kInk);

    // Underlines of the parts of the heading, with their names above.
    // Each name stands above its underline, and its leader drops straight down, so that no
    // leader crosses another name.
    auto part = [&](int from, int to, qreal labelTop, const QString& name, qreal labelCentre, const QColor& colour) {
        const qreal x0 = left + from * charWidth;
        const qreal x1 = left + to * charWidth;
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(x0 + 1, top - 3), QPointF(x1 - 1, top - 3));
        const qreal labelWidth = textWidth(name, label) + 6;
        const qreal labelLeft = std::max<qreal>(4, labelCentre - labelWidth / 2);
        text(p, QRectF(labelLeft, labelTop, labelWidth, 12), name, label, colour);
        const qreal leaderX = std::clamp((x0 + x1) / 2, labelLeft + 3, labelLeft + labelWidth - 3);
        p.setPen(QPen(colour, 1));
        p.drawLine(QPointF(leaderX, labelTop + 12), QPointF(leaderX, top - 4));
    };
    part(0, 3, 18, u"тип на връщаната стойност"_s, 0, kGreenInk);
    part(4, 8, 34, u"име"_s, left + 6 * charWidth, QColor(30, 110, 190));
    part(8, 22, 34, u"параметри"_s, left + 15 * charWidth, kRed);
    const qreal side = left + charWidth * 22 + 6;
    text(p, QRectF(side, top, w - side, line), u"заглавие"_s, label, kInk, Qt::AlignLeft | Qt::AlignVCenter);
    // The body: a bracket beside lines 2 to 5.
    const qreal by0 = top + line + 2;
    const qreal by1 = top + 5 * line;
    p.setPen(QPen(kInk, 1.5));
    p.drawPolyline(QPolygonF{QPointF(side - 3, by0), QPointF(side, by0), QPointF(side, by1), QPointF(side - 3, by1)});
    text(p, QRectF(side + 4, (by0 + by1) / 2 - 7, w - side - 4, 14), u"тяло"_s, label, kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(left + 14 * charWidth, top + 3 * line, 60, line), u"← return"_s, label, kRed,
         Qt::AlignLeft | Qt::AlignVCenter);

    text(p, QRectF(4, h - 30, w - 8, 13), u"Прототип – заглавието с ; накрая:"_s, sans(9), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(4, h - 16, w - 8, 13), u"int sbor(int a, int b);"_s, mono(10, true), kGreenInk,
         Qt::AlignLeft | Qt::AlignVCenter);
}

// 18. Library functions by header file.
void libraryFunctions(QPainter& p, int w, int)
{
    title(p, w, 2, 18, u"Библиотечни функции"_s, 12);
    const QFont head = mono(12, true);
    const QFont code = mono(12);
    auto group = [&](qreal left, qreal width, const QString& header, const QStringList& names) {
        const qreal top = 28;
        box(p, QRectF(left, top, width, 20), kYellow, 0, kInk, 1);
        text(p, QRectF(left, top, width, 20), header, head, kInk);
        const QRectF list(left, top + 20, width, 17.0 * static_cast<qreal>(names.size()) + 6);
        box(p, list, kPaper, 0, kInk, 1);
        for (int i = 0; i < names.size(); ++i)
            textAt(p, QPointF(left + 7, top + 23 + 17 * i), names.at(i), code, kInk);
    };
    group(8, 100, u"<cmath>"_s, {u"sqrt(x)"_s, u"pow(x, y)"_s, u"fabs(x)"_s});
    group(116, 96, u"<cstdlib>"_s, {u"abs(n)"_s, u"rand()"_s});
    text(p, QRectF(4, 112, w - 8, 16), u"#include <cmath>"_s, mono(11, true), kGreenInk);
    text(p, QRectF(4, 132, w - 8, 34), u"sqrt(16.0) връща 4\npow(2.0, 10) връща 1024"_s, sans(10), kInk);
}

// The sponsor's emblem: a rising sun over a horizon, framed by braces, above the foundation's name.
void sponsor(QPainter& p, int w, int)
{
    const QPointF centre(w / 2.0, 40);
    const qreal radius = 34;
    p.save();
    p.setPen(QPen(QColor(30, 70, 130), 2));
    p.setBrush(QColor(232, 240, 252));
    p.drawEllipse(centre, radius, radius);
    // The sun and its rays.
    const QPointF sun(centre.x(), centre.y() + 8);
    p.setPen(QPen(QColor(230, 150, 30), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i < 8; ++i) {
        const qreal angle = std::numbers::pi * i / 8;
        const QPointF dir(std::cos(angle), -std::sin(angle));
        p.drawLine(sun + dir * 14, sun + dir * 21);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 180, 40));
    p.drawPie(QRectF(sun.x() - 11, sun.y() - 11, 22, 22), 0, 180 * 16);
    p.setPen(QPen(QColor(30, 70, 130), 2));
    p.drawLine(QPointF(centre.x() - 26, sun.y()), QPointF(centre.x() + 26, sun.y()));
    p.restore();
    text(p, QRectF(centre.x() - radius, sun.y() + 1, radius * 2, 16), u"{ }"_s, mono(12, true), QColor(30, 70, 130));
    text(p, QRectF(2, 78, w - 4, 14), u"Фондация"_s, sans(10), kGreyInk);
    text(p, QRectF(2, 92, w - 4, 32), u"Алгоритъм\nза утре"_s, sans(12, true), QColor(30, 70, 130));
    text(p, QRectF(2, 126, w - 4, 14), u"подкрепя урока"_s, sans(9), kGreyInk);
}

// 19. Parameters are named in the heading; arguments are the values of a call.
void parametersAndArguments(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Параметри и аргументи"_s, 11);
    const QFont code = mono(12, true);
    const qreal cw = textWidth(u"0"_s, code);
    const QString heading = u"int sbor(int a, int b)"_s;
    const QString call = u"sbor(3, x + 1)"_s;
    const qreal headingWidth = cw * static_cast<qreal>(heading.size());
    const qreal callWidth = cw * static_cast<qreal>(call.size());
    const qreal hx = (w - headingWidth) / 2;
    const qreal cx = (w - callWidth) / 2;
    const qreal hy = 40;
    const qreal cy = 104;
    box(p, QRectF(hx - 4, hy - 2, headingWidth + 8, 20), kYellow, 3, kInk, 1);
    textAt(p, QPointF(hx, hy), heading, code);
    box(p, QRectF(cx - 4, cy - 2, callWidth + 8, 20), kBlue, 3, kInk, 1);
    textAt(p, QPointF(cx, cy), call, code);
    text(p, QRectF(0, 19, w, 16), u"параметри – в заглавието"_s, sans(10, true), kRed);
    text(p, QRectF(0, 126, w, 16), u"аргументи – при извикването"_s, sans(10, true), QColor(30, 110, 190));
    // a <- 3 and b <- x + 1.
    const qreal aX = hx + cw * 13.5;
    const qreal bX = hx + cw * 20.5;
    const qreal arg1 = cx + cw * 5.5;
    const qreal arg2 = cx + cw * 10.5;
    p.setPen(QPen(kRed, 2));
    p.drawLine(QPointF(hx + cw * 9, hy + 19), QPointF(hx + cw * 14, hy + 19));
    p.drawLine(QPointF(hx + cw * 16, hy + 19), QPointF(hx + cw * 21, hy + 19));
    arrow(p, QPointF(arg1, cy - 3), QPointF(aX, hy + 22), kInk, 1.4, 6);
    arrow(p, QPointF(arg2, cy - 3), QPointF(bX, hy + 22), kInk, 1.4, 6);
    text(p, QRectF(0, 148, w, 16), u"a = 3,   b = x + 1"_s, mono(11, true), kInk);
}

// 20. return hands a value back to the place of the call.
void returnValue(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Връщана стойност"_s, 11);
    const QFont code = mono(11, true);
    const QStringList lines{u"int sbor(int a, int b)"_s, u"{"_s, u"    return a + b;"_s, u"}"_s};
    const qreal left = 16;
    const qreal top = 22;
    const qreal line = 15;
    box(p, QRectF(left - 6, top - 2, w - 2 * left + 12, line * 4 + 4), kBlue, 3, kInk, 1);
    for (int i = 0; i < lines.size(); ++i)
        textAt(p, QPointF(left, top + i * line), lines.at(i), code, i == 2 ? kRed : kInk);
    p.setPen(QPen(kGreenInk, 2));
    const qreal cw = textWidth(u"0"_s, code);
    p.drawLine(QPointF(left, top + line - 1), QPointF(left + 3 * cw, top + line - 1));

    const qreal callTop = 124;
    box(p, QRectF(left - 6, callTop - 2, w - 2 * left + 12, line + 4), kYellow, 3, kInk, 1);
    textAt(p, QPointF(left, callTop), u"int s = sbor(2, 3);"_s, code);
    // From the return statement back to the call.
    const qreal fromX = left + 11 * cw;
    arrow(p, {QPointF(fromX, top + 3 * line - 1), QPointF(fromX, callTop - 4)}, kRed, 1.8, 7);
    text(p, QRectF(fromX + 6, 90, w - fromX - 10, 28), u"връща 5 на мястото\nна извикването"_s, sans(10, true), kRed,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(0, 146, w, 22), u"тип int – пред името; s = 5"_s, sans(10), kGreenInk);
}

// 21. A prototype lets main call a function defined below it.
void prototype(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Прототип на функция"_s, 11);
    const QFont code = mono(10, true);
    const qreal line = 13;
    const qreal left = 10;
    auto block = [&](qreal top, const QStringList& lines, const QColor& fill, qreal width) {
        const QRectF r(left - 6, top, width, line * static_cast<qreal>(lines.size()) + 6);
        box(p, r, fill, 3, kInk, 1);
        for (int i = 0; i < lines.size(); ++i)
            textAt(p, QPointF(left, top + 3 + i * line), lines.at(i), code);
        return r;
    };
    const QRectF proto = block(22, {u"int sbor(int a, int b);"_s}, kYellow, 150);
    const QRectF main =
        block(proto.bottom() + 8, {u"int main()"_s, u"{"_s, u"  cout << sbor(2, 3);"_s, u"}"_s}, kPaper, 144);
    const QRectF def = block(main.bottom() + 8, {u"int sbor(int a, int b)"_s, u"{ return a + b; }"_s}, kBlue, 142);
    // The call's arrow runs up between the blocks and the notes.
    const qreal lane = proto.right() + 3;
    const qreal note = lane + 5;
    text(p, QRectF(note, proto.top(), w - note - 2, proto.height()), u"прототип"_s, sans(9, true), kRed,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(note, main.top(), w - note - 2, main.height()), u"извикване"_s, sans(9), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(def.right() + 4, def.top(), w - def.right() - 6, def.height()), u"дефиниция"_s, sans(9, true),
         QColor(30, 110, 190), Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(2, def.bottom() + 3, w - 4, 14), u"прототип = заглавие и ; без тяло"_s, sans(9, true), kInk);
    // The call is checked against the prototype.
    arrow(p,
          {QPointF(main.right() - 8, main.top() + 3 + 2.5 * line), QPointF(lane, main.top() + 3 + 2.5 * line),
           QPointF(lane, proto.center().y()), QPointF(proto.right() + 1, proto.center().y())},
          kRed, 1.3, 5);
}

// 22. A default argument fills in what the call leaves out.
void defaultArgument(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Стойност по подразбиране"_s, 11);
    const QFont code = mono(11, true);
    text(p, QRectF(0, 22, w, 16), u"power(x, n = 2)"_s, code, kGreenInk);
    auto row = [&](qreal top, const QString& call, const QString& same, const QString& value) {
        box(p, QRectF(6, top, w - 12, 36), kBlue, 4, kInk, 1);
        textAt(p, QPointF(12, top + 3), call, code);
        textAt(p, QPointF(12, top + 19), same, mono(10), kGreyInk);
        text(p, QRectF(w - 70, top, 60, 36), value, mono(13, true), kRed, Qt::AlignRight | Qt::AlignVCenter);
    };
    row(46, u"power(5)"_s, u"е power(5, 2)"_s, u"25"_s);
    row(90, u"power(2, 10)"_s, u"n е 10"_s, u"1024"_s);
    text(p, QRectF(4, 132, w - 8, 36), u"без втори аргумент\nn получава 2"_s, sans(10, true), kInk);
}

// 23. One name, two functions: the number and types of the arguments choose.
void overloading(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Едно име – две функции"_s, 11);
    // A rectangle.
    const QRectF r(16, 40, 70, 44);
    box(p, r, kBlue, 0, kInk, 1.5);
    text(p, QRectF(r.left(), r.bottom() + 1, r.width(), 14), u"a"_s, mono(11, true), kRed);
    text(p, QRectF(r.right() + 2, r.top(), 12, r.height()), u"b"_s, mono(11, true), kRed);
    // A triangle.
    const QPolygonF t{QPointF(130, 84), QPointF(204, 84), QPointF(150, 34)};
    p.save();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kGreen);
    p.drawPolygon(t);
    p.restore();
    text(p, QRectF(130, 85, 74, 14), u"a"_s, mono(11, true), kRed);
    text(p, QRectF(122, 48, 16, 16), u"b"_s, mono(11, true), kRed);
    text(p, QRectF(178, 48, 16, 16), u"c"_s, mono(11, true), kRed);
    text(p, QRectF(2, 106, w / 2.0 - 2, 14), u"perimeter(a, b)"_s, mono(9, true), kInk);
    text(p, QRectF(w / 2.0, 106, w / 2.0 - 2, 14), u"perimeter(a, b, c)"_s, mono(9, true), kInk);
    text(p, QRectF(2, 120, w / 2.0 - 2, 14), u"2 аргумента"_s, sans(9), kGreyInk);
    text(p, QRectF(w / 2.0, 120, w / 2.0 - 2, 14), u"3 аргумента"_s, sans(9), kGreyInk);
    text(p, QRectF(4, 138, w - 8, 30), u"компилаторът избира функцията по\nброя и типовете на аргументите"_s,
         sans(10, true), kInk);
}

// 24. A vector passed as a constant reference: one vector, no copy, read only.
void vectorByReference(QPainter& p, int w, int)
{
    title(p, w, 1, 15, u"Вектор като const псевдоним"_s, 11);
    const int values[] = {3, 9, 1, 9, 4, 9, 2};
    const qreal cell = 24;
    const qreal left = 30;
    const qreal top = 40;
    textAt(p, QPointF(6, top + 3), u"v"_s, mono(12, true));
    text(p, QRectF(left, top - 16, 7 * cell, 14), u"в main"_s, sans(9), kGreyInk, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < 7; ++i) {
        const QRectF r(left + i * cell, top, cell, 22);
        box(p, r, values[i] == 9 ? kYellow : kBlue, 0, kInk, 1);
        text(p, r, QString::number(values[i]), mono(12, true));
    }
    const QRectF name(58, 100, 104, 20);
    labelledBox(p, name, u"v във функцията"_s, sans(9, true), kPaper, 8);
    arrow(p, QPointF(name.center().x(), name.top() - 1), QPointF(name.center().x(), top + 24), kRed, 1.6, 6);
    text(p, QRectF(name.center().x() + 6, 70, 100, 24), u"същият вектор,\nбез копие"_s, sans(9, true), kRed,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(0, 124, w, 16), u"int largest(const vector<int>& v)"_s, mono(9, true), kGreenInk);
    text(p, QRectF(0, 144, w, 24), u"const: само за четене"_s, sans(10, true), kInk);
}

// 25. Pascal's triangle: each number is the sum of the two above it.
void pascalTriangle(QPainter& p, int w, int h)
{
    title(p, w, 1, 15, u"Триъгълник на Паскал"_s, 11);
    const qreal cellWidth = 30;
    const qreal rowHeight = 20;
    const qreal top = 20;
    for (int n = 0; n <= 5; ++n) {
        long long value = 1;
        for (int k = 0; k <= n; ++k) {
            const qreal x = w / 2.0 + (k - n / 2.0) * cellWidth - cellWidth / 2 + 2;
            const QRectF r(x, top + n * rowHeight, cellWidth - 4, rowHeight - 3);
            const bool target = n == 5 && k == 2;
            const bool parent = n == 4 && (k == 1 || k == 2);
            box(p, r, target ? kGreen : parent ? kYellow : kBlue, 3, kInk, 1);
            text(p, r, QString::number(value), mono(10, true), target ? kGreenInk : kInk);
            value = value * (n - k) / (k + 1);
        }
        text(p, QRectF(2, top + n * rowHeight, 30, rowHeight - 3), u"n=%1"_s.arg(n), sans(8), kGreyInk,
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    text(p, QRectF(0, h - 30, w, 14), u"C(5, 2) = C(4, 1) + C(4, 2)"_s, mono(10, true), kInk);
    text(p, QRectF(0, h - 16, w, 14), u"10 = 4 + 6"_s, mono(10, true), kGreenInk);
}

// 26. A pointer to a function as a parameter: what each part of its declaration says, and the
// two calls of task 20.
void functionArgument(QPainter& p, int w, int)
{
    title(p, w, 1, 16, u"Указател към функция"_s, 12);
    const QFont code = mono(10, true);
    // The parameter, split into its three parts.
    const QString parts[] = {u"long long"_s, u"(*f)"_s, u"(long long)"_s};
    const QString notes[] = {u"връща"_s, u"f сочи\nфункция"_s, u"получава"_s};
    const QColor fills[] = {kBlue, kYellow, kGreen};
    const qreal pad = 4;
    const qreal gap = 5;
    qreal total = 2 * gap;
    for (const QString& part : parts)
        total += textWidth(part, code) + 2 * pad;
    qreal x = (w - total) / 2;
    const qreal partsTop = 24;
    for (int i = 0; i < 3; ++i) {
        const qreal width = textWidth(parts[i], code) + 2 * pad;
        const QRectF r(x, partsTop, width, 18);
        box(p, r, fills[i], 2, kInk, 1);
        text(p, r, parts[i], code);
        text(p, QRectF(x - 16, partsTop + 19, width + 32, 26), notes[i], sans(9, true), kRed,
             Qt::AlignHCenter | Qt::AlignTop);
        x += width + gap;
    }
    auto row = [&](qreal top, const QString& call, const QString& value, const QColor& fill) {
        box(p, QRectF(6, top, w - 12, 38), fill, 4, kInk, 1);
        textAt(p, QPointF(12, top + 4), call, code);
        textAt(p, QPointF(12, top + 20), value, code, kRed);
    };
    row(70, u"sumOf(3, square): f е square"_s, u"1 + 4 + 9 = 14"_s, kBlue);
    row(114, u"sumOf(3, cube): f е cube"_s, u"1 + 8 + 27 = 36"_s, kYellow);
    text(p, QRectF(0, 154, w, 14), u"името без скоби: square, не square()"_s, sans(9, true), kInk);
}

// 27. An array parameter is not a copy: the function works on the caller's array, and const
// forbids changes.
void arrayParameter(QPainter& p, int w, int)
{
    title(p, w, 1, 16, u"Масив като параметър"_s, 12);
    text(p, QRectF(0, 19, w, 14), u"void doubleAll(int a[], int n)"_s, mono(10, true), kGreenInk);
    const int before[] = {3, 1, 5, 2};
    const qreal cell = 28;
    const qreal left = 92;
    auto row = [&](qreal top, const QString& label, int factor, const QColor& fill) {
        text(p, QRectF(2, top, left - 8, 22), label, sans(10, true), kInk, Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < 4; ++i) {
            const QRectF r(left + i * cell, top, cell, 22);
            box(p, r, fill, 0, kInk, 1);
            text(p, r, QString::number(before[i] * factor), mono(12, true));
        }
    };
    row(46, u"m преди"_s, 1, kBlue);
    for (int i = 0; i < 4; ++i)
        text(p, QRectF(left + i * cell, 35, cell, 11), QString::number(i), sans(8), kGreyInk);
    text(p, QRectF(0, 72, w, 14), u"doubleAll(m, 4);"_s, mono(10, true), kInk);
    row(90, u"m след"_s, 2, kYellow);
    text(p, QRectF(4, 116, w - 8, 28), u"a е същият масив m, не копие:\nпромените остават"_s, sans(9, true), kRed);
    text(p, QRectF(0, 148, w, 16), u"const int a[] – само за четене"_s, sans(10, true), kInk);
}

struct Picture {
    QString file;
    int width;
    int height;
    std::function<void(QPainter&, int, int)> draw;
};

// Pictures are drawn at twice the size of their box: the box shows them scaled down and sharp,
// and the full-size window shows every line and letter twice as large.
constexpr int kScale = 2;

QImage render(const Picture& picture)
{
    QImage image(picture.width * kScale, picture.height * kScale, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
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

    // Each picture is drawn for the box that shows it, so that it reads there without a click:
    // 220x172 for the tasks window's box (terms and tasks), 103x144 for the lesson window's box
    // (the sponsor's emblem); render() stores it at twice that size.
    const Picture pictures[] = {
        {u"g01.jpg"_s, 220, 172, callStack},
        {u"g02.jpg"_s, 220, 172, rectangle},
        {u"g03.jpg"_s, 220, 172, arithmetic},
        {u"g04.jpg"_s, 220, 172, valueAndReference},
        {u"g05.jpg"_s, 220, 172, swapByReference},
        {u"g06.jpg"_s, 220, 172, callTree},
        {u"g07.jpg"_s, 220, 172, euclid},
        {u"g08.jpg"_s, 220, 172, forLoop},
        {u"g09.jpg"_s, 220, 172, breakStatement},
        {u"g10.jpg"_s, 220, 172, scope},
        {u"g11.jpg"_s, 220, 172, binarySearch},
        {u"g12.jpg"_s, 220, 172, hanoi},
        {u"g13.jpg"_s, 220, 172, queens},
        {u"g14.jpg"_s, 220, 172, longAddition},
        {u"g15.jpg"_s, 220, 172, reverseArray},
        {u"g16.jpg"_s, 220, 172, modules},
        {u"g17.jpg"_s, 220, 172, functionParts},
        {u"g18.jpg"_s, 220, 172, libraryFunctions},
        {u"g19.jpg"_s, 220, 172, parametersAndArguments},
        {u"g20.jpg"_s, 220, 172, returnValue},
        {u"g21.jpg"_s, 220, 172, prototype},
        {u"g22.jpg"_s, 220, 172, defaultArgument},
        {u"g23.jpg"_s, 220, 172, overloading},
        {u"g24.jpg"_s, 220, 172, vectorByReference},
        {u"g25.jpg"_s, 220, 172, pascalTriangle},
        {u"g26.jpg"_s, 220, 172, functionArgument},
        {u"g27.jpg"_s, 220, 172, arrayParameter},
        {u"w02.jpg"_s, 103, 144, sponsor},
    };
    QTextStream log(stdout);
    for (const Picture& picture : pictures) {
        const QString path = out.filePath(picture.file);
        if (!render(picture).save(path, "JPG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        log << path << u' ' << picture.width * kScale << u'x' << picture.height * kScale << Qt::endl;
    }
    return 0;
}
