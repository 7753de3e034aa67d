/*
 * Drives the report designer window through simulated mouse, keyboard and dialog input, and checks
 * the template model it edits, the bytes it saves and how saved templates lay out and run. Most
 * cases build a designer on a five-band bill template with one master row and two detail rows, act
 * on its canvas through helpers that turn band-relative millimetres into canvas pixels, then read
 * the model back. Dialogs the designer opens are answered by a ScriptedResponder created before
 * the click that shows them. The design-run cases go through runReport in design mode, which hands
 * the designer a scratch file in a Reports folder beside the program. Two of them start copies of
 * this program as child processes, which talk over standard input and output, so that separate
 * logins can design at the same time.
 */
#include "windows/printing/ReportDesigner.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportTemplate.h"
#include "windows/printing/ReportRunner.h"

#include "support/ScriptedResponder.h"
#include "support/TestChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

QString q(const char *utf8)
{
    // The literals below hold non-ASCII text, so they are decoded as UTF-8 rather than through
    // QString's implicit conversion.
    return QString::fromUtf8(utf8);
}

// Builds a text object whose rect is in millimetres, relative to the top-left of its band.
TemplateObject text(const char *name, const char *content, QRectF rect)
{
    TemplateObject o;
    o.name = QLatin1String(name);
    o.text = q(content);
    o.rect = rect;
    return o;
}

// With no dataset given, the band gets the empty string and is tied to no data.
TemplateBand band(TemplateBand::Kind kind, double height, QList<TemplateObject> objects, const char *dataset = "")
{
    TemplateBand b;
    b.kind = kind;
    b.height = height;
    b.dataset = q(dataset);
    b.objects = std::move(objects);
    return b;
}

// Bands 0..4: page header 15, master 20, column header 8, detail 8, page footer 10 (A4, margins 10).
constexpr int kMasterBand = 1;
// Indexes into billTemplate's band list; they only hold while no band is added or removed before
// them.
constexpr int kDetailBand = 3;

// Bound text uses [dataset.FIELD]. The master band reads the master dataset and the detail band
// repeats once per detail row. The footer's [Page#] is a function rather than a field.
ReportTemplate billTemplate()
{
    ReportTemplate t;
    t.bands << band(TemplateBand::Kind::PageHeader, 15, {text("head", "送货单", {0, 0, 190, 15})});
    t.bands << band(TemplateBand::Kind::Master, 20, {text("bill", "单号：[主表.BILLCODE]", {0, 5, 60, 8})}, "主表");
    t.bands << band(TemplateBand::Kind::ColumnHeader, 8, {text("cols", "名称", {0, 0, 50, 8})});
    t.bands << band(TemplateBand::Kind::Detail, 8,
                    {text("name", "[从表.SPNAME]", {0, 0, 50, 8}), text("qty", "[从表.SPQTY]", {60, 0, 30, 8})},
                    "从表");
    t.bands << band(TemplateBand::Kind::PageFooter, 10, {text("foot", "第[Page#]页", {0, 0, 40, 10})});
    return t;
}

// One master row and two detail rows, so a layout of the bill fits on one page.
ReportData billData()
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE")});
    data.master.appendRow({QStringLiteral("XS-001")});
    data.detail = DataSet({QStringLiteral("SPNAME"), QStringLiteral("SPQTY")});
    data.detail.appendRow({q("螺丝"), 3});
    data.detail.appendRow({q("螺母"), 5});
    return data;
}

// Gives the canvas pixel at the centre of an object. pointOf maps a band-relative millimetre
// point, so the rect's centre can be passed straight in.
QPoint centreOf(const TfrmReportDesigner &designer, int band, int object)
{
    return designer.canvas->pointOf(band, designer.model().bands[band].objects[object].rect.center());
}

void click(QWidget *canvas, QPoint at)
{
    // No modifiers, and the click position is in the canvas's own coordinates.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
}

