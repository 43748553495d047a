// The animation window: eight frames shown one after another in Im1 on
// every tick of T1; "<" and ">" change the interval by 5 ms and a click on
// the window pauses and resumes.
#pragma once

#include "ui/components/TButton.h"
#include "ui/components/TForm.h"
#include "ui/components/TImage.h"
#include "ui/components/TLabel.h"
#include "ui/components/TTimer.h"
#include "ui/picture/TBitmap.h"

#include <array>
#include <cstdint>

class TForm1 : public TForm
{
    Q_OBJECT
    // Bound by name to the components of the form description.
    Q_PROPERTY(TImage *Im1 MEMBER Im1)
    Q_PROPERTY(TTimer *T1 MEMBER T1)
    Q_PROPERTY(TButton *btnMinus MEMBER btnMinus)
    Q_PROPERTY(TButton *btnPlus MEMBER btnPlus)
    Q_PROPERTY(TLabel *L1 MEMBER L1)
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)

public:
    TImage *Im1 = nullptr;
    TTimer *T1 = nullptr;
    TButton *btnMinus = nullptr;
    TButton *btnPlus = nullptr;
    TLabel *L1 = nullptr;
    TLabel *Label1 = nullptr;

public slots:
    void FormCreate(TObject *Sender);
    void FormClick(TObject *Sender);
    void T1Timer(TObject *Sender);
    void btnMinusClick(TObject *Sender);
    void btnPlusClick(TObject *Sender);
};

extern TForm1 *Form1;

// Frames 1 to 8 are Frames[0] to Frames[7]; they live as long as the process.
extern std::array<TBitmap *, 8> Frames;
// The number (1..8) of the frame the next tick shows.
extern std::int32_t CurFrame;
