/*
 * A modal dialog that adds and edits goods items through GoodsStore. An edit reads the current row
 * of a goods grid rather than querying the database by code. CheckInput fills empty number boxes,
 * runs duplicate checks that settings switch on, and asks before an item is stopped. gather then
 * formats prices with the PriceSet pattern and limits with the CountSet pattern. The number boxes
 * only take digits and full stops, filtered in eventFilter. Four boxes open TfrmGroup pick lists,
 * and a recode button moves an item to a new code when the new code is free.
 */
#include "windows/masterdata/Unit_EditSp.h"

#include "engine/core/Common.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/GoodsStore.h"
#include "engine/masterdata/MasterRecord.h"
#include "windows/masterdata/MasterRecordChecks.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FormBuilding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");

// A price or limit box as its stored text: read as a four-decimal number and formatted with
// the setting's pattern. Throws when the text is not a number.
QString formattedNumber(const QLineEdit *edit, const QString &pattern)
{
    // For example, text "abc" gives no value and throws, which aborts the save that called gather.
    const std::optional<Decimal> value = Decimal::parse(edit->text());
    if (!value)
        throw SqlError(QStringLiteral("“%1”不是有效的数值。").arg(edit->text()));
    return value->format(pattern);
}

Decimal numberOf(const QLineEdit *edit, const QString &pattern)
{
    // formattedNumber gives a formatted number, which always parses.
    return *Decimal::parse(formattedNumber(edit, pattern)); // NOLINT(bugprone-unchecked-optional-access)
}

// A line edit whose button (named after it) opens a picker.
QLineEdit *buttonedEdit(QWidget *parent, const char *name, bool readOnly)
{
    QLineEdit *edit = FormBuilding::lineEdit(parent, name);
    edit->setReadOnly(readOnly);
    // The constructor later connects actions().first() of these boxes, so the picker button must
    // stay each box's first action.
    RecordEditor::pickerButton(edit, QLatin1String(name) + QStringLiteral("Button"));
    return edit;
}

} // namespace

