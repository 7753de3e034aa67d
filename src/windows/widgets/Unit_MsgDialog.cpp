/*
 * Builds a borderless message window that draws its own frame and title bar and places its widgets
 * by hand without a layout. prepare() picks one "关闭" button or the "是"/"否" pair together with the
 * colours. ShowMessage() sizes the window to the text and runs it modally, while resizeEvent keeps
 * the title bar and buttons anchored through placeControls(). "是", Enter or the single close
 * button answer true; "否", the cross or Escape answer false. Dragging the title panel or its label
 * moves the window.
 */
#include "windows/widgets/Unit_MsgDialog.h"

#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/WindowPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kMessageLeft = 36;
constexpr int kMessageTop = 56;
constexpr int kButtonGap = 10;
constexpr int kButtonBottomMargin = 14;
// Between the message and the buttons.
constexpr int kMessageGap = 16;
constexpr int kTitleLeft = 8;

QFont tahoma(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"), pointSize);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setFill(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill a child widget does not paint its Window colour, so the fill would not
    // show.
    widget->setAutoFillBackground(true);
}

QPushButton *makeAnswerButton(QWidget *parent, const char *name, const QString &caption, const char *colour,
                              const char *hoverColour)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Answer buttons take no focus, so Enter and Escape always reach the window's keyPressEvent
    // rather than a focused button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(tahoma(9, true));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; }"
                                         "QPushButton:hover { background-color: %2; }")
                              .arg(QLatin1String(colour), QLatin1String(hoverColour)));
    button->resize(TfrmMsgDialog::kButtonWidth, TfrmMsgDialog::kButtonHeight);
    return button;
}

void styleCloseCross(QPushButton *button, const char *colour)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(QLatin1String(colour)));
}

} // namespace

TfrmMsgDialog::TfrmMsgDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMsgDialog"));
    setFont(tahoma(9));
    setFill(this, Qt::white);

    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    setFill(pnlTitle, QColor(0xE1, 0xE1, 0xE1));
    // The label gets the filter too, because it covers most of the panel and receives the presses
    // over it.
    pnlTitle->installEventFilter(this);

    lblTitle = new QLabel(pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setFont(tahoma(9));
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(lblTitle, QColor(0x28, 0x28, 0x28));
    lblTitle->installEventFilter(this);

    btnX = new QPushButton(QStringLiteral("X"), pnlTitle);
    btnX->setObjectName(QStringLiteral("btnX"));
    btnX->setFlat(true);
    btnX->setFocusPolicy(Qt::NoFocus);
    btnX->setAutoDefault(false);
    btnX->setCursor(Qt::PointingHandCursor);
    btnX->setFont(tahoma(9));
    styleCloseCross(btnX, "#414141");

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Messages carry database error texts; never interpret them as markup.
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(false);
    lblMsg->setFont(tahoma(9));
    setTextColour(lblMsg, QColor(0x19, 0x19, 0x19));
    lblMsg->move(kMessageLeft, kMessageTop);

    btnYes = makeAnswerButton(this, "btnYes", QStringLiteral("是"), "#77B8F9", "#238CF5");
    btnNo = makeAnswerButton(this, "btnNo", QStringLiteral("否"), "#D1D1D1", "#9C9C9C");

    connect(btnYes, &QPushButton::clicked, this, &TfrmMsgDialog::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &TfrmMsgDialog::btnNoClick);
    connect(btnX, &QPushButton::clicked, this, &TfrmMsgDialog::btnNoClick);

    // Gives the window a size and placement even before prepare or ShowMessage runs.
    resize(kMinWidth, kMinHeight);
    placeControls();
}

