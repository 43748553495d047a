// Reference program for the start-up benchmark: the whole window of the real
// program written plainly with Qt Widgets, its two labels and two buttons
// with their captions and font included, beside the frames that
// playback_baseline alone shows. The frames ris1.bmp ... ris15.bmp come from
// the current directory as QPixmaps and follow one another in a QLabel on
// every tick of a precise 90 ms QTimer; the buttons do nothing.
#include "app/FrameNames.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>

namespace {

constexpr int kIntervalMs = 90;
constexpr int kFontPixels = 16;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("   Ровта - 1"));
    window.setGeometry(561, 132, 272, 222);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    window.setFont(font);
    QLabel image(&window);
    image.setGeometry(8, 8, 145, 145);
    image.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel interval(QStringLiteral("90"), &window);
    interval.setGeometry(189, 32, 18, 18);
    QLabel caption(QStringLiteral("Interval:"), &window);
    caption.setGeometry(180, 7, 52, 18);
    QPushButton shorter(QStringLiteral("<"), &window);
    shorter.setGeometry(158, 28, 25, 25);
    QPushButton longer(QStringLiteral(">"), &window);
    longer.setGeometry(230, 28, 25, 25);

    std::array<QPixmap, 8> frames;
    for (int i = 0; i < 8; ++i)
        frames[i] = QPixmap(QString::fromStdString(FrameFileName(i + 1)));

    std::size_t next = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kIntervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        image.setPixmap(frames[next]);
        next = (next + 1) % frames.size();
    });
    timer.start();

    window.show();
    return app.exec();
}
