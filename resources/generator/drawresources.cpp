// Draws the program's embedded pictures: the window icon, the title picture of the graph area
// and the four button pictures. Run it to regenerate resources/images/ after changing a
// drawing; the build embeds the committed files, so it does not need fonts at build time.
//
//   drawresources <output folder>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>

namespace
{

constexpr QRgb kBlack = 0xff000000;

QImage canvas(int width, int height, QRgb fill)
{
    // RGB888 has no alpha channel, so the writers store 24-bit pictures.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor::fromRgb(fill));
    return image;
}

void paint(QImage& image, bool antialiased, const std::function<void(QPainter&)>& draw)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    draw(painter);
}

/// The title picture: white, a one-pixel frame and the application's name in very light
/// letters filling columns 119 to 508 and rows 125 to 185.
QImage titlePicture()
{
    QImage image = canvas(640, 480, 0xffffffff);
    paint(image, false, [](QPainter& p) {
        p.setPen(QPen(QColor(128, 164, 197), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 639, 479);

        QFont font("Liberation Sans");
        font.setBold(true);
        font.setPixelSize(100);
        QPainterPath text;
        text.addText(0, 0, font, "Curvix-QR");
        // Without antialiasing a pixel is filled when its centre lies inside the shape, so a
        // shape from 119 to 509 fills the columns 119 to 508.
        const QRectF target(119, 125, 390, 61);
        const QRectF bounds = text.boundingRect();
        QTransform fit;
        fit.translate(target.left(), target.top());
        fit.scale(target.width() / bounds.width(), target.height() / bounds.height());
        fit.translate(-bounds.left(), -bounds.top());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 245, 255));
        p.drawPath(fit.map(text));
    });
    return image;
}

/// The window icon: a small graph sheet with the two curves in the formulas' colours.
QImage icon()
{
    QImage image = canvas(48, 48, 0xffd2d4d8);
    paint(image, true, [](QPainter& p) {
        p.setPen(QPen(QColor(128, 164, 196), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 3, 42, 42), 4, 4);
        p.setPen(QPen(QColor(200, 208, 220), 1));
        for (int i = 1; i < 4; ++i) {
            p.drawLine(QPointF(4, 3 + 10.5 * i), QPointF(44, 3 + 10.5 * i));
            p.drawLine(QPointF(3 + 10.5 * i, 4), QPointF(3 + 10.5 * i, 44));
        }
        QPainterPath wave;
        wave.moveTo(6, 30);
        wave.cubicTo(14, 4, 22, 4, 26, 22);
        wave.cubicTo(30, 40, 38, 40, 42, 14);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 124, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
        QPainterPath rise;
        rise.moveTo(6, 40);
        rise.quadTo(30, 38, 42, 8);
        p.setPen(QPen(QColor(0, 0, 148), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(rise);
    });
    return image;
}

/// Crossed hammer and screwdriver.
QImage tools()
{
    QImage image = canvas(24, 24, kBlack);
    paint(image, true, [](QPainter& p) {
        // Screwdriver from the top left down to its handle at the bottom right.
        p.setPen(QPen(QColor(190, 196, 204), 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.setPen(QPen(QColor(230, 236, 240), 1));
        p.drawLine(QPointF(2, 2), QPointF(4, 4));
        p.setPen(QPen(QColor(220, 40, 30), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        p.setPen(QPen(QColor(255, 120, 100), 1));
        p.drawLine(QPointF(15, 13.5), QPointF(20, 18.5));

        // Hammer: wooden handle from the bottom left, steel head at the top right.
        p.setPen(QPen(QColor(176, 120, 60), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 20.5), QPointF(15, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 156, 166));
        QPolygonF head;
        head << QPointF(11, 6) << QPointF(16, 1) << QPointF(23, 8) << QPointF(18, 13);
        p.drawPolygon(head);
        p.setBrush(QColor(210, 214, 220));
        QPolygonF face;
        face << QPointF(16, 1) << QPointF(18, 1) << QPointF(23, 6) << QPointF(23, 8);
        p.drawPolygon(face);
    });
    return image;
}

/// A blue arrow pointing down.
QImage down()
{
    QImage image = canvas(24, 24, kBlack);
    paint(image, true, [](QPainter& p) {
        QPolygonF arrow;
        arrow << QPointF(8, 2) << QPointF(16, 2) << QPointF(16, 11) << QPointF(21.5, 11) << QPointF(12, 22)
              << QPointF(2.5, 11) << QPointF(8, 11);
        p.setPen(QPen(QColor(120, 170, 255), 1));
        p.setBrush(QColor(30, 90, 220));
        p.drawPolygon(arrow);
        p.setPen(QPen(QColor(150, 195, 255), 1.5));
        p.drawLine(QPointF(10, 4), QPointF(10, 12));
    });
    return image;
}

/// A small blue chart with a grid and a rising white line.
QImage chart()
{
    QImage image = canvas(24, 24, kBlack);
    paint(image, false, [](QPainter& p) {
        p.setPen(QPen(QColor(150, 190, 240), 1));
        p.setBrush(QColor(30, 80, 190));
        p.drawRect(1, 2, 21, 19);
        p.setPen(QPen(QColor(80, 130, 220), 1));
        for (int x = 6; x < 22; x += 5)
            p.drawLine(x, 3, x, 20);
        for (int y = 7; y < 21; y += 5)
            p.drawLine(2, y, 21, y);
    });
    paint(image, true, [](QPainter& p) {
        QPolygonF line;
        line << QPointF(3, 18) << QPointF(8, 14) << QPointF(12, 15.5) << QPointF(16, 9) << QPointF(20.5, 4.5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line);
    });
    return image;
}

/// A floppy disk: the body, the metal shutter at the top and the label at the bottom.
QImage floppy()
{
    QImage image = canvas(24, 24, kBlack);
    paint(image, false, [](QPainter& p) {
        QPolygon body;
        body << QPoint(2, 2) << QPoint(19, 2) << QPoint(22, 5) << QPoint(22, 22) << QPoint(2, 22);
        p.setPen(QPen(QColor(110, 150, 230), 1));
        p.setBrush(QColor(30, 60, 160));
        p.drawPolygon(body);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(196, 200, 208));
        p.drawRect(6, 3, 11, 7);
        p.setBrush(QColor(30, 60, 160));
        p.drawRect(13, 4, 3, 5);
        p.setBrush(Qt::white);
        p.drawRect(5, 13, 14, 9);
        p.setPen(QPen(QColor(150, 160, 180), 1));
        p.drawLine(7, 16, 16, 16);
        p.drawLine(7, 19, 16, 19);
    });
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawresources <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    const struct {
        const char* file;
        QImage image;
    } pictures[] = {
        {"main.png", icon()},   {"gratit.png", titlePicture()}, {"tools24.bmp", tools()},
        {"down24.bmp", down()}, {"graph24.bmp", chart()},       {"save24.bmp", floppy()},
    };
    for (const auto& picture : pictures) {
        if (!picture.image.save(folder + picture.file)) {
            std::fprintf(stderr, "cannot write %s\n", picture.file);
            return 1;
        }
    }
    return 0;
}