void drag(QWidget *canvas, QPoint from, QPoint to)
{
    // The move to the midpoint means the canvas sees at least one move event between press and
    // release, not just a jump to the end point.
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

// Pixels of a distance in millimetres on the designer's canvas.
QPoint pixels(const TfrmReportDesigner &designer, QPointF mm)
{
    // Taking the difference of two mapped points cancels the band's and the page's offset, leaving
    // only the scale. For example, {10, 3} becomes the pixel step for 10 mm across and 3 mm down.
    return designer.canvas->pointOf(0, mm) - designer.canvas->pointOf(0, {0, 0});
}

// Holds one shown designer on the bill template; each case makes its own, so edits never carry
// over from one case to the next.
struct Designer {
    // Declared before window, so the folder exists before window's initialiser asks it for a path;
    // members are initialised in declaration order.
    QTemporaryDir dir;
    // The save path sits in a sub folder inside the temporary directory that is not created here.
    TfrmReportDesigner window{billTemplate(), billData(), dir.filePath(QStringLiteral("sub/bill.fr3"))};
    Designer() { window.show(); }
    // Reads the object straight from the designer's model, so edits show without saving.
    const TemplateObject &object(int b, int o) const { return window.model().bands[b].objects[o]; }
};

TEST(ReportDesigner, ClickSelectsDragMovesHandleResizesAndUndoTakesBackOneDrag)
{
    Designer d;
    TfrmReportDesigner &w = d.window;
    // Clicking inside the master text's rect selects that object and fills the properties panel
    // from it.
    click(w.canvas, centreOf(w, kMasterBand, 0));
    EXPECT_EQ(w.selectedBand(), kMasterBand);
    EXPECT_EQ(w.selectedObject(), 0);
    EXPECT_EQ(w.edText->toPlainText(), q("单号：[主表.BILLCODE]"));
    // The selected object shows its handles.
    const QImage shown = w.canvas->grab().toImage();
    // (60, 13) is the bottom-right corner of the master text's rect (0, 5, 60, 8). A handle pixel
    // in that colour shows the selection is drawn.
    EXPECT_EQ(shown.pixelColor(w.canvas->pointOf(kMasterBand, {60, 13})), QColor(0x20, 0x60, 0xff));

    const QPoint from = centreOf(w, kMasterBand, 0);
    // Moving 10 mm right and 3 mm down takes the rect from (0, 5) to (10, 8); its size stays 60 x
    // 8.
    drag(w.canvas, from, from + pixels(w, {10, 3}));
    EXPECT_EQ(d.object(kMasterBand, 0).rect, QRectF(10, 8, 60, 8));
    EXPECT_DOUBLE_EQ(w.edX->value(), 10);

    // (70, 16) is the moved rect's new bottom-right corner (10 + 60, 8 + 8), which is where the
    // resize handle now sits.
    const QPoint corner = w.canvas->pointOf(kMasterBand, {70, 16});
    // Dragging the handle by (5, 2) keeps the top-left and grows the size to 65 x 10.
    drag(w.canvas, corner, corner + pixels(w, {5, 2}));
    EXPECT_EQ(d.object(kMasterBand, 0).rect, QRectF(10, 8, 65, 10));

    // A single undo takes back only the resize and leaves the earlier move in place.
    w.btnUndo->click();
    EXPECT_EQ(d.object(kMasterBand, 0).rect, QRectF(10, 8, 60, 8));

    // Empty band area selects the band; below the bands nothing.
    click(w.canvas, w.canvas->pointOf(kDetailBand, {150, 4}));
    EXPECT_EQ(w.selectedBand(), kDetailBand);
    EXPECT_EQ(w.selectedObject(), -1);
    EXPECT_DOUBLE_EQ(w.edBandHeight->value(), 8);
    // Band 4 is the 10 mm page footer, so 30 mm into it lies below every band.
    click(w.canvas, w.canvas->pointOf(4, {150, 30}));
    EXPECT_EQ(w.selectedBand(), -1);
}

TEST(ReportDesigner, ArrowKeysMoveByOneMillimetreAndShiftArrowsResize)
{
    // Each case starts from the second detail object at (60, 0, 30, 8). A plain arrow moves it by
    // 1 mm, and Shift with an arrow changes its width or height by 1 mm, keeping its top-left.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QRectF rect;
    } cases[] = {
        {Qt::Key_Left, {}, {59, 0, 30, 8}},
        {Qt::Key_Right, {}, {61, 0, 30, 8}},
        {Qt::Key_Up, {}, {60, 0, 30, 8}}, // not above its band
        {Qt::Key_Down, {}, {60, 1, 30, 8}},
        {Qt::Key_Right, Qt::ShiftModifier, {60, 0, 31, 8}},
        {Qt::Key_Left, Qt::ShiftModifier, {60, 0, 29, 8}},
        {Qt::Key_Down, Qt::ShiftModifier, {60, 0, 30, 9}},
        {Qt::Key_Up, Qt::ShiftModifier, {60, 0, 30, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // A fresh designer for each key, so every expected rect is measured from the same starting
        // rect.
        Designer d;
        click(d.window.canvas, centreOf(d.window, kDetailBand, 1));
        // The key goes to the canvas, which has focus after the click.
        QTest::keyClick(d.window.canvas, c.key, c.modifiers);
        EXPECT_EQ(d.object(kDetailBand, 1).rect, c.rect);
    }
}

TEST(ReportDesigner, PropertiesPanelEditsApplyToTheModelAtOnce)
{
    Designer d;
    TfrmReportDesigner &w = d.window;
    click(w.canvas, centreOf(w, kDetailBand, 0));
    w.edText->setPlainText(q("品名：[从表.SPNAME]"));
    w.edX->setValue(12.5);
    w.edH->setValue(6);
    // Index 2 of the alignment box gives right alignment, as the expectation below checks.
    w.cbAlignment->setCurrentIndex(2);
    w.chkFrameTop->setChecked(true);
    w.chkFrameBottom->setChecked(true);
    w.chkBold->setChecked(true);
    w.edFontSize->setValue(12);
    const TemplateObject &o = d.object(kDetailBand, 0);
    EXPECT_EQ(o.text, q("品名：[从表.SPNAME]"));
    EXPECT_EQ(o.rect, QRectF(12.5, 0, 50, 6));
    // The vertical alignment stays as it was.
    EXPECT_EQ(o.alignment, (TemplateObject().alignment & ~int(Qt::AlignHorizontal_Mask)) | int(Qt::AlignRight));
    EXPECT_EQ(o.frame, FrameTop | FrameBottom);
    EXPECT_TRUE(o.font.bold);
    EXPECT_DOUBLE_EQ(o.font.pointSize, 12);

    // Clicking an empty part of the detail band selects the band, which switches the panel to the
    // band's properties.
    click(w.canvas, w.canvas->pointOf(kDetailBand, {150, 4}));
    w.edBandHeight->setValue(12);
    w.edRowsPerPage->setValue(10);
    w.edPadTo->setText(QStringLiteral("SumRow"));
    QTest::keyClick(w.edPadTo, Qt::Key_End); // textEdited needs an edit by the user
    // The typed text lands after the existing "SumRow" because End put the cursor there first.
    QTest::keyClicks(w.edPadTo, QStringLiteral("+1"));
    const TemplateBand &detail = w.model().bands[kDetailBand];
    EXPECT_DOUBLE_EQ(detail.height, 12);
    EXPECT_EQ(detail.rowsPerPage, 10);
    EXPECT_EQ(detail.padTo, QStringLiteral("SumRow+1"));
}

TEST(ReportDesigner, ToolbarAddsObjectsAndBandsAndDeleteRemovesThem)
{
    Designer d;
    TfrmReportDesigner &w = d.window;
    // The empty-area click selects the detail band, and the click point (120, 2) becomes where the
    // next object is placed.
    click(w.canvas, w.canvas->pointOf(kDetailBand, {120, 2}));
    w.btnAddText->click();
    ASSERT_EQ(w.model().bands[kDetailBand].objects.size(), 3);
    // The new object is appended after the band's two existing objects and is selected.
    EXPECT_EQ(w.selectedObject(), 2);
    const TemplateObject added = d.object(kDetailBand, 2);
    EXPECT_EQ(added.kind, TemplateObject::Kind::Text);
    EXPECT_EQ(added.name, QStringLiteral("Text1"));
    EXPECT_EQ(added.rect.topLeft(), QPointF(120, 2));

    // A picture: the file comes from the file dialog.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = d.dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(image.save(png));
    click(w.canvas, w.canvas->pointOf(kMasterBand, {150, 2}));
    {
        ScriptedResponder responder;
        // The file dialog is answered by picking the PNG written above, as a user would.
        responder.answerBy([&](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            files.selectFile(png);
            static_cast<QDialog &>(files).accept();
        });
        w.btnAddPicture->click();
    }
    ASSERT_EQ(w.model().bands[kMasterBand].objects.size(), 2);
    const TemplateObject &picture = d.object(kMasterBand, 1);
    EXPECT_EQ(picture.kind, TemplateObject::Kind::Picture);
    // The picture's bytes are stored in the object and decode back to the image's 40 x 20 pixels.
    EXPECT_EQ(QImage::fromData(picture.picture).size(), QSize(40, 20));
    // Placed at the click point (150, 2) with a size of 30 x 15 mm.
    EXPECT_EQ(picture.rect, QRectF(150, 2, 30, 15));

    // Delete removes the selected object and leaves its band selected.
    QTest::keyClick(w.canvas, Qt::Key_Delete);
    EXPECT_EQ(w.model().bands[kMasterBand].objects.size(), 1);
    EXPECT_EQ(w.selectedBand(), kMasterBand);
    EXPECT_EQ(w.selectedObject(), -1);

    // A summary band goes after the detail band; deleting it leaves the bands as they were.
    w.cbBandKind->setCurrentIndex(w.cbBandKind->findText(q("合计")));
    w.btnAddBand->click();
    ASSERT_EQ(w.model().bands.size(), 6);
    // The summary band is inserted straight after the detail band, at index 4, which pushes the
    // page footer to index 5.
    EXPECT_EQ(w.model().bands[kDetailBand + 1].kind, TemplateBand::Kind::Summary);
    EXPECT_EQ(w.selectedBand(), kDetailBand + 1);
    w.btnDeleteBand->click();
    EXPECT_EQ(w.model().bands.size(), 5);
    // After the delete, the page footer is back at index 4.
    EXPECT_EQ(w.model().bands[kDetailBand + 1].kind, TemplateBand::Kind::PageFooter);
}

TEST(ReportDesigner, DoubleClickInTheFieldTreeInsertsTheExpressionIntoTheSelectedText)
{
    Designer d;
    TfrmReportDesigner &w = d.window;
    // Finds the child named name under the top-level group whose label is group. The group check
    // is part of the inner loop's condition, so the children of other groups are never looked at.
    // Gives null when nothing matches.
    const auto entry = [&](const char *group, const char *name) -> QTreeWidgetItem * {
        for (int i = 0; i < w.tvFields->topLevelItemCount(); ++i) {
            QTreeWidgetItem *top = w.tvFields->topLevelItem(i);
            for (int j = 0; top->text(0) == q(group) && j < top->childCount(); ++j)
                if (top->child(j)->text(0) == QLatin1String(name))
                    return top->child(j);
        }
        return nullptr;
    };
    // Scrolls the item into view first, since visualItemRect is only on screen for visible items.
    // Then it sends a click followed by a double click at its centre, as a real double click
    // begins.
    const auto doubleClick = [&](QTreeWidgetItem *item) {
        w.tvFields->scrollToItem(item);
        const QPoint at = w.tvFields->visualItemRect(item).center();
        QTest::mouseClick(w.tvFields->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.tvFields->viewport(), Qt::LeftButton, {}, at);
    };
    QTreeWidgetItem *spName = entry("从表", "SPNAME");
    ASSERT_NE(spName, nullptr);
    // The tree lists master fields, variables and functions as well as detail fields.
    ASSERT_NE(entry("主表", "BILLCODE"), nullptr);
    ASSERT_NE(entry("变量", "CompanyName"), nullptr);
    ASSERT_NE(entry("函数", "TotalPages#"), nullptr);

    click(w.canvas, centreOf(w, kMasterBand, 0));
    doubleClick(spName);
    // The expression is appended to the selected object's text, inside brackets and with the
    // dataset in front.
    EXPECT_EQ(d.object(kMasterBand, 0).text, q("单号：[主表.BILLCODE][从表.SPNAME]"));
    doubleClick(entry("函数", "Page#"));
    // Function entries go in as [Page#], with no dataset in front.
    EXPECT_EQ(d.object(kMasterBand, 0).text, q("单号：[主表.BILLCODE][从表.SPNAME][Page#]"));

    // With a band selected there is no text to insert into.
    click(w.canvas, w.canvas->pointOf(kMasterBand, {150, 2}));
    const ReportTemplate before = w.model();
    doubleClick(spName);
    // With only a band selected, the double click leaves the whole template unchanged.
    EXPECT_EQ(w.model(), before);
}

TEST(ReportDesigner, SaveWritesTheTemplateAndClosingAsksOnlyAboutUnsavedChanges)
{
    enum class Answer { None, Yes, No };
    // Each case says whether the model is changed, whether Save is pressed before Close, how the
    // save question is answered, and whether a file should exist afterwards.
    const struct {
        const char *name;
        bool change, saveFirst;
        Answer answer;
        bool savedAfter;
    } cases[] = {
        {"untouched: no question", false, false, Answer::None, false},
        {"changed, not saved, answer no", true, false, Answer::No, false},
        {"changed, not saved, answer yes: saved", true, false, Answer::Yes, true},
        {"changed and saved: no question", true, true, Answer::None, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Designer d;
        TfrmReportDesigner &w = d.window;
        if (c.change) {
            click(w.canvas, centreOf(w, kDetailBand, 1));
            // Moving down gives the expected (60, 1, 30, 8) that is checked after the read-back.
            QTest::keyClick(w.canvas, Qt::Key_Down);
            w.edText->setPlainText(QStringLiteral("[从表.SPQTY]*2"));
        }
        if (c.saveFirst)
            w.btnSave->click();
        // A responder with no answer set fits the cases where no question should appear; the size
        // check below only runs when a question is expected.
        ScriptedResponder responder;
        if (c.answer == Answer::Yes)
            responder.answerYes();
        else if (c.answer == Answer::No)
            responder.answerNo();
        w.btnClose->click();
        // Every answer, including "no", ends with the window closed.
        EXPECT_FALSE(w.isVisible());
        if (c.answer != Answer::None) {
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Question);
            EXPECT_EQ(responder.shown()[0].title, q("系统询问"));
            EXPECT_EQ(responder.shown()[0].text, q("是否保存修改？"));
        }
        EXPECT_EQ(w.saved(), c.savedAfter);
        QFile file(w.filePath());
        EXPECT_EQ(file.exists(), c.savedAfter);
        if (c.savedAfter) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The file on disk holds exactly the bytes the designer reports as saved.
            EXPECT_EQ(file.readAll(), w.savedBytes());
            // Parsing the saved bytes gives back the whole model, so no edit is lost between the
            // two.
            const ReportTemplate read = TemplateXml::read(w.savedBytes());
            EXPECT_EQ(read, w.model());
            EXPECT_EQ(read.bands[kDetailBand].objects[1].rect, QRectF(60, 1, 30, 8));
            EXPECT_EQ(read.bands[kDetailBand].objects[1].text, QStringLiteral("[从表.SPQTY]*2"));
        } else {
            // Without a save, the designer keeps no saved bytes at all.
            EXPECT_TRUE(w.savedBytes().isEmpty());
        }
    }
}

TEST(ReportDesigner, AMovedAndRetextedObjectPrintsAtItsNewPlaceAfterSaving)
{
    Designer d;
    TfrmReportDesigner &w = d.window;
    const QPoint from = centreOf(w, kMasterBand, 0);
    // Moves the master text 10 mm right, from x 0 to x 10, keeping y 5.
    drag(w.canvas, from, from + pixels(w, {10, 0}));
    w.edText->setPlainText(q("单据号：[主表.BILLCODE]"));
    w.btnSave->click();

    // Lays out the template parsed from the saved bytes, not the live model, so what is checked is
    // what reached the file.
    const PreparedReport printed = layoutReport(TemplateXml::read(w.savedBytes()), billData(), ReportEnvironment());
    ASSERT_EQ(printed.pages.size(), 1);
    const auto &items = printed.pages[0].items;
    const auto found =
        std::find_if(items.begin(), items.end(), [](const PageItem &item) { return item.text == q("单据号：XS-001"); });
    ASSERT_NE(found, items.end());
    // Left margin 10 + 10; top margin 10 + page header 15 + 5.
    EXPECT_EQ(found->rect, QRectF(20, 30, 60, 8));
}

TEST(ReportDesigner, PageSetupAndPreviewGoThroughTheirDialogsAndLayoutErrorsShowInAnErrorBox)
{
    Designer d;
    TfrmReportDesigner &w = d.window;
    {
        ScriptedResponder responder;
        responder.answerBy([](QDialog &dialog) {
            auto &setup = dynamic_cast<TfrmDesignPageSetup &>(dialog);
            // MatchStartsWith picks the paper whose label begins with "A5".
            setup.cbPaper->setCurrentIndex(setup.cbPaper->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
            setup.cbOrientation->setCurrentIndex(1);
            setup.edLeft->setValue(15);
            setup.accept();
        });
        w.btnPageSetup->click();
    }
    // The paper keeps its portrait width and height, 148 x 210; landscape is a separate flag.
    EXPECT_EQ(w.model().page.paper, QSizeF(148, 210));
    EXPECT_TRUE(w.model().page.landscape);
    EXPECT_EQ(w.model().page.margins, QMarginsF(15, 10, 10, 10));
    {
        ScriptedResponder responder;
        // Answering no dismisses the preview window. The responder records its class name, which
        // shows that the preview came up.
        responder.answerNo();
        w.btnPreview->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].className, QStringLiteral("TfrmReportPreview"));
    }
    click(w.canvas, centreOf(w, kDetailBand, 0));
    // NOSUCH is not a column of the detail data, so the layout fails.
    w.edText->setPlainText(QStringLiteral("[从表.NOSUCH]"));
    {
        ScriptedResponder responder;
        responder.answerYes();
        w.btnPreview->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
        EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
        const QString message = responder.shown()[0].text;
        // The error text names the missing field, so the user can find it.
        EXPECT_TRUE(message.contains(QStringLiteral("NOSUCH"))) << message.toStdString();
    }
}

