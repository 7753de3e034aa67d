#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class QWidget;

// Which box routine prepared a message window.
enum class MsgKind { Info, Warning, Error, Question, Prompt };

// The program's own borderless message window. The box routines of Common prepare one per
// message and show it through the modal seam.
class TfrmMsgDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 399;
    static constexpr int kMinHeight = 187;
    static constexpr int kTitleHeight = 29;
    static constexpr int kButtonWidth = 85;
    static constexpr int kButtonHeight = 31;
    static constexpr int kButtonRightMargin = 20;

    explicit TfrmMsgDialog(QWidget *parent = nullptr);

    // Sets buttons and colours for a kind: the information kinds keep one button "关闭",
    // the error kind has a red title bar.
    void prepare(MsgKind kind);
    MsgKind kind() const { return m_kind; }
    QString message() const;

    // Fills the labels, sizes the window to the message, beeps and shows it modally.
    // True when answered with "是" (or Enter).
    bool ShowMessage(const QString &title, const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnYesClick();
    void btnNoClick();
    void placeControls();

    QWidget *pnlTitle;
    QLabel *lblTitle;
    QPushButton *btnX;
    QLabel *lblMsg;
    QPushButton *btnYes;
    QPushButton *btnNo;

    MsgKind m_kind = MsgKind::Question;
    bool bFlag = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
