#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

// The borderless wait window shown (not modally) around slow work. Its owner keeps it for the
// length of the work, so leaving the scope by an exception closes it as well.
class TfrmProcess : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 513;
    static constexpr int kHeight = 68;

    explicit TfrmProcess(QWidget *parent = nullptr);
    ~TfrmProcess() override;

    // Shows the window, with waitText instead of the current text unless it is blank, and lets
    // pending events run so the window paints before the work starts.
    void beginWait(const QString &waitText = QString());
    // Closes the window; it is freed with its owning scope.
    void EndWait();
    // Shows how far a long step is on a bar below the text (replaced by text unless it is blank)
    // and lets the window repaint; clicks and keys wait until the work is done.
    void setProgress(qint64 done, qint64 total, const QString &text = QString());
    // The same without letting events run, for work that runs off the GUI thread while the
    // event loop goes on. True when anything shown changed.
    bool showProgress(qint64 done, qint64 total, const QString &text = QString());

    QLabel *Label1;
    QProgressBar *ProgressBar1; // hidden until a step tells its progress

    // Closes every wait window on screen: a message or dialog never stands behind or under one.
    // A later beginWait shows a window again.
    static void EndOpenWaits();

    // Tells a test every text a wait window is shown with (nullptr: nobody listens).
    static void setObserver(std::function<void(const QString &text)> observer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// A wait window that follows a sequence of steps, for a hook such as Tdm::onLoadStep: each
// non-empty text shows the window (made at the first step) with that text, an empty text closes
// and frees it.
std::function<void(const QString &step)> WaitWindowSteps();

// Runs the work under a wait window, closed again before it returns. Returns the message of a
// failure (a database error or any other exception), empty when the work succeeded; the caller
// shows it once the window is gone.
QString RunUnderWait(const std::function<void()> &work, const QString &waitText = QString());