// Where design runs make their scratch files: the Reports folder beside the program.
QString reportsFolder(const QString &programFolder = QCoreApplication::applicationDirPath())
{
    // The default reads the running program's folder. The two-login case passes a temporary folder
    // instead.
    return programFolder + QStringLiteral("/Reports");
}

bool isScratchName(const QString &path)
{
    // Static, so the pattern is compiled once. It matches "temp-", six letters or digits, then
    // ".fr3", and is checked against the file name only, so the folder does not matter.
    static const QRegularExpression scratch(QStringLiteral("^temp-[A-Za-z0-9]{6}\\.fr3$"));
    return scratch.match(QFileInfo(path).fileName()).hasMatch();
}

TEST(ReportDesigner, DesignRunWorksOnAScratchFileOfItsOwnAndReturnsWhatTheDesignerSaved)
{
    const QString folder = reportsFolder();
    // The template bytes handed to each run; the scratch file must start out equal to them.
    const QByteArray loaded = TemplateXml::write(billTemplate());
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "closed without saving");
        // rmdir only removes an empty folder, so a folder another run is still using is left in
        // place.
        QDir().rmdir(folder); // made again by the run, when no other test's run is in it
        QString scratch;
        QByteArray savedByDesigner;
        ScriptedResponder responder;
        // The designer comes up as a modal dialog inside runReport. While it is open, this handler
        // checks the scratch file it was given and optionally edits and saves it before closing.
        responder.answerBy([&](QDialog &dialog) {
            auto &designer = dynamic_cast<TfrmReportDesigner &>(dialog);
            EXPECT_EQ(designer.windowTitle(), q("报表设计"));
            scratch = designer.filePath();
            EXPECT_EQ(QFileInfo(scratch).absolutePath(), folder);
            EXPECT_TRUE(isScratchName(scratch)) << scratch.toStdString();
            QFile file(scratch);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), loaded);
            if (save) {
                click(designer.canvas, centreOf(designer, kMasterBand, 0));
                // A plain Right arrow moves the master text 1 mm, from x 0 to x 1, which the check
                // on the outcome relies on.
                QTest::keyClick(designer.canvas, Qt::Key_Right);
                designer.btnSave->click();
                savedByDesigner = designer.savedBytes();
                QFile saved(scratch);
                EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
                EXPECT_EQ(saved.readAll(), savedByDesigner);
            }
            designer.btnClose->click();
        });
        const RunOutcome outcome = runReport(loaded, RunMode::Design, billData(), QString(), nullptr);
        EXPECT_EQ(responder.shown().size(), 1u);
        ASSERT_FALSE(scratch.isEmpty());
        // The run removes its scratch file whether or not the designer saved.
        EXPECT_FALSE(QFileInfo::exists(scratch)) << "the scratch file outlived its run";
        if (save) {
            // A run hands back exactly the bytes the designer saved, or nothing if it closed
            // without saving.
            EXPECT_EQ(outcome.designed, savedByDesigner);
            EXPECT_EQ(TemplateXml::read(outcome.designed).bands[kMasterBand].objects[0].rect, QRectF(1, 5, 60, 8));
        } else {
            EXPECT_TRUE(outcome.designed.isEmpty());
        }
    }
}

