#include "ui/TApplication.h"

#include "ui/CommandLineOptions.h"
#include "ui/access/Accessibility.h"
#include "ui/components/TForm.h"
#include "ui/core/ErrorLine.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/PictureFileReader.h"
#include "ui/picture/PictureReadAhead.h"
#include "ui/platform/DisplayLoss.h"
#include "ui/platform/DisplayStart.h"
#include "ui/platform/EmptyCaption.h"
#include "ui/platform/Installation.h"
#include "ui/platform/MallocArenas.h"
#include "ui/platform/NativeBackground.h"
#include "ui/platform/ThreadPlacement.h"
#include "ui/platform/WindowIcon.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPixmapCache>
#include <fontconfig/fontconfig.h>
#include <future>

// The process's own arguments, kept while the Qt application that holds on
// to them lives.
struct TApplication::CommandLine
{
    QList<QByteArray> storage;
    std::vector<char *> argv;
    int argc = 0;

    CommandLine()
    {
        QFile file(QStringLiteral("/proc/self/cmdline"));
        if (file.open(QIODevice::ReadOnly))
            storage = file.readAll().split('\0');
        if (!storage.isEmpty() && storage.last().isEmpty())
            storage.removeLast();
        if (storage.isEmpty())
            storage.append(QByteArrayLiteral("anim"));
        for (QByteArray &argument : storage)
            argv.push_back(argument.data());
        argc = static_cast<int>(storage.size());
        argv.push_back(nullptr);
    }
};

// Never destroyed: no Qt object may be left to a static destructor, which
// also runs when Qt ends the process with exit(). Run tears down what it
// holds, in order.
TApplication *Application = new TApplication;

TApplication::TApplication()
{
    SetErrorReporter([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication()
{
    SetErrorReporter({});
    warmup_.End();
}

void TApplication::ReadPicturesAhead(const QStringList &fileNames)
{
    readAhead_ = fileNames;
}

void TApplication::Initialize()
{
    if (!qApp) {
        ShareOneMallocArena();
        // Qt holds on to the arguments as long as its application lives.
        commandLine_ = std::make_unique<CommandLine>();
        watchFiles_ = FollowCommandLine(commandLine_->storage, QStringLiteral(ANIM_VERSION)).watch;
        // The form scales itself to the screen's logical pixel density
        // (Xft.dpi); Qt must not derive a second factor from it. The user's
        // own factors (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) still scale
        // the whole window, as they scale every Qt program.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Nothing here takes text, so an input method would only stand
        // between the keys and the buttons; told "none", Qt loads no input
        // method plugin at the start.
        qputenv("QT_IM_MODULE", "none");
        // Reading the font configuration and connecting to the session bus
        // take a good part of the start-up. A thread of its own reads the
        // first (once the environment is settled) while Qt connects to the
        // display, then makes the second once the Qt application exists,
        // while the form is built: Qt's own FcInit and its accessibility
        // bridge find them done. The thread is there already by then, as a
        // new one would take a while to be first scheduled. Between the two,
        // while Qt starts, it reads and decodes the pictures named ahead,
        // which need neither Qt nor the display. Last, beside the form's
        // first steps, it fills Qt's font database (whose functions may be
        // called from any thread): the first label's measuring, which would
        // fill it, finds it filled or waits for the rest. It leaves this
        // thread's processor first, where it would hold Qt's start up. Its
        // work done, it waits for the end of the program.
        PictureReadAhead::Expect(readAhead_);
        std::promise<bool> qtStarted;
        const int processor = ThreadPlacement::CurrentProcessor();
        warmup_.Start([started = qtStarted.get_future(), processor]() mutable {
            ThreadPlacement::LeaveProcessor(processor);
            FcInit();
            PictureReadAhead::ReadAll();
            if (started.get())
                Accessibility::ConnectToSessionBus();
            QFontDatabase::families();
        });
        DisplayLoss::Watch();
        qtApplication_ = StartQtApplication(commandLine_->argc, commandLine_->argv.data());
        qtStarted.set_value(Accessibility::BridgeExpected());
    }
    // Names the menu entry and icon to the desktop (on Wayland, the app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(ANIM_APP_ID));
    QApplication::setWindowIcon(
        WindowIconFor(QStringLiteral(ANIM_APP_ID), QStringLiteral(":/icons/application.bmp")));
    // Closing the main form ends the program, not closing the last window:
    // an error box closed before the main form is shown must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The few controls repaint only when the user acts, where Qt's pixmap
    // cache saves little; and its timer looks over the entries 30 s after
    // they are put in, which would wake a stopped animation.
    QPixmapCache::setCacheLimit(0);
    Accessibility::Install();
    // A component with a native window of its own leaves its siblings alone.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    title_ = ApplicationTitleFor(QApplication::applicationFilePath());
}

void TApplication::ConstructForm(TForm *form)
{
    if (!mainForm_) {
        mainForm_ = form;
        // Closing the main form ends the program.
        QObject::connect(form, &TForm::Closed, form, [this] { Terminate(); });
    }
    try {
        form->ReadDescription();
    } catch (...) {
        // A description naming what the layer does not know: the program
        // cannot run.
        HandleException(std::current_exception());
        terminated_ = true;
        exitCode_ = 1;
        return;
    }
    creatingMainForm_ = form == mainForm_;
    form->DoCreate();
    creatingMainForm_ = false;
}

// Started where there are no frames, a new user learns from one more line
// where this installation keeps its example, before the error box waits.
void TApplication::OfferTheExample()
{
    if (exampleOffered_ || !creatingMainForm_ || !PictureFile::FirstWasMissing())
        return;
    exampleOffered_ = true;
    const QByteArray examples = InstalledExamplesFolder();
    if (!examples.isEmpty())
        PrintNote(QStringLiteral("to see the example: %1 %2")
                      .arg(EscapedForLine(QByteArray(program_invocation_short_name)),
                           EscapedForLine(ShellWord(examples))));
}

int TApplication::Run()
{
    int status = exitCode_;
    if (!terminated_) {
        if (mainForm_)
            mainForm_->show();
        // Again, now that the start-up has made Qt's own static objects.
        if (qtApplication_)
            DisplayLoss::Arm();
        status = QApplication::exec();
        if (status == 0)
            status = exitCode_;
    }
    TearDown();
    return status;
}

// The form before the Qt application, the Qt application before the exit.
void TApplication::TearDown()
{
    warmup_.End();
    delete mainForm_;
    if (qtApplication_) {
        DisplayLoss::Disarm();
        qtApplication_.reset();
    }
    commandLine_.reset();
}

void TApplication::Terminate()
{
    terminated_ = true;
    QApplication::quit();
}

void TApplication::HandleException(std::exception_ptr error)
{
    OfferTheExample();
    const QString message = MessageOf(error);
    if (OnException)
        OnException(message);
    else
        ShowException(message);
}

void TApplication::ShowException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, title_, MessageWithFullStop(message), QMessageBox::Ok);
    // Messages carry outside text such as paths: shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    KeepCaptionEmpty(&box);
    KeepNativeBackgrounds(&box, &box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QString ApplicationTitleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName();
    const QString stem = name.left(name.indexOf(QLatin1Char('.')));
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString MessageWithFullStop(const QString &message)
{
    if (message.isEmpty())
        return message;
    const char32_t last = QStringView(message).toUcs4().constLast();
    return last > U'.' ? message + QLatin1Char('.') : message;
}
