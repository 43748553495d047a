/*
 * Scales control geometry and sets the stacking order: windowed controls raise themselves when
 * built, and graphic ones slip beneath them.
 */
#include "ui/components/TControl.h"

#include <QMouseEvent>

TControl::TControl(QObject *owner) : QWidget(qobject_cast<QWidget *>(owner)) {}

void TControl::ChangeScale(int m, int d)
{
    setGeometry(MulDiv(x(), m, d), MulDiv(y(), m, d), MulDiv(width(), m, d),
                MulDiv(height(), m, d));
}

TGraphicControl::TGraphicControl(QObject *owner) : TControl(owner)
{
    setFocusPolicy(Qt::NoFocus);
    if (QWidget *parent = parentWidget()) {
        for (QObject *sibling : parent->children()) {
            if (auto *windowed = qobject_cast<TWinControl *>(sibling)) {
                // children() runs from bottom to top, so the first windowed sibling is the lowest;
                // stackUnder reorders that list, so the loop must end here.
                stackUnder(windowed);
                break;
            }
        }
    }
}

void TGraphicControl::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
void TGraphicControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
void TGraphicControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

TWinControl::TWinControl(QObject *owner) : TControl(owner)
{
    raise();
}

int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor, added away from zero, rounds ties outward: 5 * 3 / 2 gives (15 + 1) / 2 =
    // 8, and -5 gives -8.
    const long long half = (c > 0 ? c : -c) / 2;
    return static_cast<int>(((product < 0) != (c < 0) ? product - half : product + half) / c);
}
