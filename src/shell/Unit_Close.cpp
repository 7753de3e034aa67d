/*
 * Builds the exit dialog in code: a frameless, fixed-size window with its own title strip and X
 * button above two large buttons. The choice is left both in FisClose and in the dialog's accept
 * or reject result: X sets false and rejects, while "直接退出" sets true and accepts.
 */
#include "shell/Unit_Close.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClose::TfrmClose(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClose"));
    // Without a system frame, the dialog draws its own title strip (pnlTitle) and X button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(505, 292);
    setStyleSheet(QStringLiteral("TfrmClose { background: #FAFAFA; border: 1px solid #707070; }"
                                 "#pnlTitle { background: #D1D1D1; }"));

    auto *layout = new QVBoxLayout(this);
    // The 1-pixel margin keeps the stylesheet's 1px border visible around the title strip.
    layout->setContentsMargins(1, 1, 1, 1);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(8, 2, 2, 2);
    titleRow->addWidget(new QLabel(QStringLiteral("退出系统"), title), 1);
    btnX = new QPushButton(QStringLiteral("X"), title);
    btnX->setObjectName(QStringLiteral("btnX"));
    btnX->setFlat(true);
    btnX->setFixedSize(29, 25);
    titleRow->addWidget(btnX);
    layout->addWidget(title);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("直接退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnBackup = new QPushButton(QStringLiteral("备份退出"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnBackup->setEnabled(false);
    // One stretch before the buttons and one after each spreads the two buttons evenly across the
    // row.
    for (QPushButton *b : {btnClose, btnBackup}) {
        b->setFixedSize(103, 110);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
        buttons->addStretch(1);
    }
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(btnX, &QPushButton::clicked, this, [this] {
        FisClose = false;
        reject();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        FisClose = true;
        accept();
    });
}
