#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLabel;
class QToolButton;
class QWidget;

// The about box: a borderless white box with the program's title, its version and a picture;
// "确定" (a panel used as a button) and "X" close it.
class TfrmAbout : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // title
    QLabel *Label2 = nullptr; // the licensee, from the company data
    QLabel *Label3 = nullptr; // the toolkit
    QLabel *Label4 = nullptr; // version
    QLabel *Image1 = nullptr;
    QToolButton *SpeedButton1 = nullptr; // "X"
    QWidget *Panel1 = nullptr;           // the grey strip at the bottom
    QLabel *Panel2 = nullptr;            // "确定"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Panel2MouseEnter();
    void Panel2MouseLeave();
    void SpeedButton1Click();
};