// One login's design run, in a child process started by the test below: its template's page
// header says the login's name. It says "opened <scratch file>" once the designer shows, then
// takes "save" (the header then says "<name>-saved") and "close" from its input, and says what
// the run handed back: "designed <the header's text>" or "designed nothing".
TEST(ReportDesigner, DISABLED_OneLoginsDesignRun)
{
    // Set by LoginsDesignRun in the child's environment; without it the case cannot tell which
    // login it plays.
    const QString name = qEnvironmentVariable("VELMO_DESIGN_LOGIN");
    ASSERT_FALSE(name.isEmpty());
    ReportTemplate report = billTemplate();
    report.bands[0].objects[0].text = name;
    const auto say = [](const QString &line) { std::cout << line.toStdString() << std::endl; };
    QByteArray savedByDesigner;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        auto &designer = dynamic_cast<TfrmReportDesigner &>(dialog);
        say(QStringLiteral("opened ") + designer.filePath());
        // Reads commands until "close" or end of input, so a parent that goes away also ends the
        // loop. Commands other than "save" are ignored.
        for (std::string command; std::getline(std::cin, command) && command != "close";) {
            if (command == "save") {
                // Band 0, object 0 is the page header's text, which the parent reads back to tell
                // the two logins apart.
                click(designer.canvas, centreOf(designer, 0, 0));
                designer.edText->setPlainText(name + QStringLiteral("-saved"));
                designer.btnSave->click();
                savedByDesigner = designer.savedBytes();
                say(QStringLiteral("saved"));
            }
        }
        designer.btnClose->click();
    });
    const RunOutcome outcome = runReport(TemplateXml::write(report), RunMode::Design, billData(), QString(), nullptr);
    // What the run handed back must be the last thing this designer saved, or empty if it never
    // saved.
    ASSERT_EQ(outcome.designed, savedByDesigner);
    say(QStringLiteral("designed ") + (outcome.designed.isEmpty()
                                           ? QStringLiteral("nothing")
                                           : TemplateXml::read(outcome.designed).bands[0].objects[0].text));
}

