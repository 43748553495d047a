#include "ui/components/TPicture.h"

void TPicture::SetBitmap(const TBitmap *value)
{
    bitmap_.Assign(value ? *value : TBitmap());
    changed_();
}
