/*
 * Tests the class-tree routines. FillClassTree builds a QTreeWidget from id/parent/name rows,
 * LoadClassTree reads one of the class tables, and add, rename and delete ask through dialogs and
 * write to the database. The build tests feed DataSet rows directly. The ClassTree fixture inserts
 * rows with SQL, loads the tree, makes a node current by name, and runs a routine with a
 * ScriptedResponder holding answers for the dialogs it will show. The recorded dialogs, the stored
 * values and the row counts then show what the routine did.
 */
#include "windows/widgets/ClassTree.h"
#include "engine/core/DataSet.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"

#include <QInputDialog>
#include <QTreeWidget>

#include <stdexcept>

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The tree as text: each node's text, its children in brackets.
QString shape(const QTreeWidgetItem *node)
{
    QString text = node->text(0);
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << shape(node->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Top-level items are joined by ';'. The tests expect a single root, so the result is that root's
// shape.
QString shape(const QTreeWidget &tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << shape(tree.topLevelItem(i));
    return top.join(QLatin1Char(';'));
}

// Builds rows with the three columns the tree build reads. Names go through q so the Chinese text
// survives.
DataSet classRows(std::initializer_list<std::tuple<int, int, const char *>> rows)
{
    DataSet set(QStringList{QStringLiteral("ID"), QStringLiteral("PARENTID"), QStringLiteral("CLASSNAME")});
    for (const auto &[id, parent, name] : rows)
        set.appendRow({id, parent, q(name)});
    return set;
}

// True when every node that has children is expanded; leaves pass whatever their own state.
bool allExpanded(const QTreeWidgetItem *node)
{
    if (node->childCount() > 0 && !node->isExpanded())
        return false;
    for (int i = 0; i < node->childCount(); ++i)
        if (!allExpanded(node->child(i)))
            return false;
    return true;
}

// Gives a driver that types the text into an input dialog and accepts it. The dynamic_cast on a
// reference throws std::bad_cast if the dialog is another kind.
ScriptedResponder::Driver typeIn(const QString &text)
{
    return [text](QDialog &dialog) {
        auto &box = dynamic_cast<QInputDialog &>(dialog);
        box.setTextValue(text);
        box.accept();
    };
}

TEST(ClassTreeBuild, NestsRowsUnderTheRootExpandedWithTheRootSelected)
{
    QTreeWidget tree;
    // A stale item, whose absence from the shape below shows the build clears the tree first.
    new QTreeWidgetItem(&tree, QStringList(QStringLiteral("stale")));
    // Rows come in id order with each parent before its children. For example, 液晶 (id 4) follows
    // its parent 电视 (id 2), which follows 电器 (id 1).
    FillClassTree(classRows({{1, 0, "电器"}, {2, 1, "电视"}, {3, 0, "食品"}, {4, 2, "液晶"}, {5, 1, "冰箱"}}), tree);

    EXPECT_EQ(shape(tree), q("所有类别(电器(电视(液晶),冰箱),食品)"));
    QTreeWidgetItem *root = tree.topLevelItem(0);
    // The added root has no record, unlike the class nodes, whose record carries MainKey and
    // ClassName.
    EXPECT_FALSE(NodeRecord(root).has_value());
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_TRUE(root->isSelected());
    EXPECT_TRUE(allExpanded(root));
    // Updates are on again after the build.
    EXPECT_TRUE(tree.updatesEnabled());

    const std::optional<TNoteRecord> lcd = NodeRecord(root->child(0)->child(0)->child(0));
    ASSERT_TRUE(lcd.has_value());
    EXPECT_EQ(lcd->MainKey, 4);
    EXPECT_EQ(lcd->ClassName, q("液晶"));
}

// A child whose parent has not been built yet, whether the parent comes later or never, throws
// std::runtime_error. A, built before the bad row, stays in the tree, and updates are re-enabled
// even though the build failed.
TEST(ClassTreeBuild, AParentNotBuiltYetStopsTheBuildKeepingEarlierNodes)
{
    struct Case {
        const char *what;
        DataSet rows;
    };
    const Case cases[] = {
        {"parent with a greater id", classRows({{1, 0, "A"}, {2, 3, "B"}, {3, 0, "C"}})},
        {"parent that does not exist", classRows({{1, 0, "A"}, {2, 99, "B"}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget tree;
        EXPECT_THROW(FillClassTree(c.rows, tree), std::runtime_error);
        EXPECT_EQ(shape(tree), q("所有类别(A)"));
        EXPECT_TRUE(tree.updatesEnabled());
    }
}

class ClassTree : public DmTest {
public:
    // Inserts a row, letting the table assign the id, and returns the newest id via MAX(ID). The
    // table name is spliced into the SQL text, so callers pass only the fixed uppercase table
    // names.
    int addRow(const char *table, int parentId, const QString &name)
    {
        execSql(QStringLiteral("INSERT INTO %1 (PARENTID, CLASSNAME) VALUES (?, ?)").arg(QLatin1String(table)),
                {parentId, name});
        return scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(table))).toInt();
    }
    int count(const char *table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    // Fails the test unless exactly one node has the name, then makes that node current.
    void select(const QString &name)
    {
        const QList<QTreeWidgetItem *> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        tree.setCurrentItem(found.first());
    }
    void selectRoot() { tree.setCurrentItem(tree.topLevelItem(0)); }
    void selectNothing() { tree.clearSelection(); }
    // Goods classes 电器 > 电视, and 食品.
    void seedGoodsClasses()
    {
        // The ids are kept so later checks can compare PARENTID and CLASSNAME by id.
        appliances = addRow("ZLSPCLASS", 0, q("电器"));
        tv = addRow("ZLSPCLASS", appliances, q("电视"));
        food = addRow("ZLSPCLASS", 0, q("食品"));
        LoadClassTree(QStringLiteral("ZlSpClass"), tree);
    }

    QTreeWidget tree;
    int appliances = 0, tv = 0, food = 0;
};

TEST_F(ClassTree, LoadsEachClassTable)
{
    // The mixed-case names go to LoadClassTree, and the uppercase forms go to the SQL. The same
    // tree is reused, so each load must replace the previous table's nodes for the shape to match.
    for (const char *table : {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"}) {
        SCOPED_TRACE(table);
        const QByteArray upper = QByteArray(table).toUpper();
        const int top = addRow(upper.constData(), 0, q("一级"));
        addRow(upper.constData(), top, q("二级"));
        addRow(upper.constData(), 0, q("另一"));
        LoadClassTree(QLatin1String(table), tree);
        EXPECT_EQ(shape(tree), q("所有类别(一级(二级),另一)"));
    }
}

TEST_F(ClassTree, LoadFailuresShowAnErrorBox)
{
    // Made outside the program: a child whose parent has a greater id.
    execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (10, 0, 'A')"));
    // Row 11 names row 12, which has a greater id, so the build meets a parent not yet built.
    execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (11, 12, 'B')"));
    execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (12, 0, 'C')"));
    // Three failures: rows out of order, a table that is not a class table, and a name carrying
    // extra SQL. Each must show exactly one error box.
    for (const char *table : {"ZlCustomClass", "ZlSpInfo", "ZlSpClass WHERE 1=0 --"}) {
        SCOPED_TRACE(table);
        ScriptedResponder responder;
        responder.answerYes();
        LoadClassTree(QLatin1String(table), tree);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
        EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
    }
    // No rows ended up in ZLSPCLASS.
    EXPECT_EQ(count("ZLSPCLASS"), 0);
}

TEST_F(ClassTree, NewClassesTakeTheirParentFromTheSelection)
{
    seedGoodsClasses();
    struct Case {
        // AddSiblingClass and AddChildClass share this signature, so one table of cases covers
        // both.
        void (*routine)(const QString &, QTreeWidget &);
        QString selected; // empty: the root
        QString name;
        int expectedParent;
    };
    // Sibling of 电器 gets parent 0, sibling of 电视 gets 电器's id, child of the root gets 0, and child
    // of 电视 gets 电视's id. The padded name and the one with an apostrophe test that names are
    // stored verbatim.
    const Case cases[] = {
        {AddSiblingClass, q("电器"), q("服装"), 0},
        {AddSiblingClass, q("电视"), q(" 冰箱 "), appliances},
        {AddChildClass, QString(), q("O'Brien 专柜"), 0},
        {AddChildClass, q("电视"), q("液晶"), tv},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Reloaded each round so the tree includes the previous case's insert.
        LoadClassTree(QStringLiteral("ZlSpClass"), tree);
        if (c.selected.isEmpty())
            selectRoot();
        else
            select(c.selected);
        ScriptedResponder responder;
        responder.answerBy(typeIn(c.name));
        c.routine(QStringLiteral("ZlSpClass"), tree);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, q("增加分类"));
        EXPECT_EQ(responder.shown()[0].text, q("请输入该分类下的不同名称分类："));
        // Stored exactly as typed.
        EXPECT_EQ(scalar(QStringLiteral("SELECT PARENTID FROM ZLSPCLASS WHERE CLASSNAME = ?"), {c.name}).toInt(),
                  c.expectedParent);
    }
    LoadClassTree(QStringLiteral("ZlSpClass"), tree);
    // New top-level rows come after the older ones in id order, and the padded name keeps its
    // spaces.
    EXPECT_EQ(shape(tree), q("所有类别(电器(电视(液晶), 冰箱 ),食品,服装,O'Brien 专柜)"));
}

TEST_F(ClassTree, AddingIsRefusedOrDroppedWithoutAName)
{
    seedGoodsClasses();
    using Routine = void (*)(const QString &, QTreeWidget &);
    struct Case {
        const char *what;
        Routine routine;
        int selection;                 // 0 none, 1 root, 2 a class
        const char *prompt;            // expected prompt, or nullptr when the name is asked
        std::optional<QString> answer; // typed name, or none for cancel
    };
    const Case cases[] = {
        {"sibling, nothing selected", AddSiblingClass, 0, "请选中一个类别再执行操作。", {}},
        {"sibling of the root", AddSiblingClass, 1, "当前选中的是根类别。。。请新增该类别的下级分类", {}},
        {"child, nothing selected", AddChildClass, 0, "请选中一个分类再执行操作。", {}},
        {"blank name", AddChildClass, 2, nullptr, QStringLiteral("   ")},
        {"cancelled", AddSiblingClass, 2, nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoadClassTree(QStringLiteral("ZlSpClass"), tree);
        if (c.selection == 0)
            selectNothing();
        else if (c.selection == 1)
            selectRoot();
        else
            select(q("电视"));
        ScriptedResponder responder;
        // A refusal is a prompt answered yes. Otherwise the input dialog either gets a typed name
        // or a No, which stands for cancel.
        if (c.prompt)
            responder.answerYes();
        else if (c.answer)
            responder.answerBy(typeIn(*c.answer));
        else
            responder.answerNo();
        c.routine(QStringLiteral("ZlSpClass"), tree);
        // Exactly one dialog in every case: either the refusal, or the input dialog with nothing
        // after it, so a blank name is dropped without a message.
        ASSERT_EQ(responder.shown().size(), 1u);
        if (c.prompt) {
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Prompt);
            EXPECT_EQ(responder.shown()[0].text, q(c.prompt));
            EXPECT_EQ(responder.shown()[0].title, q("友情提示"));
        } else {
            EXPECT_EQ(responder.shown()[0].className, QStringLiteral("QInputDialog"));
        }
        // Still only the three seeded rows.
        EXPECT_EQ(count("ZLSPCLASS"), 3);
    }
}

TEST_F(ClassTree, DatabaseErrorsShowTheActionAndChangeNothing)
{
    seedGoodsClasses();
    // 1001 characters get through the dialog but make the database insert or update fail.
    const QString tooLong(1001, QLatin1Char('x')); // CLASSNAME holds 1000 characters
    struct Case {
        const char *what;
        void (*routine)(const QString &, QTreeWidget &);
    };
    for (const Case &c : {Case{"add", AddChildClass}, Case{"rename", RenameClass}}) {
        SCOPED_TRACE(c.what);
        select(q("电视"));
        ScriptedResponder responder;
        // The second answer closes the error box that follows the failed save.
        responder.answerBy(typeIn(tooLong)).answerYes();
        c.routine(QStringLiteral("ZlSpClass"), tree);
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].kind, MsgKind::Error);
        EXPECT_EQ(responder.shown()[1].title, q("错误提示"));
        EXPECT_TRUE(responder.shown()[1].text.startsWith(q("保存失败："))) << responder.shown()[1].text.toStdString();
        // The database's message is appended after the prefix, so the text is longer than the
        // prefix alone.
        EXPECT_GT(responder.shown()[1].text.size(), q("保存失败：").size());
    }
    // Neither the add nor the rename left anything behind.
    EXPECT_EQ(count("ZLSPCLASS"), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CLASSNAME FROM ZLSPCLASS WHERE ID = ?"), {tv}).toString(), q("电视"));
}

TEST_F(ClassTree, RenameStoresTheNewNameAndIgnoresTheSameName)
{
    seedGoodsClasses();
    {
        select(q("电视"));
        ScriptedResponder responder;
        responder.answerBy([](QDialog &dialog) {
            auto &box = dynamic_cast<QInputDialog &>(dialog);
            EXPECT_EQ(box.windowTitle(), q("分类修改"));
            EXPECT_EQ(box.labelText(), q("请输入新的分类名称："));
            EXPECT_EQ(box.textValue(), q("电视"));
            // The trailing space is kept in the stored name below.
            box.setTextValue(q("彩电 "));
            box.accept();
        });
        responder.answerYes();
        RenameClass(QStringLiteral("ZlSpClass"), tree);
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, q("修改成功"));
        EXPECT_EQ(responder.shown()[1].title, q("友情提示"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT CLASSNAME FROM ZLSPCLASS WHERE ID = ?"), {tv}).toString(), q("彩电 "));
    }
    // Nothing changes and nothing is said for the same name, a blank one, or a cancel.
    for (const std::optional<QString> &answer :
         {std::optional<QString>(q("  食品  ")), std::optional<QString>(q(" ")), std::optional<QString>()}) {
        select(q("食品"));
        ScriptedResponder responder;
        if (answer)
            responder.answerBy(typeIn(*answer));
        else
            responder.answerNo();
        RenameClass(QStringLiteral("ZlSpClass"), tree);
        // Only the input dialog, with no success box after it.
        EXPECT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(scalar(QStringLiteral("SELECT CLASSNAME FROM ZLSPCLASS WHERE ID = ?"), {food}).toString(), q("食品"));
    }
    // Each of these refusals comes as a single prompt.
    const std::pair<void (*)(ClassTree &), const char *> refused[] = {
        {[](ClassTree &t) { t.selectNothing(); }, "请选择一个要修改的分类"},
        {[](ClassTree &t) { t.selectRoot(); }, "顶级分类，不能再修改。。。"},
    };
    for (const auto &[selectIt, prompt] : refused) {
        selectIt(*this);
        ScriptedResponder responder;
        responder.answerYes();
        RenameClass(QStringLiteral("ZlSpClass"), tree);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q(prompt));
    }
}

TEST_F(ClassTree, DeleteRefusesClassesWithSubClassesOrRecords)
{
    struct Table {
        const char *classTable;
        const char *dataTable;
        const char *recordSql; // a record of the data table in class ?
    };
    // Each class table is paired with the data table whose CLASSID refers to it, plus an insert
    // for one such record.
    const Table tables[] = {
        {"ZlSpClass", "ZlSpInfo", "INSERT INTO ZLSPINFO (SPCODE, CLASSID) VALUES ('S1', ?)"},
        {"ZlCustomClass", "ZlCustom", "INSERT INTO ZLCUSTOM (CUSCODE, CLASSID) VALUES ('C1', ?)"},
        {"ZlEmployeeClass", "ZlEmployee", "INSERT INTO ZLEMPLOYEE (EMPCODE, CLASSID) VALUES ('E1', ?)"},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.classTable);
        const QByteArray upper = QByteArray(t.classTable).toUpper();
        // Four rows: a parent with a child, a class used by a record, and an empty class. Only the
        // empty class is expected to be deletable.
        const int parent = addRow(upper.constData(), 0, q("有子类"));
        addRow(upper.constData(), parent, q("子类"));
        const int used = addRow(upper.constData(), 0, q("有资料"));
        execSql(QLatin1String(t.recordSql), {used});
        addRow(upper.constData(), 0, q("空类"));
        LoadClassTree(QLatin1String(t.classTable), tree);

        const std::pair<const char *, const char *> refusals[] = {
            {"有子类", "删除失败：该分类下已含有子类，请删除该分类下的子类后再删除该类。"},
            {"有资料", "该分类下已有基础资料不能删除。"},
        };
        for (const auto &[name, prompt] : refusals) {
            select(q(name));
            ScriptedResponder responder;
            responder.answerYes();
            DeleteClass(QLatin1String(t.classTable), QLatin1String(t.dataTable), tree);
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].text, q(prompt));
            EXPECT_EQ(responder.shown()[0].title, q("友情提示"));
        }
        // Both refusals left all four rows in place.
        EXPECT_EQ(count(upper.constData()), 4);

        select(q("空类"));
        // Only the row count is checked here: one row fewer, and no 空类 left.
        DeleteClass(QLatin1String(t.classTable), QLatin1String(t.dataTable), tree); // asks and says nothing
        EXPECT_EQ(count(upper.constData()), 3);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CLASSNAME = ?").arg(QLatin1String(upper)), {q("空类")})
                .toInt(),
            0);
    }
}

