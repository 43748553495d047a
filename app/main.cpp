#include "app/FrameWatcher.h"
#include "app/Unit1.h"
#include "ui/TApplication.h"
#include "ui/platform/StandardStreams.h"

int main()
{
    KeepStandardStreamsOpen();
    Application->Initialize();
    Application->CreateForm(Form1);
    if (Application->WatchFiles())
        WatchFrames(Form1);
    return Application->Run();
}
