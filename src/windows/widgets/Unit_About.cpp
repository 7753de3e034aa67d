/*
 * Builds a frameless, fixed-size about dialog from absolutely placed labels on a white background,
 * with a one-pixel frame drawn in paintEvent. The "确定" label in the bottom strip acts as a button
 * through an event filter. Hovering over it swaps its colours, and a left-button release closes
 * the dialog through the same accept path as the "X" tool button. Colours go through each widget's
 * palette by setColours, so every widget keeps its own background.
 */
#include "windows/widgets/Unit_About.h"

#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/Startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int kWidth = 511;
constexpr int kHeight = 306;
const QColor kFrame(0x00, 0x80, 0xFF); // the frame and the title
const QColor kText(0x49, 0x49, 0x49);  // the version and the button's caption
const QColor kStrip(0xEE, 0xEE, 0xEE); // the bottom strip
const QColor kHover(0x03, 0x7A, 0xE7); // the button under the mouse

// Sets the background and text roles of the widget's palette. Auto-fill is switched on because
// otherwise a child widget does not paint its Window colour and the parent's shows through.
void setColours(QWidget *w, const QColor &background, const QColor &text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    // Has no system title bar or close box, so the "X" button and the "确定" label take that role.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setColours(this, Qt::white, kText);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(30, 60, 100, 100);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(100, 100));
    Image1->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QString::fromLatin1(Startup::kAppTitle), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title(QStringLiteral("华文隶书"));
    title.setPointSize(26);
    Label1->setFont(title);
    setColours(Label1, Qt::white, kFrame);
    Label1->setGeometry(160, 50, 320, 50);

    // The version is read from the running executable's file and prefixed with "v".
    Label4 = new QLabel(QStringLiteral("v") + GetFileVersionStr(QCoreApplication::applicationFilePath()), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    setColours(Label4, Qt::white, kText);
    Label4->setGeometry(162, 110, 320, 22);

    // A blank or all-space company name leaves the label empty rather than showing the prefix
    // alone.
    const QString company = globals().CompanyName.trimmed();
    Label2 = new QLabel(company.isEmpty() ? QString() : QStringLiteral("使用单位：") + company, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(162, 140, 330, 22);
    Label3 = new QLabel(QStringLiteral("基于 Qt %1 与 Firebird 数据库").arg(QString::fromLatin1(qVersion())), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(162, 166, 330, 22);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: grey; border: none; }"));
    // kWidth - 30 = 481, so the 24-pixel button ends 6 pixels inside the right edge.
    SpeedButton1->setGeometry(kWidth - 30, 4, 24, 24);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Starts at x 1 and is kWidth - 2 = 509 wide, at y = 306 - 51 = 255 and 50 high. The strip
    // therefore sits inside the one-pixel frame on the left, right and bottom.
    Panel1->setGeometry(1, kHeight - 51, kWidth - 2, 50);
    setColours(Panel1, kStrip, kText);

    Panel2 = new QLabel(QStringLiteral("确定"), Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setFrameShadow(QFrame::Plain);
    // Coordinates are relative to Panel1: x = 511 - 110 = 401, so the 86-wide label ends at 487.
    Panel2->setGeometry(kWidth - 110, 11, 86, 28);
    Panel2->setCursor(Qt::PointingHandCursor);
    // Applies the idle colours once, so the label starts white with grey text before any hover.
    Panel2MouseLeave();
    // Routes Panel2's enter, leave and release events to eventFilter below.
    Panel2->installEventFilter(this);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmAbout::SpeedButton1Click);
}

void TfrmAbout::paintEvent(QPaintEvent *event)
{
    TfrmBase::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kFrame);
    // Shrunk by one pixel because a one-pixel pen on rect() would put the right and bottom edges
    // just outside the widget. For 511 x 306 the outline runs from (0,0) to (510,305).
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel2) {
        switch (event->type()) {
        case QEvent::Enter:
            Panel2MouseEnter();
            break;
        case QEvent::Leave:
            Panel2MouseLeave();
            break;
        case QEvent::MouseButtonRelease:
            // Only a left-button release closes the dialog, and returning true consumes it. Enter,
            // leave and other buttons fall through to the base filter.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                SpeedButton1Click();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmAbout::Panel2MouseEnter()
{
    setColours(Panel2, kHover, Qt::white);
}

void TfrmAbout::Panel2MouseLeave()
{
    setColours(Panel2, Qt::white, kText);
}

void TfrmAbout::SpeedButton1Click()
{
    // Both the "X" button and the "确定" label end here, closing with the Accepted result.
    accept();
}
