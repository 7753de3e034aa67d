#include "windows/masterdata/Unit_EditSp.h"

#include "engine/core/Common.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/GoodsStore.h"
#include "windows/masterdata/MasterRecordChecks.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");

// A price or limit box as its stored text: read as a four-decimal number and formatted with
// the setting's pattern. Throws when the text is not a number.
QString formattedNumber(const QLineEdit *edit, const QString &pattern)
{
    const std::optional<Decimal> value = Decimal::parse(edit->text());
    if (!value)
        throw SqlError(QStringLiteral("“%1”不是有效的数值。").arg(edit->text()));
    return value->format(pattern);
}

Decimal numberOf(const QLineEdit *edit, const QString &pattern)
{
    return *Decimal::parse(formattedNumber(edit, pattern));
}

QLineEdit *buttonedEdit(QWidget *parent, const QString &name, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    auto *button =
        edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    button->setObjectName(name + QStringLiteral("Button"));
    return edit;
}

} // namespace

TfrmEditSp::TfrmEditSp(QWidget *parent) : TfrmBaseBaseInfoInput(parent)
{
    // The base draws automatic codes by this name.
    setObjectName(QStringLiteral("frmEditSp"));
    lblCode->setText(QStringLiteral("商品编码"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    int cell = 0;
    auto place = [&](QLabel *&label, const QString &caption, QWidget *input) {
        label = new QLabel(caption, body());
        label->setBuddy(input);
        const int row = cell / 2, column = (cell % 2) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(input, row, column + 1);
        ++cell;
    };
    auto plainEdit = [&](const char *name) {
        auto *edit = new QLineEdit(body());
        edit->setObjectName(QLatin1String(name));
        return edit;
    };

    edtName = plainEdit("edtName");
    edtSn = plainEdit("edtSn");
    cbbCls = buttonedEdit(body(), QStringLiteral("cbbCls"), true);
    cbbState = new QComboBox(body());
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->setEditable(true);
    cbbState->addItems({QString::fromUtf8(kStateStopped), QString::fromUtf8(kStateActive)});
    cbbState->setCurrentText(QString::fromUtf8(kStateActive));
    edtKG = buttonedEdit(body(), QStringLiteral("edtKG"), false);
    edtPinPai = buttonedEdit(body(), QStringLiteral("edtPinPai"), false);
    edtColor = buttonedEdit(body(), QStringLiteral("edtColor"), false);
    edtDW = buttonedEdit(body(), QStringLiteral("edtDW"), false);
    edtInPrice = plainEdit("edtInPrice");
    edtOutPrice = plainEdit("edtOutPrice");
    edtOutPrice2 = plainEdit("edtOutPrice2");
    edtOutPrice3 = plainEdit("edtOutPrice3");
    edtHi = plainEdit("edtHi");
    edtLow = plainEdit("edtLow");
    edtRemark = plainEdit("edtRemark");
    edtIMCode = plainEdit("edtIMCode");
    edtIMCode->setReadOnly(true);

    place(lblName, QStringLiteral("商品名称"), edtName);
    place(lblSn, QStringLiteral("条形码"), edtSn);
    place(lblCls, QStringLiteral("所属类别"), cbbCls);
    place(lblState, QStringLiteral("使用状态 "), cbbState);
    place(lblKG, QStringLiteral("商品规格"), edtKG);
    place(lblPinPai, QStringLiteral("品牌名称"), edtPinPai);
    place(lblColor, QStringLiteral("商品颜色"), edtColor);
    place(lblDW, QStringLiteral("计量单位"), edtDW);
    place(lblInPrice, QStringLiteral("成本单价"), edtInPrice);
    place(lblOutPrice, QStringLiteral("送货单价"), edtOutPrice);
    place(lblOutPrice2, QStringLiteral("预设出库价2"), edtOutPrice2);
    place(lblOutPrice3, QStringLiteral("预设出库价3"), edtOutPrice3);
    place(lblHi, QStringLiteral("库存上限"), edtHi);
    place(lblLow, QStringLiteral("库存下限"), edtLow);
    place(lblRemark, QStringLiteral("备注"), edtRemark);
    place(lblIMCode, QStringLiteral("拼音简码"), edtIMCode);

    btnAutoCode = new QCheckBox(QStringLiteral("自动编码"), body());
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));
    btnEditCode = new QPushButton(QStringLiteral("修改编码"), body());
    btnEditCode->setObjectName(QStringLiteral("btnEditCode"));
    btnEditCode->setAutoDefault(false);
    btnEditCode->setVisible(false);
    grid->addWidget(btnAutoCode, (cell + 1) / 2, 1);
    grid->addWidget(btnEditCode, (cell + 1) / 2, 3);

    for (QLabel *label : {lblCode, lblName, lblCls, lblState})
        label->setStyleSheet(QStringLiteral("color: red"));
    for (QLabel *label : {lblInPrice, lblOutPrice, lblOutPrice2, lblOutPrice3})
        label->setStyleSheet(QStringLiteral("color: blue"));

    // Enter (as Tab) walks the inputs in this order, then the buttons.
    QWidget *order[] = {edtCode,  edtName,   edtSn,      cbbCls,      cbbState,     edtKG,        edtPinPai,
                        edtColor, edtDW,     edtInPrice, edtOutPrice, edtOutPrice2, edtOutPrice3, edtHi,
                        edtLow,   edtRemark, btnSave,    btnAdd,      btnClose};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(edtName, &QLineEdit::textChanged, this, &TfrmEditSp::edtNameChange);
    connect(cbbCls->actions().first(), &QAction::triggered, this, &TfrmEditSp::cbbClsButtonClick);
    const std::pair<QLineEdit *, int> lookups[] = {{edtColor, 1}, {edtPinPai, 2}, {edtKG, 3}, {edtDW, 6}};
    for (const auto &[edit, listNo] : lookups)
        connect(edit->actions().first(), &QAction::triggered, this,
                [this, edit = edit, listNo = listNo] { lookupButtonClick(edit, listNo); });
    connect(btnAutoCode, &QCheckBox::toggled, this, &TfrmEditSp::btnAutoCodeClick);
    connect(btnEditCode, &QPushButton::clicked, this, &TfrmEditSp::btnEditCodeClick);
}

