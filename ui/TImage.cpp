/*
 * Shows a TPicture at a size and position derived from the property flags. Setters store their
 * flag and repaint; a change of the picture arrives by signal in PictureChanged, which may first
 * resize the control. paintEvent then picks the plain or transparent version and draws it into
 * DestinationRect.
 */
#include "ui/TImage.h"

#include <QPainter>

TImage::TImage(QObject *owner) : TGraphicControl(owner), picture_(new TPicture(this))
{
    connect(picture_, &TPicture::Changed, this, &TImage::PictureChanged);
}

void TImage::SetTransparent(bool value)
{
    transparent_ = value;
    Redraw();
}

void TImage::SetStretch(bool value)
{
    stretch_ = value;
    Redraw();
}

void TImage::SetCenter(bool value)
{
    center_ = value;
    Redraw();
}

void TImage::SetProportional(bool value)
{
    proportional_ = value;
    Redraw();
}

void TImage::SetAutoSize(bool value)
{
    // Goes through PictureChanged so that switching it on takes the picture's size at once;
    // switching it off keeps the current size.
    autoSize_ = value;
    PictureChanged();
}

void TImage::PictureChanged()
{
    const TBitmap *bitmap = picture_->Bitmap();
    if (autoSize_ && !bitmap->Empty())
        resize(bitmap->Width(), bitmap->Height());
    Redraw();
}

// Painted at once rather than at the next idle moment, so that a new frame
// reaches the screen as close as possible to the tick that brought it.
void TImage::Redraw()
{
    repaint();
}

QRect TImage::DestinationRect() const
{
    const TBitmap *bitmap = picture_->Bitmap();
    QSize size(bitmap->Width(), bitmap->Height());
    // Proportional alone only shrinks, while together with stretch it also enlarges. A 200 by 100
    // picture in a 100 by 100 control becomes 100 by 50, and centring then puts its top at 25.
    if (stretch_ || (proportional_ && (size.width() > width() || size.height() > height())))
        size = proportional_ ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    QPoint origin(0, 0);
    if (center_)
        origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    return QRect(origin, size);
}

void TImage::paintEvent(QPaintEvent *)
{
    const TBitmap *bitmap = picture_->Bitmap();
    if (bitmap->Empty())
        return;
    QPainter painter(this);
    const QImage &image = transparent_ ? bitmap->TransparentImage() : bitmap->Image();
    const QRect target = DestinationRect();
    if (target.size() == image.size())
        painter.drawImage(target.topLeft(), image);
    else
        painter.drawImage(target, image);
}
