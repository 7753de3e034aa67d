#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;

// The start tip "提示": the four steps of working with the program, a link to the operating
// manual and "以后不再提示这个窗口", which, checked when the tip closes, stores "HelpTip" 0.
class TfrmStartTip : public TfrmBase {
    Q_OBJECT
public:
    // manual: the main menu's "操作说明" (mmHelp); the link is usable only while that item is.
    explicit TfrmStartTip(QAction *manual, QWidget *parent = nullptr);

    QLabel *Panel1 = nullptr; // "点击查看使用教程"
    QCheckBox *CheckBox1 = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Panel1Click();

    QPointer<QAction> m_manual;
};
