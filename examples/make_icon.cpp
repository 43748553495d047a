// Writes the program's icon: the ball of the example frames in the air above
// its shadow and the floor, as a scalable SVG and as PNGs of fixed sizes, all
// drawn from the one list of shapes below so that they always agree.
//
// Usage: make_icon NAME DIR
// writes DIR/hicolor/scalable/apps/NAME.svg and DIR/hicolor/SxS/apps/NAME.png;
//        make_icon --built-in FILE
// writes the copy built into the program: the 64-pixel icon as a 32-bit BMP
// with alpha, which Qt reads without the PNG and zlib code that a PNG would
// bring into memory at every start.
#include "ball_colours.h"
#include "bmp_writer/argb32_file.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace ball;

// Every shape is given on a square canvas of this many units.
constexpr double kCanvas = 128;
constexpr int kPngSizes[] = {48, 64, 128};
constexpr int kBuiltInSize = 64;

// A light spot on the ball, fading to its shaded surface.
struct Shading
{
    double focusX, focusY; // the brightest point
    double radius;         // from the focus to where the shade is darkest
};

struct Shape
{
    enum Kind
    {
        Ellipse,
        RoundedBar
    } kind;
    double centreX, centreY, halfWidth, halfHeight;
    Rgb fill;
    Rgb stroke;
    double strokeWidth = 0;
    const Shading *shading = nullptr;
};

constexpr double kBallRadius = 34;
constexpr double kBallCentreY = 56;
constexpr double kOutlineWidth = 3;
// From the upper left, as in the frames.
constexpr Shading kBallShading{kCanvas / 2 - 0.45 * kBallRadius, kBallCentreY - 0.55 * kBallRadius,
                               1.55 * kBallRadius};
constexpr Rgb kHighlight{255, 255, 255};
constexpr double kLitFrom = 0.22; // of the radius: where the highlight has become the lit surface

std::vector<Shape> iconShapes()
{
    return {
        {Shape::RoundedBar, kCanvas / 2, 106, 54, 6, kFloor, kFloorEdge, 2},
        {Shape::Ellipse, kCanvas / 2, 104, 26, 4.5, kShadow, kShadow},
        {Shape::Ellipse, kCanvas / 2, kBallCentreY, kBallRadius, kBallRadius, kBallLit, kOutline,
         kOutlineWidth, &kBallShading},
    };
}

Rgb shaded(Rgb colour)
{
    const auto dim = [](std::uint8_t c) {
        return static_cast<std::uint8_t>(c * kAmbientLight + 0.5);
    };
    return {dim(colour.r), dim(colour.g), dim(colour.b)};
}

QString svgColour(Rgb c)
{
    return QColor(c.r, c.g, c.b).name();
}

QColor qtColour(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

QString svgText(const std::vector<Shape> &shapes)
{
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kCanvas << "\" height=\""
        << kCanvas << "\" viewBox=\"0 0 " << kCanvas << ' ' << kCanvas << "\">\n";
    int gradients = 0;
    for (const Shape &shape : shapes) {
        QString fill = svgColour(shape.fill);
        if (shape.shading) {
            const QString id = QStringLiteral("shading%1").arg(++gradients);
            const Shading &s = *shape.shading;
            out << "  <radialGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" cx=\""
                << s.focusX << "\" cy=\"" << s.focusY << "\" r=\"" << s.radius << "\">\n"
                << "    <stop offset=\"0\" stop-color=\"" << svgColour(kHighlight) << "\"/>\n"
                << "    <stop offset=\"" << kLitFrom << "\" stop-color=\"" << fill << "\"/>\n"
                << "    <stop offset=\"1\" stop-color=\"" << svgColour(shaded(shape.fill))
                << "\"/>\n"
                << "  </radialGradient>\n";
            fill = QStringLiteral("url(#%1)").arg(id);
        }
        const QString paint = QStringLiteral("fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\"")
                                  .arg(fill, svgColour(shape.stroke))
                                  .arg(shape.strokeWidth);
        if (shape.kind == Shape::Ellipse) {
            out << "  <ellipse cx=\"" << shape.centreX << "\" cy=\"" << shape.centreY << "\" rx=\""
                << shape.halfWidth << "\" ry=\"" << shape.halfHeight << "\" " << paint << "/>\n";
        } else {
            out << "  <rect x=\"" << shape.centreX - shape.halfWidth << "\" y=\""
                << shape.centreY - shape.halfHeight << "\" width=\"" << 2 * shape.halfWidth
                << "\" height=\"" << 2 * shape.halfHeight << "\" rx=\"" << shape.halfHeight << "\" "
                << paint << "/>\n";
        }
    }
    out << "</svg>\n";
    return text;
}

QImage pngImage(const std::vector<Shape> &shapes, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kCanvas, size / kCanvas);
    for (const Shape &shape : shapes) {
        QBrush brush(qtColour(shape.fill));
        if (shape.shading) {
            const Shading &s = *shape.shading;
            QRadialGradient gradient(s.focusX, s.focusY, s.radius);
            gradient.setColorAt(0, qtColour(kHighlight));
            gradient.setColorAt(kLitFrom, qtColour(shape.fill));
            gradient.setColorAt(1, qtColour(shaded(shape.fill)));
            brush = QBrush(gradient);
        }
        painter.setBrush(brush);
        painter.setPen(shape.strokeWidth > 0 ? QPen(qtColour(shape.stroke), shape.strokeWidth)
                                             : QPen(Qt::NoPen));
        const QRectF box(shape.centreX - shape.halfWidth, shape.centreY - shape.halfHeight,
                         2 * shape.halfWidth, 2 * shape.halfHeight);
        if (shape.kind == Shape::Ellipse)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, shape.halfHeight, shape.halfHeight);
    }
    return image;
}

bool writeText(const std::filesystem::path &path, const QString &text)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) >= 0 && file.flush();
}

} // namespace

bool writeBuiltIn(const std::filesystem::path &path, const std::vector<Shape> &shapes)
{
    const QImage image = pngImage(shapes, kBuiltInSize).convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> argb;
    argb.reserve(static_cast<std::size_t>(kBuiltInSize) * kBuiltInSize);
    for (int y = 0; y < kBuiltInSize; ++y)
        for (int x = 0; x < kBuiltInSize; ++x)
            argb.push_back(image.pixel(x, y));
    return bmpwriter::saveFile(path, bmpwriter::argb32File(kBuiltInSize, argb));
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon NAME DIR\n       make_icon --built-in FILE\n");
        return 2;
    }
    if (argv[1] == std::string("--built-in")) {
        if (!writeBuiltIn(argv[2], iconShapes())) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const std::string name = argv[1];
    const std::filesystem::path themeDir = std::filesystem::path(argv[2]) / "hicolor";
    const std::vector<Shape> shapes = iconShapes();

    const auto svgDir = themeDir / "scalable" / "apps";
    std::filesystem::create_directories(svgDir);
    if (!writeText(svgDir / (name + ".svg"), svgText(shapes))) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", (svgDir / name).c_str());
        return 1;
    }
    for (const int size : kPngSizes) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const auto dir = themeDir / square / "apps";
        std::filesystem::create_directories(dir);
        const auto path = dir / (name + ".png");
        if (!pngImage(shapes, size).save(QString::fromStdString(path.string()), "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
