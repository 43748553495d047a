// Shows a picture. The area is redrawn whole on every change: the parent's
// background first, then the picture, at its natural size from the top-left
// corner unless Stretch, Proportional or Center say otherwise, and cut at the
// control's bounds. A transparent image leaves out the picture's transparent
// colour.
//
// On X11 an X window of the control's own, in its place, shows server-side
// copies of the pictures composed over the background, each made on its
// first showing: a new frame then costs one copy request and no pixel
// transfer. That window covers any sibling control laid over it. At a scale
// factor other than a whole number, or with ANIM_X11_PIXMAPS=0, it paints
// through Qt instead, with the same pixels.
#pragma once

#include "ui/components/TControl.h"
#include "ui/components/TPicture.h"
#include "ui/components/TTimer.h"

#include <QPointer>
#include <memory>

class X11Presenter;

class TImage : public TGraphicControl
{
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TTimer *Animation READ Animation WRITE SetAnimation)

public:
    Q_INVOKABLE explicit TImage(QObject *owner);
    ~TImage() override;

    TPicture *Picture() const { return picture_; }

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // The timer whose ticks bring the image's frames, or null for a still
    // picture. Assistive technology is told the animation plays while that
    // timer is enabled, and told when it starts or stops.
    TTimer *Animation() const { return animation_; }
    void SetAnimation(TTimer *value);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend struct TImageTesting;

    void PictureChanged();
    void AnimationSwitched();
    QRect DestinationRect() const;
    // The part of the picture drawn at `target` that lies inside the control.
    QRect ShownPart(const QRect &target) const;
    void Redraw();
    void OptionChanged();
    void Draw(QPainter &painter) const;
    // Fills `band` (RGB32, the control's width in device pixels) with the
    // rows from `top` on of what the control shows: its parent's background
    // and the picture over it.
    void ComposeRows(QImage &band, int top) const;
    bool EnsurePresenter();
    // Shows the picture through the presenter; `asBackground` makes it the
    // window's background too, for the server to show by itself.
    void Present(bool asBackground);
    // Gives up the server-side pixmaps for good: from now on the control
    // paints through Qt's backing store.
    void PaintThroughQt();

    // On X11 the image's own window shows server-side copies of its
    // pictures; elsewhere it paints through Qt's backing store.
    bool direct_ = false;
    std::unique_ptr<X11Presenter> presenter_;
    // The device pixel ratio the presenter's pictures were drawn at.
    qreal presentedRatio_ = 0;

    TPicture *picture_;
    bool transparent_ = false;
    bool stretch_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool autoSize_ = false;
    QPointer<TTimer> animation_;
};
