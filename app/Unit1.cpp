/*
 * Loads the eight frames once; after that each tick of T1 shows frame CurFrame and moves it on,
 * with 8 followed by 1.
 */
#include "app/Unit1.h"

#include "app/FrameNames.h"

#include <QString>

TForm1 *Form1 = nullptr;
std::array<TBitmap *, 8> Frames{};
std::int32_t CurFrame = 1;

void TForm1::FormCreate(TObject *)
{
    for (TBitmap *&frame : Frames)
        frame = new TBitmap;
    // Runs after every bitmap exists; frame 3, say, goes from ris5.bmp into Frames[2].
    for (int k = 1; k <= 8; ++k)
        Frames[k - 1]->LoadFromFile(QString::fromStdString(FrameFileName(k)));
}

void TForm1::T1Timer(TObject *)
{
    Im1->Picture()->SetBitmap(Frames[CurFrame - 1]);
    CurFrame = CurFrame + 1;
    if (CurFrame > 8)
        CurFrame = 1;
}

void TForm1::btnMinusClick(TObject *)
{
    T1->SetInterval(T1->Interval() - 5u);
    L1->SetCaption(QString::number(T1->Interval()));
}

void TForm1::btnPlusClick(TObject *)
{
    T1->SetInterval(T1->Interval() + 5u);
    L1->SetCaption(QString::number(T1->Interval()));
}

void TForm1::FormClick(TObject *)
{
    T1->SetEnabled(!T1->Enabled());
}
