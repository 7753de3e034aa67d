#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// The borderless wait window shown (not modally) around slow work. Its owner keeps it for the
// length of the work, so leaving the scope by an exception closes it as well.
class TfrmProcess : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 513;
    static constexpr int kHeight = 68;

    explicit TfrmProcess(QWidget *parent = nullptr);

    // Shows the window, with waitText instead of the current text unless it is blank, and lets
    // pending events run so the window paints before the work starts.
    void beginWait(const QString &waitText = QString());
    // Closes the window; it is freed with its owning scope.
    void EndWait();

    QLabel *Label1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// Runs the work under a wait window, closed again before it returns. Returns the message of a
// failure (a database error or any other exception), empty when the work succeeded; the caller
// shows it once the window is gone.
QString RunUnderWait(const std::function<void()> &work, const QString &waitText = QString());
