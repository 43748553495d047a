#include "ui/components/TImage.h"

#include "ui/picture/Transparency.h"
#include "ui/platform/X11Presenter.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

// Server-side pixmaps hold whole device pixels; at a fractional scale factor
// the control's edges fall inside pixels, which only Qt's painting blends
// with its neighbours.
bool IsWholeNumber(qreal ratio)
{
    return ratio == std::floor(ratio);
}

// ANIM_X11_PIXMAPS=0 asks for painting through Qt, for X servers on which
// server-side pixmaps misbehave; it shows the same pixels.
bool PixmapsWanted()
{
    bool set = false;
    const int value = qEnvironmentVariableIntValue("ANIM_X11_PIXMAPS", &set);
    return !set || value != 0;
}

} // namespace

TImage::TImage(QObject *owner)
    : TGraphicControl(owner), picture_(new TPicture([this] { PictureChanged(); }, this))
{
    if (QGuiApplication::platformName() == QLatin1String("xcb") && PixmapsWanted() &&
        IsWholeNumber(screen()->devicePixelRatio())) {
        direct_ = true;
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

TImage::~TImage() = default;

void TImage::SetTransparent(bool value)
{
    transparent_ = value;
    OptionChanged();
}

void TImage::SetStretch(bool value)
{
    stretch_ = value;
    OptionChanged();
}

void TImage::SetCenter(bool value)
{
    center_ = value;
    OptionChanged();
}

void TImage::SetProportional(bool value)
{
    proportional_ = value;
    OptionChanged();
}

void TImage::SetAutoSize(bool value)
{
    autoSize_ = value;
    PictureChanged();
}

void TImage::SetAnimation(TTimer *value)
{
    if (animation_)
        disconnect(animation_, &TTimer::EnabledChanged, this, &TImage::AnimationSwitched);
    animation_ = value;
    if (animation_)
        connect(animation_, &TTimer::EnabledChanged, this, &TImage::AnimationSwitched);
}

// Only a start or a stop is announced: the ticks in between say nothing.
void TImage::AnimationSwitched()
{
    // Stopped: the frame that stays is what the server shows when the window
    // is uncovered, as it was before the ticks.
    if (presenter_ && isVisible() && !animation_->Enabled())
        Present(true);
    QAccessible::State changed;
    changed.animated = true;
    QAccessibleStateChangeEvent stateChange(this, changed);
    QAccessible::updateAccessibility(&stateChange);
    QAccessibleEvent descriptionChange(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&descriptionChange);
}

void TImage::PictureChanged()
{
    const TBitmap *bitmap = picture_->Bitmap();
    if (autoSize_ && !bitmap->Empty())
        resize(bitmap->Width(), bitmap->Height());
    Redraw();
}

void TImage::OptionChanged()
{
    if (presenter_)
        presenter_->Clear();
    Redraw();
}

// Painted at once rather than at the next idle moment, so that a new frame
// reaches the screen as close as possible to the tick that brought it. A
// frame is one copy request: the window's background is left to the pictures
// shown when the window is shown or exposed, and when the animation stops.
void TImage::Redraw()
{
    if (presenter_ && isVisible())
        Present(false);
    else
        repaint();
}

QRect TImage::DestinationRect() const
{
    const TBitmap *bitmap = picture_->Bitmap();
    QSize size(bitmap->Width(), bitmap->Height());
    if (stretch_ || (proportional_ && (size.width() > width() || size.height() > height())))
        size = proportional_ ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    QPoint origin(0, 0);
    if (center_)
        origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    return QRect(origin, size);
}

void TImage::Draw(QPainter &painter) const
{
    const TBitmap *bitmap = picture_->Bitmap();
    if (bitmap->Empty())
        return;
    const QRect target = DestinationRect();
    if (transparent_) {
        // Only the part inside the control is ever prepared.
        const QRect part = ShownPart(target);
        if (!part.isEmpty())
            painter.drawImage(target.topLeft() + part.topLeft(),
                              bitmap->TransparentPart(target.size(), part));
        return;
    }
    const QImage &image = bitmap->Image();
    if (target.size() == image.size())
        painter.drawImage(target.topLeft(), image);
    else
        painter.drawImage(target, image);
}

QRect TImage::ShownPart(const QRect &target) const
{
    return target.intersected(rect()).translated(-target.topLeft());
}

void TImage::ComposeRows(QImage &band, int top) const
{
    // In device pixels: each picture pixel becomes a square of them, as
    // Qt's painting draws it at this ratio.
    const qreal ratio = devicePixelRatioF();
    band.setDevicePixelRatio(ratio);
    band.fill(parentWidget()->palette().color(QPalette::Window));
    // An opaque picture at its own size goes onto the band as it is, its
    // transparent pixels left out. No transparent version is made for it: a
    // second copy of the frame, whose pages would stay resident once freed.
    const TBitmap *bitmap = picture_->Bitmap();
    if (transparent_ && ratio == 1 && !bitmap->Empty()) {
        const QRect target = DestinationRect();
        const QRect shown =
            target.intersected(rect()).intersected(QRect(0, top, width(), band.height()));
        if (target.size() == bitmap->Image().size() &&
            (shown.isEmpty() ||
             CopyOpaquePart(band, shown.topLeft() - QPoint(0, top), bitmap->Image(),
                            bitmap->TransparentColor(), shown.translated(-target.topLeft()))))
            return;
    }
    QPainter painter(&band);
    painter.translate(0, -top / ratio);
    Draw(painter);
}

void TImage::Present(bool asBackground)
{
    // A tick keeps the scale factor of the last paint; a move to another
    // screen makes the next one read it again.
    const bool tick = !asBackground && presentedRatio_ != 0;
    const qreal ratio = tick ? presentedRatio_ : devicePixelRatioF();
    if (!IsWholeNumber(ratio)) {
        PaintThroughQt();
        return;
    }
    // Moved to a screen of another scale factor: the pictures are redrawn.
    if (ratio != presentedRatio_)
        presenter_->Clear();
    presentedRatio_ = ratio;
    const TBitmap *bitmap = picture_->Bitmap();
    // Any change of the options clears the presenter, so the picture alone
    // tells what is shown.
    const qint64 key = bitmap->Empty() ? 0 : bitmap->Image().cacheKey();
    const auto background =
        asBackground ? X11Presenter::Background::Set : X11Presenter::Background::Keep;
    const bool drawn = presenter_->Show(
        key, size() * ratio, static_cast<int>(ratio),
        [this](QImage &band, int top) { ComposeRows(band, top); }, background);
    // From now on the server's copy is what shows; the prepared part is made
    // again only when a path needs it: painting through Qt, a rescale, or the
    // presenter forgetting its copies.
    if (drawn)
        bitmap->ReleaseTransparentPart();
}

bool TImage::EnsurePresenter()
{
    if (!presenter_)
        presenter_ = X11Presenter::Create(this, [this] { update(); });
    if (presenter_)
        return true;
    // A display this cannot serve.
    PaintThroughQt();
    return false;
}

void TImage::showEvent(QShowEvent *event)
{
    // Shown, not yet on screen: the picture becomes the window's background
    // before it appears, so that the first thing seen there is the picture.
    if (direct_ && EnsurePresenter())
        Present(true);
    TGraphicControl::showEvent(event);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (direct_) {
        if (EnsurePresenter())
            Present(true);
        return;
    }
    QPainter painter(this);
    Draw(painter);
}

void TImage::PaintThroughQt()
{
    presenter_.reset();
    direct_ = false;
    // Qt then paints the parent's background beneath each frame, as for an
    // image that never had pixmaps.
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void TImage::resizeEvent(QResizeEvent *event)
{
    if (presenter_)
        presenter_->Clear();
    TGraphicControl::resizeEvent(event);
}

void TImage::changeEvent(QEvent *event)
{
    if (presenter_ && event->type() == QEvent::PaletteChange)
        presenter_->Clear();
    TGraphicControl::changeEvent(event);
}

bool TImage::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        presentedRatio_ = 0;
    return TGraphicControl::event(event);
}