// A login's run of the test program as its design run, from the program folder given, with a home
// and runtime folder of its own; spoken to line by line.
class LoginsDesignRun {
public:
    LoginsDesignRun(const QString &program, const QString &name)
    {
        // HOME and XDG_RUNTIME_DIR point into a temporary folder of the run's own, so the two
        // children share no per-user state. The offscreen platform lets the designer show with no
        // display.
        m_process.setProcessEnvironment(
            testChildEnvironment({{QStringLiteral("HOME"), m_home.path()},
                                  {QStringLiteral("XDG_RUNTIME_DIR"), m_home.path()},
                                  {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                  {QStringLiteral("VELMO_DESIGN_LOGIN"), name}}));
        // Only standard output is read, so error output is thrown away and cannot mix with the
        // lines awaitLine parses.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, testChildArguments(QStringLiteral("ReportDesigner.DISABLED_OneLoginsDesignRun")));
    }
    // Kills the child if it is still running, so a failed assertion never leaves a designer
    // waiting for input. Waiting afterwards collects it.
    ~LoginsDesignRun()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }

    // The next line it says that starts so; empty when it says none within a minute.
    QString awaitLine(const QString &start)
    {
        QElapsedTimer waited;
        waited.start();
        // Polls for up to 60000 ms. Every complete line already buffered is read, and lines that
        // do not start with start are dropped.
        while (waited.elapsed() < 60000) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(start))
                    return line;
            }
            // Stops early only when nothing arrived within 100 ms, the child has stopped and no
            // line is left in the buffer.
            if (!m_process.waitForReadyRead(100) && m_process.state() != QProcess::Running && !m_process.canReadLine())
                break;
        }
        return QString();
    }
    void tell(const char *command)
    {
        m_process.write(QByteArray(command) + '\n');
        // Waiting makes sure the command has reached the child's input before the reply is
        // awaited.
        m_process.waitForBytesWritten();
    }

    // Opens its template in the designer; the scratch file it works on.
    QString open()
    {
        const QString opened = awaitLine(QStringLiteral("opened "));
        // Drops the 7 characters of "opened ", leaving the scratch path. If no line came, the
        // result stays empty.
        return opened.mid(7);
    }
    bool save()
    {
        tell("save");
        // True only once the child reports "saved" within the wait.
        return !awaitLine(QStringLiteral("saved")).isEmpty();
    }
    // Closes the designer; the text of the page header of what the run handed back.
    QString close()
    {
        tell("close");
        const QString designed = awaitLine(QStringLiteral("designed "));
        // Lets the child exit on its own before the destructor would kill it.
        m_process.waitForFinished(30000);
        // Drops the 9 characters of "designed ". The result is the header text, or "nothing" when
        // the run handed back no template.
        return designed.mid(9);
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }

