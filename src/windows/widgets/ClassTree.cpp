/*
 * Builds and edits a class tree in a QTreeWidget from a class table, storing each node's ID and
 * class name in two item data roles; the root "所有类别" gets neither, so an empty NodeRecord marks
 * the root. FillClassTree builds the tree from rows. LoadClassTree feeds it through
 * ClassTableStore and shows any error. FollowClassTable reloads on dm()'s tableChanged and keeps
 * the selected class. The add, rename and delete functions ask the user, write through
 * ClassTableStore and report the result, but do not touch the tree themselves; ClassCondition and
 * ClassIdsBelow collect the IDs of a subtree for a list filter.
 */
#include "windows/widgets/ClassTree.h"

#include "engine/core/ClassTableStore.h"
#include "engine/core/DataSet.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"

#include <QCoreApplication>
#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <stdexcept>

namespace {

// NodeRecord treats a node whose key role holds no valid QVariant as the root, so only nodes built
// from rows may carry kMainKeyRole.
constexpr int kMainKeyRole = Qt::UserRole;
constexpr int kClassNameRole = Qt::UserRole + 1;

const QString kPromptTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

QTreeWidgetItem *selectedNode(const QTreeWidget &tree)
{
    const QList<QTreeWidgetItem *> selected = tree.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void addClass(const QString &table, int parentId)
{
    const QString name =
        InputBox(nullptr, QStringLiteral("增加分类"), QStringLiteral("请输入该分类下的不同名称分类："), QString());
    // A blank or whitespace-only answer adds nothing; any other name is passed on untrimmed.
    if (name.trimmed().isEmpty())
        return;
    try {
        ClassTableStore(*dm(), table).add(parentId, name);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("保存失败：") + errorText(e), kErrorTitle);
    }
}

// Turns the tree's repainting back on however the build ends.
class UpdatesOff {
public:
    explicit UpdatesOff(QTreeWidget &tree) : m_tree(tree) { m_tree.setUpdatesEnabled(false); }
    ~UpdatesOff() { m_tree.setUpdatesEnabled(true); }
    UpdatesOff(const UpdatesOff &) = delete;
    UpdatesOff &operator=(const UpdatesOff &) = delete;

private:
    QTreeWidget &m_tree;
};

} // namespace

// Returns nothing for a null node and for the root, whose key role FillClassTree never sets.
std::optional<TNoteRecord> NodeRecord(const QTreeWidgetItem *node)
{
    if (!node)
        return std::nullopt;
    const QVariant key = node->data(0, kMainKeyRole);
    if (!key.isValid())
        return std::nullopt;
    return TNoteRecord{key.toInt(), node->data(0, kClassNameRole).toString()};
}

void SetNodeRecord(QTreeWidgetItem &node, const TNoteRecord &record)
{
    node.setData(0, kMainKeyRole, record.MainKey);
    node.setData(0, kClassNameRole, record.ClassName);
}

void LoadClassTree(const QString &ClassTableName, QTreeWidget &tree)
{
    try {
        FillClassTree(ClassTableStore(*dm(), ClassTableName).load(), tree);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
}

namespace {

// Depth-first search, the node itself before its children; the first node with the ID is returned.
QTreeWidgetItem *nodeOfClass(QTreeWidgetItem *node, int classId)
{
    if (const std::optional<TNoteRecord> record = NodeRecord(node); record && record->MainKey == classId)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QTreeWidgetItem *found = nodeOfClass(node->child(i), classId))
            return found;
    return nullptr;
}

// The reload runs with the tree's signals blocked, so listeners never see the cleared tree. If the
// old class is gone, current is first cleared silently: FillClassTree has already made the root
// current, so setting it again would change nothing. The later setCurrentItem(root) is then a real
// change and emits. Listeners therefore hear only when the selected class vanished, e.g. class 7
// deleted, so the selection falls back to the root.
void reloadKeepingClass(const QString &classTable, QTreeWidget &tree)
{
    const std::optional<TNoteRecord> selected = NodeRecord(tree.currentItem());
    QTreeWidgetItem *again = nullptr;
    {
        const QSignalBlocker quiet(&tree);
        LoadClassTree(classTable, tree);
        if (selected && tree.topLevelItemCount() > 0)
            again = nodeOfClass(tree.topLevelItem(0), selected->MainKey);
        if (again)
            tree.setCurrentItem(again);
        else if (selected)
            tree.setCurrentItem(nullptr);
    }
    if (selected && !again && tree.topLevelItemCount() > 0)
        tree.setCurrentItem(tree.topLevelItem(0));
}

} // namespace

void FollowClassTable(const QString &ClassTableName, QTreeWidget &tree)
{
    if (!dm())
        return;
    // The name is trimmed and upper-cased because the table names carried by tableChanged are
    // compared in that form. Using the tree as the context object drops the connection when the
    // tree is destroyed. Each call adds one more connection.
    const QString table = ClassTableName.trimmed().toUpper();
    QObject::connect(dm(), &Tdm::tableChanged, &tree, [table, ClassTableName, &tree](const QString &changed) {
        if (changed == table)
            reloadKeepingClass(ClassTableName, tree);
    });
}