TfrmEditSp::TfrmEditSp(QWidget *parent) : RecordEditor(parent)
{
    // The base draws automatic codes by this name.
    setObjectName(QStringLiteral("frmEditSp"));
    lblCode->setText(QStringLiteral("商品编码"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    edtName = FormBuilding::lineEdit(body(), "edtName");
    edtSn = FormBuilding::lineEdit(body(), "edtSn");
    cbbCls = buttonedEdit(body(), "cbbCls", true);
    // The class id saved by gather comes from m_class, not from this read-only text.
    m_class = ClassChoice(cbbCls, QStringLiteral("ZlSpClass"));
    cbbState = new QComboBox(body());
    cbbState->setObjectName(QStringLiteral("cbbState"));
    // Editable, so any text can be typed; gather treats everything but kInUse as inactive, and
    // CheckInput asks only when the text is kStopped.
    cbbState->setEditable(true);
    cbbState->addItems({kStopped, kInUse});
    cbbState->setCurrentText(kInUse);
    edtKG = buttonedEdit(body(), "edtKG", false);
    edtPinPai = buttonedEdit(body(), "edtPinPai", false);
    edtColor = buttonedEdit(body(), "edtColor", false);
    edtDW = buttonedEdit(body(), "edtDW", false);
    edtInPrice = FormBuilding::lineEdit(body(), "edtInPrice");
    edtOutPrice = FormBuilding::lineEdit(body(), "edtOutPrice");
    edtOutPrice2 = FormBuilding::lineEdit(body(), "edtOutPrice2");
    edtOutPrice3 = FormBuilding::lineEdit(body(), "edtOutPrice3");
    edtHi = FormBuilding::lineEdit(body(), "edtHi");
    edtLow = FormBuilding::lineEdit(body(), "edtLow");
    edtRemark = FormBuilding::lineEdit(body(), "edtRemark");
    edtIMCode = FormBuilding::lineEdit(body(), "edtIMCode");
    // Filled from the name by edtNameChange.
    edtIMCode->setReadOnly(true);

    lblName = FormBuilding::fieldLabel(body(), QStringLiteral("商品名称"), edtName, true);
    lblSn = FormBuilding::fieldLabel(body(), QStringLiteral("条形码"), edtSn);
    lblCls = FormBuilding::fieldLabel(body(), QStringLiteral("所属类别"), cbbCls, true);
    lblState = FormBuilding::fieldLabel(body(), QStringLiteral("使用状态 "), cbbState, true);
    lblKG = FormBuilding::fieldLabel(body(), QStringLiteral("商品规格"), edtKG);
    lblPinPai = FormBuilding::fieldLabel(body(), QStringLiteral("品牌名称"), edtPinPai);
    lblColor = FormBuilding::fieldLabel(body(), QStringLiteral("商品颜色"), edtColor);
    lblDW = FormBuilding::fieldLabel(body(), QStringLiteral("计量单位"), edtDW);
    lblInPrice = FormBuilding::fieldLabel(body(), QStringLiteral("成本单价"), edtInPrice);
    lblOutPrice = FormBuilding::fieldLabel(body(), QStringLiteral("送货单价"), edtOutPrice);
    lblOutPrice2 = FormBuilding::fieldLabel(body(), QStringLiteral("预设出库价2"), edtOutPrice2);
    lblOutPrice3 = FormBuilding::fieldLabel(body(), QStringLiteral("预设出库价3"), edtOutPrice3);
    lblHi = FormBuilding::fieldLabel(body(), QStringLiteral("库存上限"), edtHi);
    lblLow = FormBuilding::fieldLabel(body(), QStringLiteral("库存下限"), edtLow);
    lblRemark = FormBuilding::fieldLabel(body(), QStringLiteral("备注"), edtRemark);
    lblIMCode = FormBuilding::fieldLabel(body(), QStringLiteral("拼音简码"), edtIMCode);
    for (QLabel *label : {lblInPrice, lblOutPrice, lblOutPrice2, lblOutPrice3})
        label->setStyleSheet(QStringLiteral("color: blue"));
    const QList<QPair<QLabel *, QWidget *>> rows = {
        {lblName, edtName},
        {lblSn, edtSn},
        {lblCls, cbbCls},
        {lblState, cbbState},
        {lblKG, edtKG},
        {lblPinPai, edtPinPai},
        {lblColor, edtColor},
        {lblDW, edtDW},
        {lblInPrice, edtInPrice},
        {lblOutPrice, edtOutPrice},
        {lblOutPrice2, edtOutPrice2},
        {lblOutPrice3, edtOutPrice3},
        {lblHi, edtHi},
        {lblLow, edtLow},
        {lblRemark, edtRemark},
        {lblIMCode, edtIMCode},
    };
    // Sixteen pairs, two per grid row, fill rows 0 to 7, so last = (16 + 1) / 2 = 8 is the first
    // free row.
    FormBuilding::layOutPairs(*grid, rows, 2);

    btnAutoCode = new QCheckBox(QStringLiteral("自动编码"), body());
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));
    useAutoCodes(btnAutoCode, "AutoSpCode", &Settings::AutoSpCode,
                 [] { return MasterRecord::goods().nextAutoCode(*dm()); });
    // Refuses, returning false and changing nothing, when the target code already exists;
    // otherwise the store moves the item to the new code.
    const auto recode = [](const QString &from, const QString &to) {
        GoodsStore store(*dm());
        if (store.codeExists(to))
            return false;
        store.recode(from, to);
        return true;
    };
    // The dialog closes as cancelled once the code is changed.
    recodeButton(QStringLiteral("修改编码"),
                 Recode::ofCode(QStringLiteral("编码修改成功，刷新商品资料窗口将会看到已修改的编码。"), recode,
                                QDialog::Rejected));
    const int last = int(rows.size() + 1) / 2;
    grid->addWidget(btnAutoCode, last, 1);
    // btnEditCode sits beside the auto-code box on the row after the fields.
    grid->addWidget(btnEditCode, last, 3);

    // Enter (as Tab) walks the inputs in this order, then the buttons.
    FormBuilding::chainTabOrder(edtCode, {edtName, edtSn, cbbCls, cbbState, edtKG, edtPinPai, edtColor, edtDW,
                                          edtInPrice, edtOutPrice, edtOutPrice2, edtOutPrice3, edtHi, edtLow, edtRemark,
                                          btnSave, btnAdd, btnClose});

    // Each label takes its caption from the open goods list's grid titles.
    followListCaptions([]() -> const DataGrid * { return frmZlSp ? frmZlSp->DBGrid : nullptr; },
                       {
                           {"SPCODE", lblCode},
                           {"SPNAME", lblName},
                           {"SPSN", lblSn},
                           {"SPHI", lblHi},
                           {"SPLOW", lblLow},
                           {"SPSTATE", lblState},
                           {"SPKG", lblKG},
                           {"SPPINPAI", lblPinPai},
                           {"SPCOLOR", lblColor},
                           {"IMCODE", lblIMCode},
                           {"SPDW", lblDW},
                           {"SPINPRICE", lblInPrice},
                           {"SPOUTPRICE", lblOutPrice},
                           {"SPFIELD1", lblOutPrice2},
                           {"SPFIELD2", lblOutPrice3},
                           {"SPNOTE", lblRemark},
                       });

    connect(edtName, &QLineEdit::textChanged, this, &TfrmEditSp::edtNameChange);
    // The first action is the picker button that buttonedEdit added.
    connect(cbbCls->actions().first(), &QAction::triggered, this, &TfrmEditSp::cbbClsButtonClick);
    // Each lookup box is paired with the list number handed to TfrmGroup::ShowME.
    const std::pair<QLineEdit *, int> lookups[] = {{edtColor, 1}, {edtPinPai, 2}, {edtKG, 3}, {edtDW, 6}};
    for (const auto &[edit, listNo] : lookups)
        connect(edit->actions().first(), &QAction::triggered, this,
                [this, edit = edit, listNo = listNo] { lookupButtonClick(edit, listNo); });
}