private:
    // Declared before m_process, so it is constructed before the constructor body asks it for its
    // path.
    QTemporaryDir m_home;
    QProcess m_process;
};

// Two logins run the program from one folder (the owner and a clerk on one computer, or a
// program folder on a shared drive) and design a template each at the same time: each run
// stores what its own designer saved, whatever the other does meanwhile, and leaves no scratch
// file behind; a run killed half-way leaves only its own, which nobody's run reads.
TEST(ReportDesigner, TwoLoginsDesigningAtOnceFromOneProgramFolderEachGetTheirOwnDesign)
{
    // A program folder of its own, with a second name of this program in it.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/two-logins-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    // The copy of the program inside the temporary folder; its run sees that folder as its program
    // folder, so its Reports folder is separate from other cases'.
    const QString program = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A hard link is tried first. If that fails, for example across file systems, the file is
    // copied.
    ASSERT_TRUE(::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                       QFile::encodeName(program).constData()) == 0 ||
                QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QString reports = reportsFolder(folder.path());
    // Hidden files are listed too, so a scratch file cannot escape the count by being hidden.
    const auto scratchFiles = [&] { return QDir(reports).entryList(QDir::Files | QDir::Hidden); };

    enum class End { FirstClosesFirst, SecondClosesFirst, FirstIsKilled };
    const struct {
        const char *name;
        End end;
    } cases[] = {{"both save, then the first closes first", End::FirstClosesFirst},
                 {"both save, then the second closes first", End::SecondClosesFirst},
                 {"both save, then the first is killed", End::FirstIsKilled}};
    for (const auto &[caseName, end] : cases) {
        SCOPED_TRACE(caseName);
        // Both children are started before either designer opens, so their runs overlap.
        LoginsDesignRun first(program, QStringLiteral("ALPHA")), second(program, QStringLiteral("BRAVO"));
        const QString firstScratch = first.open();
        ASSERT_FALSE(firstScratch.isEmpty()) << "the first login's designer never opened";
        // The first login saves before the second one opens, so the second run starts while a
        // saved scratch file is already in the folder.
        ASSERT_TRUE(first.save());
        const QString secondScratch = second.open();
        ASSERT_FALSE(secondScratch.isEmpty()) << "the second login's designer never opened";
        ASSERT_TRUE(second.save());
        for (const QString &scratch : {firstScratch, secondScratch}) {
            EXPECT_EQ(QFileInfo(scratch).absolutePath().toStdString(),
                      QFileInfo(reports).absoluteFilePath().toStdString());
            EXPECT_TRUE(isScratchName(scratch)) << scratch.toStdString();
        }
        // The two runs must not share a scratch file, or one login's save would reach the other's
        // design.
        EXPECT_NE(firstScratch.toStdString(), secondScratch.toStdString());
        switch (end) {
        case End::FirstClosesFirst:
            EXPECT_EQ(first.close().toStdString(), "ALPHA-saved");
            EXPECT_EQ(second.close().toStdString(), "BRAVO-saved");
            EXPECT_EQ(scratchFiles().join(u' ').toStdString(), "");
            break;
        case End::SecondClosesFirst:
            EXPECT_EQ(second.close().toStdString(), "BRAVO-saved");
            EXPECT_EQ(first.close().toStdString(), "ALPHA-saved");
            EXPECT_EQ(scratchFiles().join(u' ').toStdString(), "");
            break;
        case End::FirstIsKilled:
            // Killing the first child keeps its run from removing its scratch file.
            first.kill();
            EXPECT_EQ(second.close().toStdString(), "BRAVO-saved");
            // Only the killed run's scratch file is left in the folder.
            EXPECT_EQ(scratchFiles().join(u' ').toStdString(), QFileInfo(firstScratch).fileName().toStdString());
            // A later run makes a scratch file of its own beside it and reads only that.
            {
                // A third login opens and closes without saving. It gets a fresh scratch file and
                // hands back nothing rather than the killed run's saved design.
                LoginsDesignRun third(program, QStringLiteral("CHARLIE"));
                const QString thirdScratch = third.open();
                EXPECT_NE(thirdScratch.toStdString(), firstScratch.toStdString());
                EXPECT_EQ(third.close().toStdString(), "nothing");
            }
            EXPECT_EQ(scratchFiles().join(u' ').toStdString(), QFileInfo(firstScratch).fileName().toStdString());
            break;
        }
    }
}

} // namespace

