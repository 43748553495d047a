/*
 * Starts the program: the frame files are named for reading ahead, then the form is created and
 * the event loop run.
 */
#include "app/FrameNames.h"
#include "app/FrameWatcher.h"
#include "app/Unit1.h"
#include "ui/TApplication.h"
#include "ui/platform/StandardStreams.h"

#include <QStringList>

namespace {

// The frames FormCreate reads.
QStringList FrameFiles()
{
    QStringList files;
    for (int k = 1; k <= 8; ++k)
        files.append(QString::fromStdString(FrameFileName(k)));
    return files;
}

} // namespace

int main()
{
    KeepStandardStreamsOpen();
    Application->ReadPicturesAhead(FrameFiles());
    Application->Initialize();
    Application->CreateForm(Form1);
    // The watcher takes Form1 as its owner, so CreateForm must come first.
    if (Application->WatchFiles())
        WatchFrames(Form1);
    return Application->Run();
}
