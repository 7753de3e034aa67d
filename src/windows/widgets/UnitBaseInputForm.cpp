/*
 * Lays out the input dialog base. It has a code row whose label is bound to the box, a stretching
 * body widget where descendants put their inputs, and a right-aligned row of save, add and close
 * buttons. Only close is connected here; save and add are left to descendants.
 */
#include "windows/widgets/UnitBaseInputForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseInput::TfrmBaseInput(QWidget *parent) : TfrmBase(parent)
{
    // Only the title and close hints are set, so the dialog has no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    auto *codeRow = new QHBoxLayout;
    lblCode = new QLabel(QStringLiteral("编码"), this);
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    lblCode->setBuddy(edtCode);
    codeRow->addWidget(lblCode);
    codeRow->addWidget(edtCode, 1);
    layout->addLayout(codeRow);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pnlBody"));
    layout->addWidget(m_body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnAdd = new QPushButton(QStringLiteral("新增(&A)"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnSave, btnAdd, btnClose}) {
        // With auto-default off, no button becomes the default for Enter, which TfrmBase already
        // turns into moving focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Tab order: save, add, close, then the code box.
    setTabOrder(btnSave, btnAdd);
    setTabOrder(btnAdd, btnClose);
    setTabOrder(btnClose, edtCode);

    // Closing goes through close(), so the usual close event handling applies.
    connect(btnClose, &QPushButton::clicked, this, &TfrmBaseInput::btnCloseClick);
}

void TfrmBaseInput::btnCloseClick()
{
    close();
}