// Bands on every page that leave no room for the rows are said under the toolbar while their
// heights are set, and the preview refuses them with the same words; margins that leave nothing
// to print on are refused by the page setup, which keeps the page as it was.
TEST(ReportDesigner, BandsLeavingNoRoomAreSaidWhileSetAndMarginsLeavingNothingAreRefused)
{
    // The tests below use helpers from the anonymous namespace, which stay visible in the rest of
    // this file.
    Designer d;
    TfrmReportDesigner &w = d.window;
    EXPECT_TRUE(w.lblRoom->isHidden());
    // Selects the band by clicking an empty spot in it, then sets its height through the panel.
    const auto setHeight = [&](int band, double height) {
        click(w.canvas, w.canvas->pointOf(band, {150, 4}));
        w.edBandHeight->setValue(height);
    };
    // With a 139 mm column header, 15 + 139 + 10 = 164 mm of page-header, column-header and
    // page-footer bands still leave room for an 8 mm detail row in the 277 mm of printable height.
    setHeight(2, 139); // the column header
    EXPECT_TRUE(w.lblRoom->isHidden());
    // With a 139 mm footer as well, 15 + 139 + 139 = 293 mm already exceeds the 277 mm left by the
    // A4 height of 297 minus margins of 10 and 10.
    setHeight(4, 139); // the page footer
    ASSERT_FALSE(w.lblRoom->isHidden());
    EXPECT_TRUE(w.lblRoom->text().contains(
        q("每页都要打印的页眉（15 毫米）、列标题（139 毫米）、页脚（139 毫米）共高 293 毫米，\n"
          "页面的可打印高度（纸高减去上下边距）只有 277 毫米，放不下高 8 毫米的明细区")))
        << w.lblRoom->text().toStdString();
    {
        ScriptedResponder responder;
        responder.answerYes();
        w.btnPreview->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
        // The preview's error repeats the label's words in full.
        EXPECT_TRUE(responder.shown()[0].text.contains(w.lblRoom->text()))
            << describe(responder.shown()[0]).toStdString();
    }
    // Back to 15 + 8 + 139 = 162 mm, which fits again, so the label hides.
    setHeight(2, 8);
    EXPECT_TRUE(w.lblRoom->isHidden());

    {
        ScriptedResponder responder;
        responder.answerBy([](QDialog &dialog) {
            auto &setup = dynamic_cast<TfrmDesignPageSetup &>(dialog);
            // A top of 150 and a bottom of 147 add up to 297 mm, the whole A4 height.
            setup.edTop->setValue(150);
            setup.edBottom->setValue(147);
            auto *buttons = setup.findChild<QDialogButtonBox *>();
            buttons->button(QDialogButtonBox::Ok)->click();
            // Pressing OK with those margins does not accept the dialog; it stays open behind the
            // error box that the responder answers.
            EXPECT_NE(setup.result(), QDialog::Accepted);
            // Cancel then closes the setup, so the margins it refused never reach the model.
            buttons->button(QDialogButtonBox::Cancel)->click();
        });
        responder.answerYes();
        w.btnPageSetup->click();
        // Two dialogs were shown: the page setup and its error box.
        ASSERT_EQ(responder.shown().size(), 2u);
        const auto error = std::find_if(responder.shown().cbegin(), responder.shown().cend(),
                                        [](const ShownDialog &shown) { return shown.kind == MsgKind::Error; });
        ASSERT_NE(error, responder.shown().cend());
        EXPECT_TRUE(error->text.contains(q("上下边距共 297 毫米，没有留下打印的位置")))
            << describe(*error).toStdString();
    }
    EXPECT_EQ(w.model().page.margins, QMarginsF(10, 10, 10, 10));
}