DataGrid *TfrmEditSp::listGrid() const
{
    if (FGrid)
        return FGrid;
    return frmZlSp ? frmZlSp->DBGrid : nullptr;
}

void TfrmEditSp::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    ApplyListCaptions();
    if (!edtCode->isEnabled())
        edtName->setFocus();
}

void TfrmEditSp::ApplyListCaptions()
{
    if (!frmZlSp || !frmZlSp->DBGrid || !frmZlSp->DBGrid->isOpen())
        return;
    const DataSetModel *model = frmZlSp->DBGrid->model();
    const std::pair<QLabel *, const char *> captions[] = {
        {lblCode, "SPCODE"},
        {lblName, "SPNAME"},
        {lblSn, "SPSN"},
        {lblHi, "SPHI"},
        {lblLow, "SPLOW"},
        {lblState, "SPSTATE"},
        {lblKG, "SPKG"},
        {lblPinPai, "SPPINPAI"},
        {lblColor, "SPCOLOR"},
        {lblIMCode, "IMCODE"},
        {lblDW, "SPDW"},
        {lblInPrice, "SPINPRICE"},
        {lblOutPrice, "SPOUTPRICE"},
        {lblOutPrice2, "SPFIELD1"},
        {lblOutPrice3, "SPFIELD2"},
        {lblRemark, "SPNOTE"},
    };
    for (const auto &[label, field] : captions) {
        const int column = model->columnOfField(QLatin1String(field));
        if (column < 0)
            return; // a missing column ends the step; the rest keep their design captions
        label->setText(model->columnTitle(column));
    }
}

void TfrmEditSp::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    if (edtCode->isVisible() && edtCode->isEnabled())
        edtCode->setFocus();
    if (globals().AutoSpCode == 1) {
        if (btnAutoCode->isChecked())
            btnAutoCodeClick(true);
        else
            btnAutoCode->setChecked(true); // draws the code through the box's own behaviour
        edtName->setFocus();
        if (edtCode->text().trimmed().isEmpty()) {
            // No code could be drawn (the user has been told): type it by hand.
            edtCode->setEnabled(true);
            btnAutoCode->setChecked(false);
        }
    }
    ModalSeam::exec(*this);
}

void TfrmEditSp::btnAutoCodeClick(bool checked)
{
    const int value = checked ? 1 : 0;
    try {
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("AutoSpCode"), value);
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    globals().AutoSpCode = value;
    edtCode->setEnabled(!checked);
    if (checked)
        edtCode->setText(AutoCodeOrNotice([] { return MasterRecord::goods().nextAutoCode(*dm()); }));
    else
        edtCode->clear();
}

void TfrmEditSp::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    btnAutoCode->setEnabled(false);
    edtCode->setEnabled(false);
    btnEditCode->setVisible(true);

    DataGrid *grid = listGrid();
    if (!grid || !grid->isOpen() || grid->model()->dataSet().isEmpty())
        return;
    try {
        const DataSet &rows = grid->model()->dataSet();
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
        const int classId = rows.value(row, QStringLiteral("CLASSID")).toInt();
        chooseClass(classId, dm()->GetZlClassCodeAndName(QStringLiteral("zlspclass"), classId));
        edtOutPrice->setText(number("SPOUTPRICE", globals().PriceSet));
        edtInPrice->setText(number("SPINPRICE", globals().PriceSet));
        edtHi->setText(number("SPHI", globals().CountSet));
        edtLow->setText(number("SPLOW", globals().CountSet));
        cbbState->setCurrentText(
            QString::fromUtf8(rows.value(row, QStringLiteral("SPSTATE")).toBool() ? kStateActive : kStateStopped));
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    edtName->setFocus();
    ModalSeam::exec(*this);
}

