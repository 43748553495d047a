#include "ui/components/TForm.h"

#include "ui/components/TControl.h"
#include "ui/components/TFont.h"
#include "ui/components/TFormClient.h"
#include "ui/core/Exceptions.h"
#include "ui/form/FormDescription.h"
#include "ui/form/FormLoader.h"
#include "ui/platform/NativeBackground.h"
#include "ui/platform/Placement.h"
#include "ui/platform/ScreenDensity.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QWindow>
#include <algorithm>

TForm::TForm() : client_(new TFormClient), font_(new TFont(this))
{
    // A window is native anyway; said so, it gets its QWindow now, before
    // the native window is made (see SetCaption).
    setAttribute(Qt::WA_NativeWindow);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(client_);
    // Only the components take the focus.
    setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    KeepNativeBackgrounds(this, client_);
    connect(client_, &TFormClient::Clicked, this, &TForm::Click);
    // The keys that close a window in every desktop program; the focus,
    // Space and Enter stay the buttons'.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W}) {
        const auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    connect(font_, &TFont::Changed, this, &TForm::FontChanged);
    SetColor(color_);
    FontChanged();
}

TForm::~TForm() = default;

QWidget *TForm::ClientArea() const
{
    return client_;
}

void TForm::SetCaption(const QString &value)
{
    setWindowTitle(value);
    // Qt passes a widget's title to its window only once the native window
    // exists, and creates that under the application's name when the title
    // is empty. Given to the window now, the caption is its first title.
    if (QWindow *window = windowHandle())
        window->setTitle(value);
}

void TForm::SetLeft(int value)
{
    designedPos_.setX(value);
    move(designedPos_);
}

void TForm::SetTop(int value)
{
    designedPos_.setY(value);
    move(designedPos_);
}

void TForm::SetWidth(int value)
{
    outerSize_.setWidth(value);
    resize(outerSize_);
}

void TForm::SetHeight(int value)
{
    outerSize_.setHeight(value);
    resize(outerSize_);
}

void TForm::SetColor(TColor value)
{
    color_ = value;
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, Graphics::ColorToQColor(value, QApplication::palette()));
    client_->setPalette(palette);
}

void TForm::FontChanged()
{
    setFont(font_->ToQFont());
    QPalette palette = client_->palette();
    palette.setColor(QPalette::WindowText,
                     Graphics::ColorToQColor(font_->Color(), QApplication::palette()));
    client_->setPalette(palette);
}

void TForm::ReadDescription()
{
    const QString className = QLatin1String(metaObject()->className());
    QFile file(QStringLiteral(":/forms/%1.form").arg(className));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Resource %1 not found").arg(className));
    LoadForm(this, client_, ParseFormDescription(QString::fromUtf8(file.readAll())));
    Loaded();
}

void TForm::Loaded()
{
    // Tab order: windowed controls by TabOrder, the rest after them as created.
    QList<TWinControl *> order = client_->findChildren<TWinControl *>(Qt::FindDirectChildrenOnly);
    std::stable_sort(order.begin(), order.end(), [](const TWinControl *a, const TWinControl *b) {
        return static_cast<unsigned>(a->TabOrder()) < static_cast<unsigned>(b->TabOrder());
    });
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    if (scaled_) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        ScaleForScreen(screen ? LogicalPixelsPerInch(*screen) : pixelsPerInch_);
    }
}

void TForm::ScaleForScreen(int screenPixelsPerInch)
{
    if (screenPixelsPerInch == pixelsPerInch_ || pixelsPerInch_ <= 0)
        return;
    font_->SetHeight(MulDiv(font_->Height(), screenPixelsPerInch, pixelsPerInch_));
    pixelsPerInch_ = screenPixelsPerInch;
    const int textHeight = TextHeightOf(font_->ToQFont());
    if (textHeight != textHeight_ && textHeight_ > 0) {
        for (TControl *control : client_->findChildren<TControl *>(Qt::FindDirectChildrenOnly))
            control->ChangeScale(textHeight, textHeight_);
        textHeight_ = textHeight;
    }
}

void TForm::DoCreate()
{
    CallHandler(onCreate_, this);
}

void TForm::Click()
{
    CallHandler(onClick_, this);
}

bool TForm::event(QEvent *event)
{
    // The window manager tells the frame's size only once the window is
    // managed; then the client area is fitted so that the outer size is the
    // designed one.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        ApplyOuterSize();
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

void TForm::setVisible(bool visible)
{
    if (visible) {
        PlaceOnScreen();
        LayOutBeforeNativeWindows();
    }
    QScrollArea::setVisible(visible);
}

// Qt makes the native windows of the form and of its native components
// before it tells the scroll area and its viewport their sizes, which place
// the viewport and size the client area. Laid out by then, both get their
// windows at their places and sizes, and are not moved there after: each
// such move of a native child waits for the server.
void TForm::LayOutBeforeNativeWindows()
{
    if (testAttribute(Qt::WA_WState_Created) || !testAttribute(Qt::WA_PendingResizeEvent))
        return;
    for (QWidget *widget : {static_cast<QWidget *>(this), viewport()}) {
        QResizeEvent resize(widget->size(), widget->size());
        QCoreApplication::sendEvent(widget, &resize);
    }
}

// Once, before the window first appears: a scale factor makes the designed
// place and size larger on the screen, and the window must not open partly
// off it.
void TForm::PlaceOnScreen()
{
    if (placed_ || !isWindow())
        return;
    placed_ = true;
    const QScreen *screen = QGuiApplication::screenAt(designedPos_);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QPoint placed =
        PlacedWithin(QRect(designedPos_, outerSize_), screen->availableGeometry());
    if (placed != designedPos_)
        move(placed);
}

void TForm::ApplyOuterSize()
{
    if (outerSizeApplied_ || !isWindow() || windowHandle() == nullptr || !isVisible())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    outerSizeApplied_ = true;
    resize(outerSize_.shrunkBy(frame));
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit Closed();
}
