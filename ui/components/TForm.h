// A window built from its form description. The description, a Qt resource
// named after the form's class (":/forms/<class>.form"), gives the window's
// properties, its components and the handler of each event; components are
// bound by name to the fields the class publishes as properties.
//
// The components sit on a client area that fills the window and scrolls when
// the window is made smaller than its contents. Width and Height are the
// window's outer size, frame included. The window opens at Left and Top when
// it fits on its screen there, else as near to them as it fits. Ctrl+Q and
// Ctrl+W close the window.
#pragma once

#include "ui/components/Graphics.h"
#include "ui/core/TNotifyEvent.h"

#include <QScrollArea>

class TFont;
class TFormClient;

class TForm : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(Graphics::TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont *Font READ Font)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)
    Q_PROPERTY(bool Scaled READ Scaled WRITE SetScaled)
    Q_PROPERTY(bool OldCreateOrder READ OldCreateOrder WRITE SetOldCreateOrder)
    Q_PROPERTY(TNotifyEvent OnCreate READ OnCreate WRITE SetOnCreate)
    Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)

public:
    TForm();
    ~TForm() override;

    int Left() const { return designedPos_.x(); }
    void SetLeft(int value);
    int Top() const { return designedPos_.y(); }
    void SetTop(int value);
    int Width() const { return outerSize_.width(); }
    void SetWidth(int value);
    int Height() const { return outerSize_.height(); }
    void SetHeight(int value);
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TFont *Font() const { return font_; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int value) { textHeight_ = value; }
    bool Scaled() const { return scaled_; }
    void SetScaled(bool value) { scaled_ = value; }
    // OnCreate always runs once the whole form is built; the flag is kept
    // for the description.
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool value) { oldCreateOrder_ = value; }
    TNotifyEvent OnCreate() const { return onCreate_; }
    void SetOnCreate(const TNotifyEvent &value) { onCreate_ = value; }
    TNotifyEvent OnClick() const { return onClick_; }
    void SetOnClick(const TNotifyEvent &value) { onClick_ = value; }

    // The widget the components are placed on.
    QWidget *ClientArea() const;

    // Reads the description and builds the form from it; raises EReadError
    // naming anything unknown.
    void ReadDescription();
    // Runs OnCreate, reporting any error it raises.
    void DoCreate();
    // Adapts fonts and, when the text height changes, every component's place
    // and size to a screen of `screenPixelsPerInch`.
    void ScaleForScreen(int screenPixelsPerInch);

signals:
    // The window has been closed.
    void Closed();

protected:
    bool event(QEvent *event) override;
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Click();
    void FontChanged();
    void ApplyOuterSize();
    void PlaceOnScreen();
    void LayOutBeforeNativeWindows();
    void Loaded();

    TFormClient *client_;
    TFont *font_;
    QPoint designedPos_;
    QSize outerSize_;
    bool outerSizeApplied_ = false;
    bool placed_ = false;
    TColor color_ = Graphics::clBtnFace;
    int pixelsPerInch_ = 96;
    int textHeight_ = 0;
    bool scaled_ = true;
    bool oldCreateOrder_ = false;
    TNotifyEvent onCreate_;
    TNotifyEvent onClick_;
};