TEST_F(ClassTree, DeleteAllowsADepartmentNamedOnlyByDocuments)
{
    const int dept = addRow("ZLEMPLOYEECLASS", 0, q("生产部"));
    // The department is referenced from a bill through DEPTID, not through a ZlEmployee record.
    execSql(QStringLiteral("INSERT INTO LRBILL (BILLCODE, DEPTID) VALUES ('LR.20260101-00001', ?)"), {dept});
    LoadClassTree(QStringLiteral("ZlEmployeeClass"), tree);
    select(q("生产部"));
    DeleteClass(QStringLiteral("ZlEmployeeClass"), QStringLiteral("ZlEmployee"), tree);
    // That bill reference did not stop the delete.
    EXPECT_EQ(count("ZLEMPLOYEECLASS"), 0);
}

TEST_F(ClassTree, DeleteNeedsAClassSelected)
{
    seedGoodsClasses();
    // Each refusal shows one prompt and deletes nothing, so the three seeded rows remain.
    const std::pair<void (*)(ClassTree &), const char *> refused[] = {
        {[](ClassTree &t) { t.selectNothing(); }, "请选中一个待删除的分类。"},
        {[](ClassTree &t) { t.selectRoot(); }, "根类别不能再删除。"},
    };
    for (const auto &[selectIt, prompt] : refused) {
        selectIt(*this);
        ScriptedResponder responder;
        responder.answerYes();
        DeleteClass(QStringLiteral("ZlSpClass"), QStringLiteral("ZlSpInfo"), tree);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q(prompt));
    }
    EXPECT_EQ(count("ZLSPCLASS"), 3);
}

} // namespace
