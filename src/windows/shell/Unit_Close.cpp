/*
 * Builds the frameless exit dialog and turns its buttons into a result that the caller reads from
 * FisClose after the dialog ends. The title bar's X rejects with FisClose cleared, 直接退出 accepts
 * with it set, and 备份退出 locks all three buttons, runs the exit backup through BackupCommands with
 * the server endpoints given at construction, and then accepts.
 */
#include "windows/shell/Unit_Close.h"

#include "windows/shell/BackupCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClose::TfrmClose(QWidget *parent, ServerEndpoints endpoints) : QDialog(parent), m_endpoints(endpoints)
{
    setObjectName(QStringLiteral("frmClose"));
    // With no system frame there is no system close button, so the X in the home-made title bar is
    // the only way to stay in the program.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(505, 292);
    setStyleSheet(QStringLiteral("TfrmClose { background: #FAFAFA; border: 1px solid #707070; }"
                                 "#pnlTitle { background: #D1D1D1; }"));

    auto *layout = new QVBoxLayout(this);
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
    for (QPushButton *b : {btnClose, btnBackup}) {
        b->setFixedSize(103, 110);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
        buttons->addStretch(1);
    }
    // The stretches above and below centre the button row vertically in the fixed 292-pixel
    // height.
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    Label1 = new QLabel(QStringLiteral("正在备份...请不要执行任何操作"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // Label1 and ProgressBar1 start hidden and are handed to the backup, which can show and drive
    // them.
    Label1->hide();
    layout->addWidget(Label1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(12);
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);

    // Clearing FisClose here undoes its default of true, which would otherwise end the program.
    connect(btnX, &QPushButton::clicked, this, [this] {
        FisClose = false;
        reject();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        FisClose = true;
        accept();
    });
    connect(btnBackup, &QPushButton::clicked, this, &TfrmClose::btnBackupClick);
}

void TfrmClose::btnBackupClick()
{
    // FisClose is set before the backup runs, so the result does not depend on how the backup
    // ends.
    FisClose = true;
    // With X disabled as well, there is no button that can close or restart the dialog while the
    // backup is still running.
    for (QPushButton *b : {btnX, btnClose, btnBackup})
        b->setEnabled(false);
    BackupCommands(this, m_endpoints).exitBackup(Label1, ProgressBar1);
    // accept runs only after exitBackup has returned.
    accept();
}
