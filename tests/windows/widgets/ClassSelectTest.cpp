/*
 * Drives the TfrmClassSelect dialog against a test database that holds 生产部 and its child 一车间 in
 * ZLEMPLOYEECLASS. The tests check how a class is picked, refused and edited. Each test queues
 * scripted answers on a ScriptedResponder before calling ShowMe. One answerBy callback runs while
 * the picker itself is showing and works its buttons; the other answers close the message boxes
 * and input dialogs those buttons open. Afterwards responder.shown() holds every dialog that
 * appeared, in order, and the tests compare that record.
 */
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Converts a UTF-8 literal so the Chinese class names compare equal to the QString values read
// back from the tree and the database.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Returns the node only when exactly one item anywhere in the tree has that text, so a duplicated
// name gives nullptr just as a missing one does.
QTreeWidgetItem *findNode(const QTreeWidget &tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

class ClassSelect : public DmTest {
protected:
    // Seeds 生产部 under parent 0 and 一车间 under it. MAX(ID) right after each insert picks up the id
    // just assigned: the child insert needs it as PARENTID, and the first test needs it to build
    // the expected "id)name" text.
    void SetUp() override
    {
        DmTest::SetUp();
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (PARENTID, CLASSNAME) VALUES (0, ?)"), {q("生产部")});
        production = scalar(QStringLiteral("SELECT MAX(ID) FROM ZLEMPLOYEECLASS")).toInt();
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (PARENTID, CLASSNAME) VALUES (?, ?)"),
                {production, q("一车间")});
        workshop = scalar(QStringLiteral("SELECT MAX(ID) FROM ZLEMPLOYEECLASS")).toInt();
    }

    QTreeWidgetItem *node(const QString &name) { return findNode(*form.tvClass, name); }
    int classCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEECLASS")).toInt(); }

    // Shared by the tests that drive one dialog each; the first test builds a fresh picker for
    // each way of choosing, so every run starts from a newly loaded tree.
    TfrmClassSelect form;
    int production = 0;
    int workshop = 0;
};

TEST_F(ClassSelect, ChoosingAClassReturnsItsIdAndName)
{
    // By the button, a double click and Enter in the tree.
    const std::function<void(TfrmClassSelect &, QTreeWidgetItem *)> ways[] = {
        [](TfrmClassSelect &f, QTreeWidgetItem *item) {
            f.tvClass->setCurrentItem(item);
            QTest::mouseClick(f.btnSelect, Qt::LeftButton);
        },
        [](TfrmClassSelect &f, QTreeWidgetItem *item) {
            // A double click follows the press of a first click on the same row.
            const QPoint at = f.tvClass->visualItemRect(item).center();
            QTest::mouseClick(f.tvClass->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(f.tvClass->viewport(), Qt::LeftButton, {}, at);
        },
        [](TfrmClassSelect &f, QTreeWidgetItem *item) {
            f.tvClass->setCurrentItem(item);
            // Enter only reaches the tree once the dialog's window is active, so the lambda waits
            // for activation before focusing the tree and pressing the key.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            f.tvClass->setFocus();
            QTest::keyClick(f.tvClass, Qt::Key_Return);
        },
    };
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        // Labels any failure with the index of the way being tried.
        SCOPED_TRACE(i);
        TfrmClassSelect picker;
        ScriptedResponder responder;
        // The node is looked up inside the callback, while the picker is showing after ShowMe. An
        // ASSERT failure here only returns from the lambda.
        responder.answerBy([&](QDialog &) {
            QTreeWidgetItem *workshopNode = findNode(*picker.tvClass, q("一车间"));
            ASSERT_NE(workshopNode, nullptr);
            ways[i](picker, workshopNode);
        });
        picker.ShowMe(QStringLiteral("ZlEmployeeClass"));
        EXPECT_EQ(picker.result(), QDialog::Accepted);
        // GetClass joins the chosen id and name with ')'; for example, id 2 gives "2)一车间".
        EXPECT_EQ(picker.GetClass(), QString::number(workshop) + q(")一车间"));
    }
}