DataGrid *TfrmEditSp::listGrid() const
{
    // FGrid is a QPointer, so a destroyed grid reads as null and the open goods list is used
    // instead.
    if (FGrid)
        return FGrid;
    return frmZlSp ? frmZlSp->DBGrid : nullptr;
}

void TfrmEditSp::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    // Unlike the employee dialog, this applies when adding and when editing, whenever the code box
    // is disabled.
    if (!edtCode->isEnabled())
        edtName->setFocus();
}

void TfrmEditSp::startNew()
{
    startAutoCode();
}

bool TfrmEditSp::readStored(const QString &)
{
    DataGrid *grid = listGrid();
    // The code argument is ignored; with no open, non-empty grid there is nothing to edit and the
    // dialog does not open.
    if (!grid || !grid->isOpen() || grid->model()->dataSet().isEmpty())
        return false;
    // A row that cannot be shown is told; the dialog opens all the same.
    readOrTell([&] {
        const DataSet &rows = grid->model()->dataSet();
        // With no current row, currentRow gives -1 and the first row is read.
        const int row = qMax(0, grid->currentRow());
        auto text = [&](const char *field) { return rows.value(row, QLatin1String(field)).toString().trimmed(); };
        auto number = [&](const char *field, const QString &pattern) {
            return DbDecimal::fromDb(rows.value(row, QLatin1String(field))).format(pattern);
        };
        edtCode->setText(text("SPCODE"));
        edtSn->setText(text("SPSN"));
        edtName->setText(text("SPNAME"));
        edtKG->setText(text("SPKG"));
        edtPinPai->setText(text("SPPINPAI"));
        edtColor->setText(text("SPCOLOR"));
        edtDW->setText(text("SPDW"));
        edtRemark->setText(text("SPNOTE"));
        edtIMCode->setText(text("IMCODE")); // after the name, which recomputed it
        edtOutPrice2->setText(text("SPFIELD1"));
        edtOutPrice3->setText(text("SPFIELD2"));
        m_class.showStored(rows.value(row, QStringLiteral("CLASSID")).toInt());
        // Prices use the PriceSet pattern and stock limits the CountSet pattern, the same patterns
        // gather parses them back with.
        edtOutPrice->setText(number("SPOUTPRICE", globals().PriceSet));
        edtInPrice->setText(number("SPINPRICE", globals().PriceSet));
        edtHi->setText(number("SPHI", globals().CountSet));
        edtLow->setText(number("SPLOW", globals().CountSet));
        // The stored flag maps to kInUse when true and to kStopped otherwise.
        cbbState->setCurrentText(rows.value(row, QStringLiteral("SPSTATE")).toBool() ? kInUse : kStopped);
    });
    return true;
}

