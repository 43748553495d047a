#include "ui/platform/DisplayStart.h"

#include "ui/platform/DisplayLoss.h"
#include "ui/platform/StartDeadline.h"
#include "ui/platform/StartFault.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int kExitNoDisplay = 1;
// How long Qt may wait for the display server's first answer. A working
// server answers within a fraction of a second even on a loaded machine;
// one that accepts the connection and never replies would hold the start
// for ever.
constexpr std::chrono::seconds kDisplayAnswerDeadline{12};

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
    QString displayArgument;  // -display, which takes the place of DISPLAY
    QString platformArgument; // -platform, which takes the place of QT_QPA_PLATFORM
    QtMessageHandler previousHandler = nullptr;
    // Guards the rest: the deadline's thread reads them while Qt starts.
    std::mutex mutex;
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

// The display a platform connects to, as the user set it; empty when unset.
QString DisplayOf(const QString &platform)
{
    if (platform.startsWith(QLatin1String("xcb"))) {
        const QString display = start.displayArgument.isEmpty() ? qEnvironmentVariable("DISPLAY")
                                                                : start.displayArgument;
        return display.isEmpty() ? QString() : QStringLiteral("X display \"%1\"").arg(display);
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        return display.isEmpty() ? QString()
                                 : QStringLiteral("Wayland display \"%1\"").arg(display);
    }
    return QString();
}

// What a platform connects to, as the user would set it.
QString WhereTried(const QString &platform)
{
    const QString display = DisplayOf(platform);
    if (!display.isEmpty())
        return QStringLiteral(" on ") + display;
    if (platform.startsWith(QLatin1String("xcb")))
        return QStringLiteral(" (DISPLAY is not set)");
    if (platform.startsWith(QLatin1String("wayland")))
        return QStringLiteral(" (WAYLAND_DISPLAY is not set)");
    return QString();
}

// The platforms Qt may be opening: those asked for, else the Wayland one and
// the X one (each counts only where its display is set).
QStringList PlatformsToOpen()
{
    const QString asked = start.platformArgument.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM")
                                                           : start.platformArgument;
    if (asked.isEmpty())
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    QStringList platforms;
    for (const QString &entry : asked.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms.append(entry.section(QLatin1Char(':'), 0, 0));
    return platforms;
}

// The displays Qt may be waiting for: of the platforms it may be opening,
// those not yet given up whose display is set.
QString UnansweredDisplays()
{
    QStringList displays;
    for (const QString &platform : PlatformsToOpen()) {
        const QString display = DisplayOf(platform);
        if (!start.triedPlatforms.contains(platform) && !display.isEmpty() &&
            !displays.contains(display))
            displays.append(display);
    }
    if (displays.isEmpty())
        return QStringLiteral("the display server does not answer");
    return QStringLiteral("the ") + displays.join(QStringLiteral(" or the ")) +
           QStringLiteral(" does not answer");
}

// Writes the one line and ends the process; `unanswered` follows what was
// tried when Qt is still waiting for a display. This and the two below run
// only when the start goes wrong: cold, so that their code lies apart from
// the code of a normal run.
[[noreturn, gnu::cold]] void ReportNoDisplay(const QString &unanswered)
{
    const std::lock_guard lock(start.mutex);
    QStringList tried;
    for (const QString &platform : std::as_const(start.triedPlatforms))
        tried.append(QStringLiteral("\"%1\"%2").arg(platform, WhereTried(platform)));
    QString what = tried.isEmpty() ? QString()
                                   : QStringLiteral("tried the Qt platform ") +
                                         tried.join(QStringLiteral(", then "));
    if (!unanswered.isEmpty())
        what += (what.isEmpty() ? QString() : QStringLiteral(", then ")) + unanswered;
    if (what.isEmpty())
        what = QStringLiteral("Qt could open no platform");
    const QByteArray line =
        QStringLiteral("%1: Cannot open a display: %2\n").arg(start.program, what).toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    // Nothing is set up yet that needs tearing down; the font thread may
    // still run, and Qt may be blocked inside the display connection.
    ::_exit(kExitNoDisplay);
}

[[noreturn, gnu::cold]] void ReportUnansweredDisplay()
{
    QString unanswered;
    {
        const std::lock_guard lock(start.mutex);
        unanswered = UnansweredDisplays();
    }
    ReportNoDisplay(unanswered);
}

[[gnu::cold]] void HoldMessage(QtMsgType type, const QMessageLogContext &context,
                               const QString &text)
{
    // The display, once connected, can go away while Qt is still starting.
    DisplayLoss::EndOnLossReport(text);
    if (type == QtFatalMsg)
        ReportNoDisplay(QString());
    const std::lock_guard lock(start.mutex);
    const QByteArray category(context.category ? context.category : "");
    if (category == "qt.qpa.plugin")
        NoteTriedPlatform(text);
    start.heldMessages.append({type, category, text});
}

void PassOnHeldMessages()
{
    const std::lock_guard lock(start.mutex);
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
        if (argument == "-platform" || argument == "--platform")
            start.platformArgument = QString::fromLocal8Bit(argv[i + 1]);
    }
    start.previousHandler = qInstallMessageHandler(HoldMessage);
    std::unique_ptr<QApplication> application;
    {
        // Qt waits for the display server's answer without a limit.
        const StartDeadline answer(kDisplayAnswerDeadline, ReportUnansweredDisplay);
        const StartFault fault(start.displayArgument.isEmpty()
                                   ? QString::fromLocal8Bit(qgetenv("DISPLAY"))
                                   : start.displayArgument);
        application = std::make_unique<QApplication>(argc, argv);
    }
    qInstallMessageHandler(start.previousHandler);
    // Before the held messages go on: the display may already be gone, and
    // Qt's warnings about it are left out then.
    DisplayLoss::Arm();
    PassOnHeldMessages();
    return application;
}
