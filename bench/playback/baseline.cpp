// Reference program for the playback benchmark: the plainest way to loop the
// eight frames with Qt Widgets. It shows ris1.bmp ... ris15.bmp from the
// current directory in a QLabel, one per tick of a precise QTimer, in a window
// of the same size and place as the real program.
//
// Usage: playback_baseline INTERVAL_MS
#include "app/FrameNames.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int interval = argc > 1 ? std::atoi(argv[1]) : 0;
    if (interval <= 0) {
        std::fprintf(stderr, "usage: playback_baseline INTERVAL_MS\n");
        return 2;
    }

    QWidget window;
    window.setWindowTitle("playback baseline");
    window.setGeometry(561, 132, 272, 222);
    QLabel image(&window);
    image.setGeometry(8, 8, 145, 145);
    image.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    std::array<QPixmap, 8> frames;
    for (int i = 0; i < 8; ++i)
        frames[i] = QPixmap(QString::fromStdString(FrameFileName(i + 1)));

    std::size_t next = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        image.setPixmap(frames[next]);
        next = (next + 1) % frames.size();
    });
    timer.start();

    window.show();
    return app.exec();
}
