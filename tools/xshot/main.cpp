// xshot [--window XID] OUT.png
//
// Saves what the X server shows of the root window, or of the window XID
// (decimal or 0x-hex, as xdotool and xwininfo print it), as a PNG.
// Exits with 0 on success, 1 on a grab or write failure, 2 on bad arguments.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv)
{
    // A window id only means something to an X server, whatever the caller's platform is.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a PNG of the X root window or of one window.");
    parser.addHelpOption();
    const QCommandLineOption windowOption("window", "Grab window <xid> instead of the root window.",
                                          "xid");
    parser.addOption(windowOption);
    parser.addPositionalArgument("out.png", "The PNG file to write.");
    parser.process(app);

    const QStringList outputs = parser.positionalArguments();
    if (outputs.size() != 1) {
        std::fprintf(stderr, "usage: xshot [--window XID] OUT.png\n");
        return 2;
    }
    WId window = 0; // 0 grabs the root window
    if (parser.isSet(windowOption)) {
        bool ok = false;
        window = parser.value(windowOption).toULongLong(&ok, 0);
        if (!ok || window == 0) {
            std::fprintf(stderr, "xshot: not a window id: %s\n",
                         qPrintable(parser.value(windowOption)));
            return 2;
        }
    }

    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(window) : QPixmap();
    if (shot.isNull()) {
        std::fprintf(stderr, "xshot: could not grab the window\n");
        return 1;
    }
    if (!shot.save(outputs.front(), "PNG")) {
        std::fprintf(stderr, "xshot: could not write %s\n", qPrintable(outputs.front()));
        return 1;
    }
    return 0;
}
