// In-process costs of the animation window on Qt's offscreen platform, with
// the example frames: one tick with the repaint it causes, and building the
// window from its description including the loading of the eight frames.
#include "app/Unit1.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

void DestroyWindow()
{
    delete Form1;
    Form1 = nullptr;
    // The program keeps its frames for the whole process; a benchmark that
    // builds the window again and again must not.
    for (TBitmap *&frame : Frames) {
        delete frame;
        frame = nullptr;
    }
    CurFrame = 1;
}

void BM_TickWithRepaint(benchmark::State &state)
{
    Application->CreateForm(Form1);
    // Ticks come from the loop below only.
    Form1->T1->SetEnabled(false);
    Form1->show();
    QApplication::processEvents();
    for (auto _ : state)
        Form1->T1Timer(Form1->T1);
    DestroyWindow();
}
BENCHMARK(BM_TickWithRepaint);

void BM_FormConstruction(benchmark::State &state)
{
    for (auto _ : state) {
        Application->CreateForm(Form1);
        state.PauseTiming();
        DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FormConstruction)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QDir::setCurrent(QStringLiteral(ANIM_EXAMPLES_DIR))) {
        std::fprintf(stderr, "window_benchmark: no frames directory %s\n", ANIM_EXAMPLES_DIR);
        return 1;
    }
    Application->Initialize();
    // An error box would wait for a click that never comes.
    Application->OnException = [](const QString &message) {
        std::fprintf(stderr, "window_benchmark: %s\n", qPrintable(message));
        std::exit(1);
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
