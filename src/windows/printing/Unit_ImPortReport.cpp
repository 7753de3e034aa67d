/*
 * A dialog that asks for a new template's name and an existing template file, and accepts only
 * when both pass the checks. The constructor builds the two fields and wires the browse button to
 * the file chooser, the import button to BitBtn1Click and the close button to reject. BitBtn1Click
 * checks in a fixed order: blank name, blank path, name already taken (through the caller's
 * nameTaken callback), then whether the file still exists. Only when all four pass does it set
 * FisSelect and accept, so a caller that reads FisSelect after the dialog ends sees true only
 * then.
 */
#include "windows/printing/Unit_ImPortReport.h"

#include "engine/core/SqlError.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/FileChoice.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kInfoTitle = QStringLiteral("友情提示");
}

// nameTaken may be empty. In that case BitBtn1Click treats no name as taken.
TfrmImPortReport::TfrmImPortReport(std::function<bool(const QString &name)> nameTaken, QWidget *parent)
    : TfrmBase(parent), m_nameTaken(std::move(nameTaken))
{
    setObjectName(QStringLiteral("frmImPortReport"));
    setWindowTitle(QStringLiteral("导入报表格式"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    // Users cannot type a path here. setText from btnBrowseClick is the only way the path changes.
    edtFileName->setReadOnly(true);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    BitBtn1 = new QPushButton(QStringLiteral("导入"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *file = new QHBoxLayout;
    file->setContentsMargins(0, 0, 0, 0);
    file->addWidget(edtFileName, 1);
    file->addWidget(btnBrowse);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("输入格式名称"), edtName);
    fields->addRow(QStringLiteral("选择格式文件"), file);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // With autoDefault off, pressing Enter in a field does not click import or close.
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(420, 130);

    connect(btnBrowse, &QToolButton::clicked, this, &TfrmImPortReport::btnBrowseClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmImPortReport::BitBtn1Click);
    // Closing rejects without touching FisSelect, so it stays false.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmImPortReport::btnBrowseClick()
{
    const QString file = ChooseOpenFile(this, FileChoice{QStringLiteral("OpenDialog1"), QStringLiteral("选择格式文件"),
                                                         QString(), QStringLiteral("报表格式文件 (*.fr3)")});
    // An empty result leaves the path chosen before in place.
    if (!file.isEmpty())
        edtFileName->setText(file);
}

void TfrmImPortReport::BitBtn1Click()
{
    // Both values are trimmed first, so " A " is checked, and looked up, as "A".
    const QString name = edtName->text().trimmed();
    const QString fileName = edtFileName->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("请输入报表格式名称。"), kInfoTitle);
        edtName->setFocus();
        return;
    }
    if (fileName.isEmpty()) {
        ShowInfo(QStringLiteral("请选择格式文件。"), kInfoTitle);
        return;
    }
    // The lookup may throw. The failure is shown as an import error and the dialog stays open.
    bool taken = false;
    try {
        taken = m_nameTaken && m_nameTaken(name);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("导入失败：") + errorText(e), QStringLiteral("错误提示"));
        return;
    }
    if (taken) {
        ShowInfo(QStringLiteral("已存在该格式名称，请重新输入另外一个名称。"), kInfoTitle);
        edtName->setFocus();
        return;
    }
    // This check comes last because the file may have been moved or deleted after it was chosen. A
    // directory also fails isFile.
    if (!QFileInfo(fileName).isFile()) {
        ShowInfo(QStringLiteral("选择的格式文件已不存在，请重新选择。"), kInfoTitle);
        return;
    }
    // FisSelect is set before accept, so it is already true when the caller's exec returns.
    FisSelect = true;
    accept();
}