void TfrmMsgDialog::prepare(MsgKind kind)
{
    m_kind = kind;
    const bool single = kind == MsgKind::Info || kind == MsgKind::Warning || kind == MsgKind::Error;
    btnNo->setVisible(!single);
    btnYes->setText(single ? QStringLiteral("关闭") : QStringLiteral("是"));

    const bool error = kind == MsgKind::Error;
    setFill(pnlTitle, error ? QColor(0xFF, 0x1C, 0x1C) : QColor(0xE1, 0xE1, 0xE1));
    setTextColour(lblTitle, error ? QColor(0xFD, 0xFD, 0xFD) : QColor(0x28, 0x28, 0x28));
    styleCloseCross(btnX, error ? "#FDFDFD" : "#414141");
    // Placement must follow the visibility change, since where "是" goes depends on whether "否" is
    // shown.
    placeControls();
}

QString TfrmMsgDialog::message() const
{
    return lblMsg->text();
}

bool TfrmMsgDialog::ShowMessage(const QString &title, const QString &message)
{
    setWindowTitle(title);
    lblTitle->setText(title);
    lblMsg->setText(message);
    // Word wrap is off, so adjustSize measures the longest line and all the lines. Example: a
    // label 300 wide and 90 high gives width max(420, 399) = 420 and height max(56 + 90 + 16 + 31
    // + 14, 187) = 207. A single line under 279 wide keeps 399 by 187. The resize runs
    // resizeEvent, which re-places the buttons.
    lblMsg->adjustSize();

    // A message of many lines ends a gap above the buttons, never under them.
    resize(qMax(lblMsg->width() + 120, kMinWidth),
           qMax(kMessageTop + lblMsg->height() + kMessageGap + kButtonHeight + kButtonBottomMargin, kMinHeight));

    QApplication::beep();
    bFlag = ModalSeam::exec(*this) == QDialog::Accepted;
    return bFlag;
}

void TfrmMsgDialog::btnYesClick()
{
    bFlag = true;
    accept();
}

void TfrmMsgDialog::btnNoClick()
{
    bFlag = false;
    reject();
}

void TfrmMsgDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter answers "是" even when only the close button is shown, so ShowMessage returns true
        // there too.
        btnYesClick();
        break;
    case Qt::Key_Escape:
        btnNoClick();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmMsgDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0x83, 0x83, 0x83));
    painter.setBrush(QColor(0xFD, 0xFD, 0xFD));
    // Shrinking by one pixel keeps the right and bottom frame edges inside the widget. The title
    // panel starts at 1,1 so the frame shows around it.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmMsgDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void TfrmMsgDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only explicit shows re-centre, so a restored window keeps the place it was dragged to.
    if (!event->spontaneous())
        centreOnMainWindow(*this);
}

// The title bar, the cross and the answer buttons are anchored to the top and the bottom-right.
void TfrmMsgDialog::placeControls()
{
    const int w = width();
    const int h = height();
    pnlTitle->setGeometry(1, 1, w - 2, kTitleHeight);
    btnX->setGeometry(pnlTitle->width() - kTitleHeight, 0, kTitleHeight, kTitleHeight);
    lblTitle->setGeometry(kTitleLeft, 0, btnX->x() - kTitleLeft, kTitleHeight);

    // Example at 399 by 187: the buttons sit at top 187 - 14 - 31 = 142 and the rightmost at x 399
    // - 20 - 85 = 294. With "否" shown, "是" goes to 294 - 10 - 85 = 199. The cross sits at 397 - 29
    // = 368 and the title label is 360 wide.
    const int top = h - kButtonBottomMargin - kButtonHeight;
    const int rightmost = w - kButtonRightMargin - kButtonWidth;
    // isVisibleTo is used because the window may not be shown yet, when isVisible would be false
    // for every child.
    if (btnNo->isVisibleTo(this)) {
        btnNo->move(rightmost, top);
        btnYes->move(rightmost - kButtonGap - kButtonWidth, top);
    } else {
        btnYes->move(rightmost, top);
    }
}

// Dragging the title bar with the left button moves the borderless window.
bool TfrmMsgDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlTitle || watched == lblTitle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // Keeping the offset from the window's corner to the cursor lets the window follow
                // the cursor without jumping. Consumed presses and moves do not reach the panel or
                // label.
                m_dragOffset = mouse->globalPosition().toPoint() - pos();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
                move(mouse->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