// A template stored with margins that leave nothing to print on (before the page setup refused
// them) is refused by a run but opens in the designer, which says why under its toolbar; its
// preview refuses it with the same words and it saves as it is. Once the page setup mends the
// page the words go, and what the designer saves runs again.
TEST(ReportDesigner, MarginsLeavingNothingAreSaidWhenOpenedAndGoOnceThePageSetupMendsThem)
{
    const struct {
        const char *name;
        // The page is stored as paper size, landscape flag and margins in millimetres.
        TemplatePage stored;
        const char *problem;
        // Null means the page setup leaves the paper as it is.
        const char *paper; // the preset the page setup picks; null: the paper stays
        QMarginsF mended;
    } cases[] = {
        {"A4, top 150 and bottom 147",
         {{210, 297}, false, {10, 150, 10, 147}},
         "上下边距共 297 毫米",
         nullptr,
         {10, 20, 10, 20}},
        {"1 x 1 mm with the usual margins",
         {{1, 1}, false, {10, 10, 10, 10}},
         "左右边距共 20 毫米",
         "A4",
         {10, 10, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportTemplate report = billTemplate();
        report.page = c.stored;
        const QByteArray stored = TemplateXml::write(report);
        // The words a run refuses with are the same words the designer shows, so both are compared
        // against this one string.
        const QString problem = pageProblem(c.stored);
        ASSERT_TRUE(problem.contains(q(c.problem))) << problem.toStdString();
        // Both preview and print refuse the template before anything is shown; the responder
        // catches any dialog that might appear.
        for (const RunMode mode : {RunMode::Preview, RunMode::Print}) {
            ScriptedResponder responder;
            try {
                runReport(stored, mode, billData(), QString(), nullptr);
                ADD_FAILURE() << "a run took the template";
            } catch (const TemplateError &e) {
                EXPECT_EQ(e.message(), problem);
            }
        }

        ScriptedResponder responder;
        // The designer still opens on the stored page without changing it.
        responder.answerBy([&](QDialog &dialog) {
            auto &w = dynamic_cast<TfrmReportDesigner &>(dialog);
            EXPECT_EQ(w.model().page, c.stored);
            ASSERT_FALSE(w.lblRoom->isHidden());
            EXPECT_EQ(w.lblRoom->text(), problem);
            // The canvas draws a page with no printable area, at every zoom.
            w.btnZoomIn->click();
            EXPECT_FALSE(w.canvas->grab().isNull());
            w.btnZoomOut->click();
            EXPECT_FALSE(w.canvas->grab().isNull());
            {
                ScriptedResponder inner;
                inner.answerYes();
                w.btnPreview->click();
                ASSERT_EQ(inner.shown().size(), 1u);
                EXPECT_EQ(inner.shown()[0].kind, MsgKind::Error);
                EXPECT_TRUE(inner.shown()[0].text.contains(problem)) << describe(inner.shown()[0]).toStdString();
            }
            // As bands that leave no room, the page is saved as it is: it was storable before.
            w.btnSave->click();
            ASSERT_TRUE(w.saved());
            // The Design read mode takes the page as stored, so the saved bytes read back into the
            // same model.
            EXPECT_EQ(TemplateXml::read(w.savedBytes(), TemplateXml::ReadFor::Design), w.model());
            {
                ScriptedResponder inner;
                inner.answerBy([&](QDialog &shown) {
                    auto &setup = dynamic_cast<TfrmDesignPageSetup &>(shown);
                    // For the 1 x 1 mm paper, only a real paper size can hold any margins, so A4
                    // is picked before the margins are set.
                    if (c.paper)
                        setup.cbPaper->setCurrentIndex(setup.cbPaper->findText(q(c.paper), Qt::MatchStartsWith));
                    setup.edLeft->setValue(c.mended.left());
                    setup.edTop->setValue(c.mended.top());
                    setup.edRight->setValue(c.mended.right());
                    setup.edBottom->setValue(c.mended.bottom());
                    setup.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                });
                w.btnPageSetup->click();
                ASSERT_EQ(inner.shown().size(), 1u);
                // With margins that fit, OK accepts the dialog.
                EXPECT_EQ(inner.shown()[0].result, QDialog::Accepted);
            }
            EXPECT_EQ(w.model().page.margins, c.mended);
            // Once the page fits, the explanation under the toolbar goes away.
            EXPECT_TRUE(w.lblRoom->isHidden()) << w.lblRoom->text().toStdString();
            w.btnSave->click();
            w.btnClose->click();
        });
        const RunOutcome outcome = runReport(stored, RunMode::Design, billData(), QString(), nullptr);
        ASSERT_EQ(responder.shown().size(), 1u);
        // What the designer handed back after mending the page is a template that runs.
        EXPECT_TRUE(templateProblem(outcome.designed).isEmpty()) << templateProblem(outcome.designed).toStdString();
    }
}
