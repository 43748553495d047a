#include "ui/components/TPicture.h"

void TPicture::SetBitmap(const TBitmap *value)
{
    // Straight from the source: a conditional expression would copy it into
    // a temporary first, twice the reference counting on every frame.
    if (value)
        bitmap_.Assign(*value);
    else
        bitmap_.Assign(TBitmap());
    changed_();
}
