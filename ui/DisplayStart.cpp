#include "ui/DisplayStart.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kExitNoDisplay = 1;

// Qt's messages while it opens the display, held back so that a failure
// comes out as one line and passed on as they were when it succeeds.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Everything the message handler needs, set up before Qt starts.
struct Start
{
    QString program;
    QString displayArgument; // -display, which takes the place of DISPLAY
    QtMessageHandler previousHandler = nullptr;
    QList<HeldMessage> heldMessages;
    QStringList triedPlatforms;
};

Start start;

// Qt names each platform plugin it could not load: 'Could not load the Qt
// platform plugin "xcb" in ...'.
void NoteTriedPlatform(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('"'));
    const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
    if (open >= 0 && close > open) {
        const QString platform = text.mid(open + 1, close - open - 1);
        if (!platform.isEmpty() && !start.triedPlatforms.contains(platform))
            start.triedPlatforms.append(platform);
    }
}

// What a platform connects to, as the user would set it.
QString WhereTried(const QString &platform)
{
    if (platform.startsWith(QLatin1String("xcb"))) {
        const QString display = start.displayArgument.isEmpty() ? qEnvironmentVariable("DISPLAY")
                                                                : start.displayArgument;
        return display.isEmpty() ? QStringLiteral(" (DISPLAY is not set)")
                                 : QStringLiteral(" on X display \"%1\"").arg(display);
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        return display.isEmpty() ? QStringLiteral(" (WAYLAND_DISPLAY is not set)")
                                 : QStringLiteral(" on Wayland display \"%1\"").arg(display);
    }
    return QString();
}

[[noreturn]] void ReportNoDisplay()
{
    QStringList tried;
    for (const QString &platform : std::as_const(start.triedPlatforms))
        tried.append(QStringLiteral("\"%1\"%2").arg(platform, WhereTried(platform)));
    const QString what = tried.isEmpty() ? QStringLiteral("Qt could open no platform")
                                         : QStringLiteral("tried the Qt platform ") +
                                               tried.join(QStringLiteral(", then "));
    const QByteArray line =
        QStringLiteral("%1: Cannot open a display: %2\n").arg(start.program, what).toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    // Nothing is set up yet that needs tearing down; the font thread may still run.
    ::_exit(kExitNoDisplay);
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        ReportNoDisplay();
    const QByteArray category(context.category ? context.category : "");
    if (category == "qt.qpa.plugin")
        NoteTriedPlatform(text);
    start.heldMessages.append({type, category, text});
}

void PassOnHeldMessages()
{
    for (const HeldMessage &message : std::as_const(start.heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        start.previousHandler(message.type, context, message.text);
    }
    start.heldMessages.clear();
}

} // namespace

std::unique_ptr<QApplication> StartQtApplication(int &argc, char **argv)
{
    start.program =
        QString::fromLocal8Bit(argc > 0 ? argv[0] : "anim").section(QLatin1Char('/'), -1);
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-display" || argument == "--display")
            start.displayArgument = QString::fromLocal8Bit(argv[i + 1]);
    }
    start.previousHandler = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(start.previousHandler);
    PassOnHeldMessages();
    return application;
}
