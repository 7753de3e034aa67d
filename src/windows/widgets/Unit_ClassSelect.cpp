/*
 * Modal picker over a class tree, loaded by LoadClassTree from the table named in ShowMe;
 * FTableName keeps that table for every later action. Choosing, by button, double-click or a key
 * in the tree, turns the selected node's record into m_classId and the "id)name" text in FClass,
 * then accepts. Adding, renaming and deleting go to the shared class-tree helpers with the same
 * table and tree. Each of them reloads the whole tree afterwards.
 */
#include "windows/widgets/Unit_ClassSelect.h"

#include "engine/core/ClassTableStore.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Rows of a fixed height.
class ClassRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Forces every row to kRowHeight (22) while keeping the default width. This matches the
    // 22-pixel icons and the uniform-row-height setting.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TfrmClassSelect::kRowHeight);
        return size;
    }
};

} // namespace

TfrmClassSelect::TfrmClassSelect(QWidget *parent) : TfrmBase(parent)
{
    setWindowTitle(QStringLiteral("选择"));
    setFixedSize(kWidth, kHeight);

    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setColumnCount(1);
    tvClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvClass->setSelectionMode(QAbstractItemView::SingleSelection);
    tvClass->setIconSize(QSize(kRowHeight, kRowHeight));
    tvClass->setIndentation(kIndent);
    tvClass->setUniformRowHeights(true);
    tvClass->setItemDelegate(new ClassRowDelegate(tvClass));
    // The selected class stays visible, in red, when the tree loses the focus to a button.
    QPalette palette = tvClass->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText, Qt::red);
    tvClass->setPalette(palette);

    auto *buttons = new QWidget(this);
    buttons->setFixedWidth(kButtonColumnWidth);
    auto *column = new QVBoxLayout(buttons);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Every button is fixed-size and not auto-default, so a key press is not turned into a click
    // on whichever button last had focus.
    auto addButton = [&](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, buttons);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        column->addWidget(button);
        return button;
    };
    btnSelect = addButton("btnSelect", QStringLiteral("选择分类"));
    btnSelect->setStyleSheet(QStringLiteral("color: red;"));
    btnAddSibling = addButton("btnAddSibling", QStringLiteral("新增同级分类"));
    btnAddChild = addButton("btnAddChild", QStringLiteral("新增下级分类"));
    btnRename = addButton("btnRename", QStringLiteral("修改当前分类"));
    btnDelete = addButton("btnDelete", QStringLiteral("删除当前分类"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tvClass, 1);
    layout->addWidget(buttons);

    connect(btnSelect, &QPushButton::clicked, this, &TfrmClassSelect::btnSelectClick);
    connect(btnAddSibling, &QPushButton::clicked, this, &TfrmClassSelect::btnAddSiblingClick);
    connect(btnAddChild, &QPushButton::clicked, this, &TfrmClassSelect::btnAddChildClick);
    connect(btnRename, &QPushButton::clicked, this, &TfrmClassSelect::btnRenameClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmClassSelect::btnDeleteClick);
    // Double-clicking a node chooses it exactly as the choose button does.
    connect(tvClass, &QTreeWidget::itemDoubleClicked, this, &TfrmClassSelect::btnSelectClick);
}

void TfrmClassSelect::ShowMe(const QString &ClassTableName)
{
    FTableName = ClassTableName;
    LoadClassTree(FTableName, *tvClass);
    // Returns only after the modal loop ends; the caller then reads the result through GetClass
    // and chosenClassId.
    ModalSeam::exec(*this);
}

bool TfrmClassSelect::FormKeyPress(QKeyEvent *event)
{
    const QWidget *focus = QApplication::focusWidget();
    // Also covers the tree's child widgets, such as its viewport. A key in any other control goes
    // to the base form.
    if (focus && (focus == tvClass || tvClass->isAncestorOf(focus))) {
        btnSelectClick();
        return true;
    }
    return TfrmBase::FormKeyPress(event);
}

void TfrmClassSelect::btnSelectClick()
{
    const QList<QTreeWidgetItem *> selected = tvClass->selectedItems();
    if (selected.isEmpty()) {
        ShowPrompt(QStringLiteral("还没有选中类别，请点击列表中选中一个类别再点此按钮。"), QStringLiteral("友情提示"));
        return;
    }
    const QTreeWidgetItem *node = selected.first();
    // NodeRecord gives no record for the topmost node, which therefore cannot be chosen.
    const std::optional<TNoteRecord> record = NodeRecord(node);
    if (!record) {
        ShowPrompt(QStringLiteral("最顶级类别为系统默认，不能选择。"), QStringLiteral("友情提示"));
        return;
    }
    m_classId = record->MainKey;
    // For a record with MainKey 12 and a node text of 饮料 this gives "12)饮料".
    FClass = QString::number(record->MainKey) + QLatin1Char(')') + node->text(0);
    accept();
}

void TfrmClassSelect::reload()
{
    LoadClassTree(FTableName, *tvClass);
}

void TfrmClassSelect::btnAddSiblingClick()
{
    AddSiblingClass(FTableName, *tvClass);
    // The whole tree is reloaded after the helper returns, whether or not it changed anything.
    reload();
}

void TfrmClassSelect::btnAddChildClick()
{
    AddChildClass(FTableName, *tvClass);
    reload();
}

void TfrmClassSelect::btnRenameClick()
{
    RenameClass(FTableName, *tvClass);
    reload();
}

void TfrmClassSelect::btnDeleteClick()
{
    // Without a data table for this class table nothing happens, not even the confirmation
    // question.
    const QString dataTable = ClassTableStore::dataTableOf(FTableName);
    if (dataTable.isEmpty())
        return;
    if (!ShowQuestion(QStringLiteral("是否删除当前选中的类别？"), QStringLiteral("系统询问")))
        return;
    DeleteClass(FTableName, dataTable, *tvClass);
    reload();
}