// Rows are taken in order, so a parent's row must come before its children's; PARENTID 0 means
// directly under the root. For example, rows (1,A,0),(2,B,1) put B under A; in reverse order the
// build throws. When it throws, the tree is left half built, and UpdatesOff still turns painting
// back on.
void FillClassTree(const DataSet &rows, QTreeWidget &tree)
{
    UpdatesOff updatesOff(tree);
    tree.clear();
    auto *root = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("所有类别")));

    QHash<int, QTreeWidgetItem *> nodes;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Keep painting and timers alive on a long tree, but let no click re-enter the build.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const TNoteRecord record{rows.value(row, QStringLiteral("ID")).toInt(),
                                 rows.value(row, QStringLiteral("CLASSNAME")).toString()};
        const int parentId = rows.value(row, QStringLiteral("PARENTID")).toInt();
        QTreeWidgetItem *parent = root;
        if (parentId != 0) {
            parent = nodes.value(parentId);
            if (!parent)
                throw std::runtime_error(QStringLiteral("类别 %1 的上级类别 %2 不存在或排在其后")
                                             .arg(record.MainKey)
                                             .arg(parentId)
                                             .toStdString());
        }
        auto *node = new QTreeWidgetItem(parent, QStringList(record.ClassName));
        SetNodeRecord(*node, record);
        // A repeated ID replaces the earlier entry, so later children attach to the newest node
        // with that ID.
        nodes.insert(record.MainKey, node);
    }

    tree.expandAll();
    // Signals are not blocked here, so listeners see the root become current.
    tree.setCurrentItem(root);
}

void AddSiblingClass(const QString &ClassTableName, QTreeWidget &tree)
{
    const QTreeWidgetItem *node = selectedNode(tree);
    // A node with empty text counts as no selection.
    if (!node || node->text(0).isEmpty()) {
        ShowPrompt(QStringLiteral("请选中一个类别再执行操作。"), kPromptTitle);
        return;
    }
    if (!NodeRecord(node)) {
        ShowPrompt(QStringLiteral("当前选中的是根类别。。。请新增该类别的下级分类"), kPromptTitle);
        return;
    }
    // The sibling gets the selected node's parent as its parent; under the root that is 0, a
    // top-level class.
    const std::optional<TNoteRecord> parent = NodeRecord(node->parent());
    addClass(ClassTableName, parent ? parent->MainKey : 0);
}

void AddChildClass(const QString &ClassTableName, QTreeWidget &tree)
{
    const QTreeWidgetItem *node = selectedNode(tree);
    if (!node) {
        ShowPrompt(QStringLiteral("请选中一个分类再执行操作。"), kPromptTitle);
        return;
    }
    const std::optional<TNoteRecord> record = NodeRecord(node);
    // With the root selected, parent 0 makes a top-level class.
    addClass(ClassTableName, record ? record->MainKey : 0);
}

void RenameClass(const QString &ClassTableName, QTreeWidget &tree)
{
    const QTreeWidgetItem *node = selectedNode(tree);
    if (!node) {
        ShowPrompt(QStringLiteral("请选择一个要修改的分类"), kPromptTitle);
        return;
    }
    const std::optional<TNoteRecord> record = NodeRecord(node);
    if (!record) {
        ShowPrompt(QStringLiteral("顶级分类，不能再修改。。。"), kPromptTitle);
        return;
    }
    const QString current = node->text(0);
    const QString name = InputBox(nullptr, QStringLiteral("分类修改"), QStringLiteral("请输入新的分类名称："), current);
    // A name equal to the current one, apart from surrounding spaces, writes nothing.
    if (name.trimmed().isEmpty() || name.trimmed() == current.trimmed())
        return;
    try {
        ClassTableStore(*dm(), ClassTableName).rename(record->MainKey, name);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("保存失败：") + errorText(e), kErrorTitle);
        return;
    }
    ShowPrompt(QStringLiteral("修改成功"), kPromptTitle);
}

void DeleteClass(const QString &ClassTableName, const QString &DataTableName, QTreeWidget &tree)
{
    const QTreeWidgetItem *node = selectedNode(tree);
    if (!node) {
        ShowPrompt(QStringLiteral("请选中一个待删除的分类。"), kPromptTitle);
        return;
    }
    const std::optional<TNoteRecord> record = NodeRecord(node);
    if (!record) {
        ShowPrompt(QStringLiteral("根类别不能再删除。"), kPromptTitle);
        return;
    }
    ClassTableStore::DeleteResult result;
    try {
        result = ClassTableStore(*dm(), ClassTableName).remove(record->MainKey, DataTableName);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败：") + errorText(e), kErrorTitle);
        return;
    }
    // Any other result shows no message.
    if (result == ClassTableStore::DeleteResult::HasChildren)
        ShowPrompt(QStringLiteral("删除失败：该分类下已含有子类，请删除该分类下的子类后再删除该类。"), kPromptTitle);
    else if (result == ClassTableStore::DeleteResult::InUse)
        ShowPrompt(QStringLiteral("该分类下已有基础资料不能删除。"), kPromptTitle);
}

// For the root, or a null node, classIds stays empty.
ListFilter ClassCondition(const QTreeWidgetItem *node)
{
    ListFilter filter;
    if (NodeRecord(node))
        filter.classIds = ClassIdsBelow(node);
    return filter;
}

// The node must not be null. The root adds no ID of its own, only those of its descendants: A(1)
// with child B(2) gives [1,2].
QList<int> ClassIdsBelow(const QTreeWidgetItem *node)
{
    QList<int> ids;
    if (const std::optional<TNoteRecord> record = NodeRecord(node))
        ids << record->MainKey;
    for (int i = 0; i < node->childCount(); ++i)
        ids << ClassIdsBelow(node->child(i));
    return ids;
}
