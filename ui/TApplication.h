// The application object: brings up Qt, creates forms, runs the event loop
// and reports every error a handler raises in one error box.
#pragma once

#include "ui/components/TForm.h"
#include "ui/platform/KeptThread.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QApplication;

class TApplication
{
public:
    TApplication();
    ~TApplication();

    // Picture files that the main form loads as it is created, named as it
    // names them: Initialize has them read and decoded while Qt starts.
    // Called before Initialize.
    void ReadPicturesAhead(const QStringList &fileNames);

    // Readies the application object: the Qt application and the title.
    void Initialize();

    // Creates a form of class `Form`, stores it in `reference`, builds it from
    // its form description and runs its OnCreate. The first form created is
    // the main form.
    template <class Form> void CreateForm(Form *&reference)
    {
        auto *form = new Form();
        reference = form;
        ConstructForm(form);
    }

    // Shows the main form and runs the event loop until it is closed; returns
    // the process's exit status.
    int Run();
    // Ends the event loop.
    void Terminate();

    // The executable's file name without directory and without everything from
    // its first ".", every letter after the first in lower case.
    QString Title() const { return title_; }
    TForm *MainForm() const { return mainForm_; }
    // Whether the command line asked for the frame files to be read again
    // when they change (--watch).
    bool WatchFiles() const { return watchFiles_; }

    // Reports an error; the application installs this as the reporter of the
    // errors that handlers raise.
    void HandleException(std::exception_ptr error);
    // The default report: an application-modal error box with the message.
    void ShowException(const QString &message);

    // When set, errors are passed here instead of to the error box.
    std::function<void(const QString &message)> OnException;

private:
    struct CommandLine;

    void ConstructForm(TForm *form);
    void OfferTheExample();
    void TearDown();

    std::unique_ptr<CommandLine> commandLine_;
    std::unique_ptr<QApplication> qtApplication_;
    KeptThread warmup_;
    QStringList readAhead_;
    QString title_;
    QPointer<TForm> mainForm_;
    bool watchFiles_ = false;
    bool terminated_ = false;
    int exitCode_ = 0;
    bool creatingMainForm_ = false;
    bool exampleOffered_ = false;
};

extern TApplication *Application;

// The title rule applied to an executable's path.
QString ApplicationTitleFor(const QString &executablePath);
// The message as the error box shows it: with a full stop appended when its
// last character's code is greater than that of ".".
QString MessageWithFullStop(const QString &message);