bool TfrmEditSp::CheckInput()
{
    GoodsStore store(*dm());
    const MasterRecord &record = MasterRecord::goods();
    // A missing required field ends the check before the number boxes are touched.
    if (!CheckRequiredFields(record, {{QStringLiteral("SPCODE"), edtCode},
                                      {QStringLiteral("SPNAME"), edtName},
                                      {QStringLiteral("CLASSID"), cbbCls},
                                      {QStringLiteral("SPSTATE"), cbbState}}))
        return false;
    // Empty number boxes get a formatted default value so that gather's parsing does not throw on
    // them. They stay filled even if a later check fails.
    for (QLineEdit *edit : {edtInPrice, edtOutPrice, edtOutPrice2, edtOutPrice3})
        if (edit->text().isEmpty())
            edit->setText(Decimal().format(globals().PriceSet));
    for (QLineEdit *edit : {edtHi, edtLow})
        if (edit->text().isEmpty())
            edit->setText(Decimal().format(globals().CountSet));
    // Duplicate code, name and spec checks run only when adding.
    if (FOpt == otAdd) {
        if (store.codeExists(edtCode->text())) {
            ShowWarning(record.codeTaken, kWarningTitle);
            edtCode->selectAll();
            return false;
        }
        // Name and spec uniqueness are enforced only when the setting equals 1. The spec check
        // also skips an empty spec.
        if (globals().SameSpName == 1 && store.nameExists(edtName->text())) {
            ShowWarning(QStringLiteral("已存在相同商品名称， 不能录入。"), kWarningTitle);
            edtName->selectAll();
            return false;
        }
        if (globals().SameSpKg == 1 && !edtKG->text().trimmed().isEmpty() && store.specExists(edtKG->text())) {
            ShowWarning(QStringLiteral("已存在相同商品规格， 不能录入。"), kWarningTitle);
            edtKG->selectAll();
            return false;
        }
    }
    // Asked on every save while the state reads kStopped, edits included; answering no cancels the
    // save.
    if (cbbState->currentText().trimmed() == kStopped &&
        !ShowQuestion(QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"),
                      QStringLiteral("系统询问")))
        return false;
    return true;
}

GoodsItem TfrmEditSp::gather(const QString &code) const
{
    GoodsItem item;
    item.code = code.trimmed();
    item.barcode = edtSn->text().trimmed();
    item.name = edtName->text().trimmed();
    item.spec = edtKG->text().trimmed();
    item.brand = edtPinPai->text().trimmed();
    item.color = edtColor->text().trimmed();
    item.unit = edtDW->text().trimmed();
    item.note = edtRemark->text().trimmed();
    item.imCode = edtIMCode->text().trimmed();
    item.classId = m_class.id();
    // Each price and limit is parsed back from its own formatted text, so the stored value has the
    // precision the pattern shows. Text that will not parse throws out of gather.
    item.inPrice = numberOf(edtInPrice, globals().PriceSet);
    item.outPrice = numberOf(edtOutPrice, globals().PriceSet);
    // Prices 2 and 3 are kept as the formatted text rather than as numbers.
    item.price2 = formattedNumber(edtOutPrice2, globals().PriceSet);
    item.price3 = formattedNumber(edtOutPrice3, globals().PriceSet);
    item.high = numberOf(edtHi, globals().CountSet);
    item.low = numberOf(edtLow, globals().CountSet);
    item.active = cbbState->currentText().trimmed() == kInUse;
    return item;
}

bool TfrmEditSp::insertRecord()
{
    const QString code = codeToStore();
    // An empty or blank code throws instead of returning false, so nothing is inserted.
    if (code.trimmed().isEmpty())
        throw SqlError(QStringLiteral("商品编码不能为空。"));
    GoodsStore(*dm()).insert(gather(code));
    return true;
}

void TfrmEditSp::updateRecord()
{
    // The item's own code is the key. A code change goes through the recode button, not through
    // this update.
    GoodsStore(*dm()).update(gather(edtCode->text().trimmed()));
}

void TfrmEditSp::edtNameChange()
{
    edtIMCode->setText(GoodsStore::imCodeOf(edtName->text()));
}

void TfrmEditSp::lookupButtonClick(QLineEdit *edit, int listNo)
{
    // When the picker leaves FClassName empty, as when nothing is chosen, the box keeps its text.
    TfrmGroup picker(this);
    picker.ShowME(listNo);
    if (!picker.FClassName.isEmpty())
        edit->setText(picker.FClassName);
}

// The base watches every key of the application (Enter as Tab), so the number boxes' keys pass here too.
bool TfrmEditSp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only key presses aimed at one of the six number boxes are filtered; all other events go
        // straight to the base.
        for (QLineEdit *edit : {edtInPrice, edtOutPrice, edtOutPrice2, edtOutPrice3, edtHi, edtLow}) {
            if (watched != edit)
                continue;
            // Returning true swallows the key. With input "a" or "-" nothing is typed, while "5",
            // ".", Backspace, Enter and Tab pass. Keys with no text, such as arrows or Delete,
            // also pass. Several full stops can be typed, and formattedNumber rejects the result
            // at save time.
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Digits, the full stop, Backspace and Enter; other characters are dropped as typed.
            if (!text.isEmpty() && text != QLatin1String("\b") && text != QLatin1String("\r") &&
                text != QLatin1String("\t") &&
                !(text.size() == 1 &&
                  ((text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) || text[0] == QLatin1Char('.'))))
                return true;
        }
    }
    // Passing on lets the base's Enter-as-Tab handling see every key, filtered or not.
    return RecordEditor::eventFilter(watched, event);
}