TEST_F(ClassSelect, TheRootOrNothingCannotBeChosenAndClosingChoosesNothing)
{
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &dialog) {
            // With the root selected, the first click brings up shown()[1]. After clearSelection,
            // the second click brings up shown()[2]. Each box is closed by one answerYes, and the
            // picker itself stays open.
            EXPECT_EQ(form.tvClass->currentItem(), form.tvClass->topLevelItem(0)); // the root is selected on load
            QTest::mouseClick(form.btnSelect, Qt::LeftButton);
            form.tvClass->clearSelection();
            QTest::mouseClick(form.btnSelect, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible());
            // Rejecting closes the picker without a choice, which is why GetClass is empty below.
            dialog.reject();
        })
        .answerYes()
        .answerYes();
    form.ShowMe(QStringLiteral("ZlEmployeeClass"));

    // The picker itself plus the two refusal boxes.
    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].title, q("选择"));
    EXPECT_EQ(responder.shown()[1].text, q("最顶级类别为系统默认，不能选择。"));
    EXPECT_EQ(responder.shown()[2].text, q("还没有选中类别，请点击列表中选中一个类别再点此按钮。"));
    EXPECT_EQ(form.GetClass(), QString());
}

TEST_F(ClassSelect, EditingButtonsChangeTheTableAndReloadTheTree)
{
    ScriptedResponder responder;
    // The two input-dialog callbacks and the yes/no answers close, in order, the add prompt, the
    // rename prompt and the boxes named in the trailing comments.
    responder
        .answerBy([&](QDialog &dialog) {
            form.tvClass->setCurrentItem(node(q("一车间")));
            // Add sibling opens the input dialog that the second callback fills with 二车间, under
            // 一车间's parent.
            QTest::mouseClick(form.btnAddSibling, Qt::LeftButton); // 二车间 beside it
            EXPECT_NE(node(q("二车间")), nullptr);
            EXPECT_EQ(node(q("二车间"))->parent(), node(q("生产部")));

            form.tvClass->setCurrentItem(node(q("二车间")));
            // The rename input gets 装配车间 from the third callback, and a success box follows.
            QTest::mouseClick(form.btnRename, Qt::LeftButton);
            EXPECT_NE(node(q("装配车间")), nullptr);

            form.tvClass->setCurrentItem(node(q("生产部")));
            QTest::mouseClick(form.btnDelete, Qt::LeftButton); // has sub-classes: refused
            form.tvClass->setCurrentItem(node(q("装配车间")));
            QTest::mouseClick(form.btnDelete, Qt::LeftButton); // answered no
            EXPECT_NE(node(q("装配车间")), nullptr);
            form.tvClass->setCurrentItem(node(q("装配车间")));
            QTest::mouseClick(form.btnDelete, Qt::LeftButton);
            EXPECT_EQ(node(q("装配车间")), nullptr);
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        })
        .answerBy([](QDialog &d) {
            auto &box = dynamic_cast<QInputDialog &>(d);
            box.setTextValue(q("二车间"));
            box.accept();
        })
        .answerBy([](QDialog &d) {
            auto &box = dynamic_cast<QInputDialog &>(d);
            box.setTextValue(q("装配车间"));
            box.accept();
        })
        .answerYes()  // 修改成功
        .answerYes()  // delete 生产部?
        .answerYes()  // has sub-classes
        .answerNo()   // delete 装配车间? no
        .answerYes(); // delete 装配车间? yes
    form.ShowMe(QStringLiteral("ZlEmployeeClass"));

    std::vector<QString> texts;
    for (const ShownDialog &shown : responder.shown())
        texts.push_back(shown.text);
    // The picker's own entry carries no text, hence the leading empty QString. The delete question
    // appears three times: refused, declined, then accepted.
    EXPECT_EQ(texts, (std::vector<QString>{QString(), q("请输入该分类下的不同名称分类："), q("请输入新的分类名称："),
                                           q("修改成功"), q("是否删除当前选中的类别？"),
                                           q("删除失败：该分类下已含有子类，请删除该分类下的子类后再删除该类。"),
                                           q("是否删除当前选中的类别？"), q("是否删除当前选中的类别？")}));
    // Only the two seeded rows remain, since the added class was renamed and then deleted.
    EXPECT_EQ(classCount(), 2);
    EXPECT_EQ(form.GetClass(), QString());
}

TEST_F(ClassSelect, DeleteDoesNothingOnATableWithoutData)
{
    // Only the three class tables have a data table; any other table is left alone unasked.
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &dialog) {
            // Clicking delete on a table that is not a class table adds no dialog of its own, so
            // shown() ends with only the load error and the picker.
            QTest::mouseClick(form.btnDelete, Qt::LeftButton);
            dialog.reject();
        })
        .answerYes(); // the load error of a table that is not a class table
    form.ShowMe(QStringLiteral("ZlType"));
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
    EXPECT_EQ(responder.shown()[1].title, q("选择"));
}

} // namespace