bool TfrmEditSp::CheckInput()
{
    GoodsStore store(*dm());
    const MasterRecord &record = MasterRecord::goods();
    if (!CheckRequiredFields(record, {{QStringLiteral("SPCODE"), edtCode},
                                      {QStringLiteral("SPNAME"), edtName},
                                      {QStringLiteral("CLASSID"), cbbCls},
                                      {QStringLiteral("SPSTATE"), cbbState}}))
        return false;
    for (QLineEdit *edit : {edtInPrice, edtOutPrice, edtOutPrice2, edtOutPrice3})
        if (edit->text().isEmpty())
            edit->setText(Decimal().format(globals().PriceSet));
    for (QLineEdit *edit : {edtHi, edtLow})
        if (edit->text().isEmpty())
            edit->setText(Decimal().format(globals().CountSet));
    if (FOpt == otAdd) {
        if (store.codeExists(edtCode->text())) {
            ShowWarning(record.codeTaken, kWarningTitle);
            edtCode->selectAll();
            return false;
        }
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
    if (cbbState->currentText().trimmed() == QString::fromUtf8(kStateStopped) &&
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
    item.classId = m_classId;
    item.inPrice = numberOf(edtInPrice, globals().PriceSet);
    item.outPrice = numberOf(edtOutPrice, globals().PriceSet);
    item.price2 = formattedNumber(edtOutPrice2, globals().PriceSet);
    item.price3 = formattedNumber(edtOutPrice3, globals().PriceSet);
    item.high = numberOf(edtHi, globals().CountSet);
    item.low = numberOf(edtLow, globals().CountSet);
    item.active = cbbState->currentText().trimmed() == QString::fromUtf8(kStateActive);
    return item;
}

bool TfrmEditSp::SaveNewRecord()
{
    try {
        // The code is drawn again: another item may have taken the one shown meanwhile.
        const QString code = btnAutoCode->isChecked()
                                 ? AutoCodeOrNotice([] { return MasterRecord::goods().nextAutoCode(*dm()); })
                                 : edtCode->text().trimmed();
        if (code.trimmed().isEmpty())
            throw SqlError(QStringLiteral("商品编码不能为空。"));
        GoodsStore(*dm()).insert(gather(code));
        return true;
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
}

bool TfrmEditSp::SaveEditRecord()
{
    try {
        const QString code = edtCode->text().trimmed();
        GoodsStore(*dm()).update(gather(code));
        return true;
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
}

void TfrmEditSp::edtNameChange()
{
    edtIMCode->setText(GoodsStore::imCodeOf(edtName->text()));
}

void TfrmEditSp::chooseClass(int id, const QString &shown)
{
    // A class no longer on record (shown as nothing) names none.
    m_classId = shown.trimmed().isEmpty() ? 0 : id;
    cbbCls->setText(m_classId ? shown : QString());
}

void TfrmEditSp::cbbClsButtonClick()
{
    TfrmClassSelect picker(this);
    picker.ShowMe(QStringLiteral("ZlSpClass"));
    // No choice empties the box, and the save then asks for a class.
    chooseClass(picker.chosenClassId(), picker.GetClass());
}

void TfrmEditSp::lookupButtonClick(QLineEdit *edit, int listNo)
{
    TfrmGroup picker(this);
    picker.ShowME(listNo);
    if (!picker.FClassName.isEmpty())
        edit->setText(picker.FClassName);
}

void TfrmEditSp::btnEditCodeClick()
{
    if (FOpt != otEdit)
        return;
    const QString newCode = InputBox(this, QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码")).trimmed();
    if (newCode.isEmpty())
        return;
    GoodsStore store(*dm());
    try {
        if (store.codeExists(newCode)) {
            ShowWarning(QStringLiteral("系统已存在该编码，请输入另一个。"), kWarningTitle);
            return;
        }
        store.recode(edtCode->text(), newCode);
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("错误：") + errorText(e), QStringLiteral("友情提示"));
        return;
    }
    edtCode->setText(newCode);
    ShowInfo(QStringLiteral("编码修改成功，刷新商品资料窗口将会看到已修改的编码。"), QStringLiteral("友情提示"));
    reject();
}

// The base watches every key of the application (Enter as Tab), so the number boxes' keys pass here too.
bool TfrmEditSp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit *edit : {edtInPrice, edtOutPrice, edtOutPrice2, edtOutPrice3, edtHi, edtLow}) {
            if (watched != edit)
                continue;
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Digits, the full stop, Backspace and Enter; other characters are dropped as typed.
            if (!text.isEmpty() && text != QLatin1String("\b") && text != QLatin1String("\r") &&
                text != QLatin1String("\t") &&
                !(text.size() == 1 &&
                  ((text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) || text[0] == QLatin1Char('.'))))
                return true;
        }
    }
    return TfrmBaseBaseInfoInput::eventFilter(watched, event);
}

QString TfrmEditSp::NewAutoCode()
{
    if (globals().AutoSpCode != 1)
        return QString();
    return AutoCodeOrNotice([] { return MasterRecord::goods().nextAutoCode(*dm()); });
}
