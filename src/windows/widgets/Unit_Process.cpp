/*
 * Builds the borderless wait window: a centred label over a framed panel, with a progress bar that
 * appears only once a step reports progress. A file-level list of live windows, filled by the
 * constructor and emptied by the destructor, lets EndOpenWaits close those on screen. A file-level
 * listener receives each text beginWait shows. WaitWindowSteps keeps one window in a shared holder
 * across calls to the function it returns, and RunUnderWait wraps a callable in a stack window and
 * turns its exceptions into a message string.
 */
#include "windows/widgets/Unit_Process.h"

#include "engine/core/SqlError.h"
#include "windows/widgets/WindowPlacement.h"

#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QProgressBar>
#include <QShowEvent>

#include <algorithm>
#include <memory>

namespace {
constexpr int kPanelInset = 3;
constexpr int kBarHeight = 10;
constexpr int kBarMargin = 12;
// The bar runs from 0 to kBarSteps, so it moves in thousandths: done 250 of total 1000 gives 250,
// and done 3 of total 7 gives 3000 / 7 = 428 after integer division.
constexpr int kBarSteps = 1000;

std::function<void(const QString &)> &observer()
{
    // A function-local static is built on first use, so setting the listener works no matter when
    // other files' statics are initialised.
    static std::function<void(const QString &)> listener;
    return listener;
}

// Every wait window alive, so that a dialog can close those on screen.
QList<TfrmProcess *> &waitWindows()
{
    static QList<TfrmProcess *> windows;
    return windows;
}
} // namespace

void TfrmProcess::setObserver(std::function<void(const QString &text)> listener)
{
    observer() = std::move(listener);
}

TfrmProcess::TfrmProcess(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProcess"));
    setWindowTitle(QStringLiteral("下载数据"));
    setFixedSize(kWidth, kHeight);

    Label1 = new QLabel(QStringLiteral("正在处理，请稍后......"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(QFont(QStringLiteral("Tahoma"), 12));
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, QColor(0x44, 0x44, 0x44));
    Label1->setPalette(palette);
    Label1->setGeometry(rect().adjusted(kPanelInset, kPanelInset, -kPanelInset, -kPanelInset));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, kBarSteps);
    ProgressBar1->setTextVisible(false);
    // Places the bar along the bottom edge: with kHeight 68 its top is 68 - 3 - 10 - 4 = 51, and
    // it is 513 - 24 = 489 pixels wide.
    ProgressBar1->setGeometry(kBarMargin, kHeight - kPanelInset - kBarHeight - 4, kWidth - 2 * kBarMargin, kBarHeight);
    ProgressBar1->hide();
    // Registered here and removed in the destructor, so EndOpenWaits only ever walks windows that
    // still exist.
    waitWindows().append(this);
}

TfrmProcess::~TfrmProcess()
{
    waitWindows().removeOne(this);
}

void TfrmProcess::EndOpenWaits()
{
    // Closing hides a window without destroying it; it stays in the list until its owner frees it,
    // so a later beginWait can show it again.
    for (TfrmProcess *window : waitWindows())
        if (window->isVisible())
            window->EndWait();
}

void TfrmProcess::setProgress(qint64 done, qint64 total, const QString &text)
{
    // At most once per step of the bar: enough to move it without slowing the work.
    if (showProgress(done, total, text))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfrmProcess::showProgress(qint64 done, qint64 total, const QString &text)
{
    bool changed = false;
    // A blank text leaves the label alone, and an unchanged text is not counted as a change.
    if (!text.trimmed().isEmpty() && text != Label1->text()) {
        Label1->setText(text);
        changed = true;
    }
    // done is clamped into 0..total before scaling, so overshoot shows a full bar and a negative
    // value an empty one; a total of zero or less gives 0 and avoids dividing by zero. The product
    // is formed in qint64 before dividing.
    const int value = total > 0 ? int(std::clamp<qint64>(done, 0, total) * kBarSteps / total) : 0;
    if (ProgressBar1->isHidden()) {
        ProgressBar1->show();
        ProgressBar1->raise();
        changed = true;
    }
    // Only a change in thousandths counts, so repeated calls inside one step return false and
    // setProgress skips processEvents.
    if (value != ProgressBar1->value()) {
        ProgressBar1->setValue(value);
        changed = true;
    }
    return changed;
}

void TfrmProcess::beginWait(const QString &waitText)
{
    if (!waitText.trimmed().isEmpty())
        Label1->setText(waitText);
    Label1->raise();
    show();
    // Passes the label's text after the update, so with a blank waitText the listener still gets
    // the text on screen.
    if (observer())
        observer()(Label1->text());
    // Unlike setProgress, this lets all pending events run, user input included.
    QCoreApplication::processEvents();
}

void TfrmProcess::EndWait()
{
    close();
}

void TfrmProcess::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0xCE, 0xE7, 0xFF));
    painter.setBrush(QColor(0xFF, 0xFF, 0xF0));
    // The border rectangle is shrunk by one pixel so its right and bottom lines fall inside the
    // widget; the inner fill then leaves a kPanelInset-wide frame.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(rect().adjusted(kPanelInset, kPanelInset, -kPanelInset, -kPanelInset), QColor(0xFF, 0xFF, 0xDF));
}

void TfrmProcess::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres only when the program shows the window, not on spontaneous show events from the
    // window system.
    if (!event->spontaneous())
        centreOnMainWindow(*this);
}

std::function<void(const QString &)> WaitWindowSteps()
{
    // The shared holder lets every copy of the returned function drive the same window, which
    // lives until an empty step resets it or the last copy is destroyed.
    auto window = std::make_shared<std::unique_ptr<TfrmProcess>>();
    return [window](const QString &step) {
        if (step.trimmed().isEmpty()) {
            window->reset();
            return;
        }
        // The window is made on the first non-empty step and reused after; a step after a reset
        // makes a new one.
        if (!*window)
            *window = std::make_unique<TfrmProcess>();
        (*window)->beginWait(step);
    };
}

QString RunUnderWait(const std::function<void()> &work, const QString &waitText)
{
    TfrmProcess wait;
    wait.beginWait(waitText);
    QString failure;
    // SqlError is caught first so its message() is used; exception types outside these two leave
    // the function, and the stack window is destroyed with the scope.
    try {
        work();
    } catch (const SqlError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromStdString(e.what());
    }
    // Closed before returning so the caller can show the failure without the window on top.
    wait.EndWait();
    return failure;
}
