/*
 * Builds a bill-editing window from stacked panels: a toolbar, a title bar with the bill number,
 * date and approval stamp, a header, a barcode scan bar, a line grid with floating picker buttons
 * and a draggable numeric keypad, and a footer. The save, approve, new and print buttons call
 * overridable steps (CheckBill, SaveNewBill or SaveEditBill, AuditBill, NewBill, PrintBill)
 * through runStep, which reports any std::exception that escapes a step and counts the step as
 * failed. FOpt (add, edit or view) picks the save path and decides which buttons, menu items and
 * in-place edits are allowed. FIfsave and FisSh record whether the bill was saved and whether it
 * can be approved. The first program-driven show runs FormCreate and then FormShow, which restores
 * the saved window and column layout; done saves that layout again. eventFilter moves the keypad
 * when it is dragged, and turns double clicks and Enter keys in the grid into picker and
 * cell-navigation actions.
 */
#include "windows/documents/UnitBaseBillForm.h"
#include "windows/widgets/FormBuilding.h"

#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillEditor.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillFlow.h"
#include "engine/documents/BillFormLayout.h"
#include "engine/documents/BillFormStore.h"
#include "engine/documents/BillLineFill.h"
#include "engine/documents/BillStore.h"
#include "engine/masterdata/PickerQuery.h"
#include "windows/documents/NumericKeypad.h"
#include "windows/masterdata/Unit_EditCkInfo.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/Unit_Process.h"
#include "windows/widgets/Unit_strGridColSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Marks a drop-down that FillCkInfo has attached cbbChang to.
const char *const kWarehouseAttached = "billFormWarehouseAttached";

// One default width per base column, indexed by column number. applyDefaultWidths uses this table
// below kBaseColumns and kNewColumnWidth for every column after that.
const int kBaseWidths[TfrmBaseBillForm::kBaseColumns] = {32, 94, 99, 81, 69, 63, 81, 76, 85, 83};
constexpr int kNewColumnWidth = 40;

// strGridSelectCell shows btnSelectPrice over this column, but only when the bill kind sets
// priceButton.
constexpr int kPriceColumn = 9;

// The pixmap is allocated at the screen's device pixel ratio times 67x27 and then marked with that
// ratio. On a ratio-2 screen it holds 134x54 physical pixels but still lays out as 67x27, matching
// the fixed size of imgYes and imgNo.
QPixmap stampPixmap(const QString &text, const QColor &colour)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(67, 27) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    // The 1.5 inset keeps the 2-pixel pen inside the pixmap. The outline reaches at most 65.5 plus
    // half the pen width, which is under 67.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 64, 24), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 67, 27), Qt::AlignCenter, text);
    return pixmap;
}

// A height of zero or less leaves the height to the layout; the grid area and the header rely on
// this.
QFrame *panel(QWidget *parent, const char *name, const QColor &colour, int height)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    if (height > 0)
        frame->setFixedHeight(height);
    return frame;
}

// Returns the same pointer, so a widget can be created and named in one expression.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Draws the line grid: the current row in light yellow (not in a read-only window), other rows
// alternately white and light grey, every cell framed.
class BillCellDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid, which lives inside the form, so the form reference
    // stays valid as long as the delegate does.
    explicit BillCellDelegate(TfrmBaseBillForm &form) : QStyledItemDelegate(form.strGrid), m_form(form) {}

    // Form rows count from 1 and model rows from 0, so model row 0 is asked about as form row 1.
    // This is the same numbering that strGrid->Row() and selectSpPosition use.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Saving and restoring the painter keeps the pen, font and brush set here from leaking
        // into the view's other painting.
        painter->save();
        const TfrmBaseBillForm::CellStyle style = m_form.cellStyle(index.column(), index.row() + 1);
        painter->fillRect(option.rect, style.background);
        painter->setPen(style.text);
        painter->setFont(option.font);
        // The text is inset 2 pixels from the left, top and right edges of the cell.
        painter->drawText(option.rect.adjusted(2, 2, -2, 0), style.alignment, index.data(Qt::DisplayRole).toString());
        painter->setPen(TfrmBaseBillForm::kCellFrameColour);
        painter->setBrush(Qt::NoBrush);
        // The outline is grown one pixel up and to the left, so it lies on the frame of the
        // neighbouring cells and the borders show as single lines.
        painter->drawRect(option.rect.adjusted(-1, -1, 0, 0));
        painter->restore();
    }

private:
    TfrmBaseBillForm &m_form;
};

} // namespace

// The build order matters: buildMenus attaches mMenu to btnMore and the context menu to strGrid,
// so it must run after buildToolbar and buildGridArea.
TfrmBaseBillForm::TfrmBaseBillForm(const BillKind *kind, const QString &windowName, int colCount, QWidget *parent)
    : TfrmBase(parent), m_kind(kind)
{
    setObjectName(windowName);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolbar();
    buildTitleBar();
    buildHeader();
    buildScanBar();
    buildGridArea();
    buildFooter();
    buildMenus();
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(Panel5);
    // Stretch factor 1 gives all extra height to the grid area; the other panels keep their fixed
    // heights.
    layout->addWidget(Panel4, 1);
    layout->addWidget(Panel3);

    // A kind that describes its lines gives the grid its columns and prices them.
    if (m_kind && !m_kind->lineColumns.isEmpty())
        strGrid->setColumns(m_kind->lineColumns, m_kind);
    else
        strGrid->setColumns(LineColumns::untyped(colCount), m_kind);
    // The widths are applied only after setColumns, because the column count is known only then.
    applyDefaultWidths();

    resize(kClientWidth, kClientHeight);

    // What the form's creation does before the form's own grid set-up.
    FIfsave = false;
    // The new-bill button stays off until a new bill has been saved; btnSaveClick enables it only
    // in add mode.
    btnAdd->setEnabled(false);
    dDate->setDate(Clock::now().date());
    btnSelectSP->raise();
}

TfrmBaseBillForm::~TfrmBaseBillForm() = default;

// For example, column 3 gets 81 from the table, while a column at or past kBaseColumns gets 40.
void TfrmBaseBillForm::applyDefaultWidths()
{
    for (int col = 0; col < strGrid->ColCount(); ++col)
        strGrid->setColWidth(col, col < kBaseColumns ? kBaseWidths[col] : kNewColumnWidth);
}

// This connects the new lines object so that its changes clear the grid message, just as
// buildGridArea does for the first lines object. The widths are then reset to their defaults.
void TfrmBaseBillForm::showLines(BillLines &lines)
{
    strGrid->showLines(lines);
    connect(&lines, &BillLines::linesChanged, lbGridMessage, &QLabel::clear);
    applyDefaultWidths();
}

// Every button is 77 wide with a 20x20 icon and at least 43 high. btnMore gets no click handler
// here; buildMenus attaches mMenu to it as an instant popup.
void TfrmBaseBillForm::buildToolbar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAttribute(Qt::WA_StyledBackground);
    ToolBar1->setStyleSheet(QStringLiteral(
        "#ToolBar1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F2F2F2, stop:1 #E3E3E3); }"));
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    auto tool = [this, bar](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        QToolButton *b = FormBuilding::toolButton(ToolBar1, name, caption, icon, 77);
        b->setIconSize(QSize(20, 20));
        b->setMinimumHeight(43);
        bar->addWidget(b);
        return b;
    };
    btnAdd = tool("btnAdd", QStringLiteral("     新建     "), QStyle::SP_FileIcon);
    btnSave = tool("btnSave", QStringLiteral("保存"), QStyle::SP_DialogSaveButton);
    btnSH = tool("btnSH", QStringLiteral("审核"), QStyle::SP_DialogApplyButton);
    btnPrint = tool("btnPrint", QStringLiteral("打印"), QStyle::SP_FileDialogListView);
    btnMore = tool("btnMore", QStringLiteral("更多"), QStyle::SP_FileDialogInfoView);
    btnClose = tool("btnClose", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);
    bar->addStretch(1);

    connect(btnAdd, &QToolButton::clicked, this, &TfrmBaseBillForm::btnAddClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmBaseBillForm::btnSaveClick);
    connect(btnSH, &QToolButton::clicked, this, &TfrmBaseBillForm::btnSHClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmBaseBillForm::btnPrintClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmBaseBillForm::btnCloseClick);
}

// Both stamps start hidden; NewBill, EditRecord and AuditBill each show one and hide the other.
// edtCode is read-only and grey, and it is filled from a save through storeShown.
void TfrmBaseBillForm::buildTitleBar()
{
    Panel1 = panel(this, "Panel1", kHeaderColour, 31);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 0, 8, 0);
    lbTitle = named(new QLabel(Panel1), "lbTitle");
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(20);
    lbTitle->setFont(titleFont);
    imgYes = named(new QLabel(Panel1), "imgYes");
    imgYes->setPixmap(stampPixmap(QStringLiteral("已审核"), QColor(0xD0, 0x10, 0x10)));
    imgYes->setFixedSize(67, 27);
    imgYes->hide();
    imgNo = named(new QLabel(Panel1), "imgNo");
    imgNo->setPixmap(stampPixmap(QStringLiteral("未审核"), QColor(0x80, 0x80, 0x80)));
    imgNo->setFixedSize(67, 27);
    imgNo->hide();

    Label1 = named(new QLabel(QStringLiteral("单据编号"), Panel1), "Label1");
    edtCode = named(new QLineEdit(Panel1), "edtCode");
    edtCode->setReadOnly(true);
    QPalette grey = edtCode->palette();
    grey.setColor(QPalette::Text, Qt::gray);
    edtCode->setPalette(grey);
    edtCode->setFixedWidth(170);
    Label2 = named(new QLabel(QStringLiteral("业务日期"), Panel1), "Label2");
    dDate = named(new QDateEdit(Panel1), "dDate");
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Label3 = named(new QLabel(QStringLiteral("自定义单号"), Panel1), "Label3");
    edtMyCode = named(new QLineEdit(Panel1), "edtMyCode");
    edtMyCode->setFixedWidth(130);

    bar->addWidget(lbTitle);
    bar->addWidget(imgYes);
    bar->addWidget(imgNo);
    bar->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, edtCode, Label2, dDate, Label3, edtMyCode})
        bar->addWidget(w);
}

// edtEmp is read-only, so the trailing action is the only way to fill it: it opens the employee
// picker in edtEmpRightButtonClick. The note field spans five grid columns starting at column 1.
void TfrmBaseBillForm::buildHeader()
{
    Panel2 = panel(this, "Panel2", Qt::white, 0);
    Panel2Layout = new QGridLayout(Panel2);
    Panel2Layout->setContentsMargins(8, 4, 8, 4);
    lbEmp = named(new QLabel(QStringLiteral("经手人"), Panel2), "lbEmp");
    edtEmp = named(new QLineEdit(Panel2), "edtEmp");
    edtEmp->setReadOnly(true);
    edtEmpButton =
        edtEmp->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    edtEmpButton->setObjectName(QStringLiteral("edtEmpButton"));
    Label4 = named(new QLabel(QStringLiteral("摘要说明"), Panel2), "Label4");
    edtNote = named(new QLineEdit(Panel2), "edtNote");
    Panel2Layout->addWidget(lbEmp, 0, 0);
    Panel2Layout->addWidget(edtEmp, 0, 1);
    Panel2Layout->addWidget(Label4, 1, 0);
    Panel2Layout->addWidget(edtNote, 1, 1, 1, 5);
    connect(edtEmpButton, &QAction::triggered, this, &TfrmBaseBillForm::edtEmpRightButtonClick);
}

// lbGridMessage takes the stretch, so the grid's refusal texts get the rest of the bar. It is
// cleared whenever the lines change.
void TfrmBaseBillForm::buildScanBar()
{
    Panel5 = panel(this, "Panel5", QColor(0xF6, 0xF6, 0xF6), 31);
    auto *bar = new QHBoxLayout(Panel5);
    bar->setContentsMargins(8, 0, 8, 0);
    Label5 = named(new QLabel(QStringLiteral("扫描条码"), Panel5), "Label5");
    edtSN = named(new QLineEdit(Panel5), "edtSN");
    QPalette grey = edtSN->palette();
    grey.setColor(QPalette::Text, Qt::gray);
    edtSN->setPalette(grey);
    edtSN->setFixedWidth(240);
    btnKeyBorad = named(new QCheckBox(QStringLiteral("启用数字键盘"), Panel5), "btnKeyBorad");
    lbGridMessage = named(new QLabel(Panel5), "lbGridMessage");
    QPalette red = lbGridMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbGridMessage->setPalette(red);
    bar->addWidget(Label5);
    bar->addWidget(edtSN);
    bar->addSpacing(16);
    bar->addWidget(btnKeyBorad);
    bar->addSpacing(16);
    bar->addWidget(lbGridMessage, 1);
    connect(btnKeyBorad, &QCheckBox::clicked, this, &TfrmBaseBillForm::btnKeyBoradClick);
}

void TfrmBaseBillForm::buildGridArea()
{
    Panel4 = panel(this, "Panel4", Qt::white, 0);
    auto *area = new QGridLayout(Panel4);
    area->setContentsMargins(0, 0, 0, 0);
    // The grid starts with kBaseColumns columns. The constructor then replaces them with the
    // kind's own columns or with untyped ones.
    strGrid = named(new BillGrid(kBaseColumns, Panel4), "strGrid");
    strGrid->setShowGrid(false); // the cells draw their own frames
    strGrid->setItemDelegate(new BillCellDelegate(*this));
    strGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    strGrid->horizontalHeader()->setFixedHeight(35);
    strGrid->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: #F3F3F3; color: black; padding-left: 6px; padding-top: 8px;"
        " border: none; border-right: 1px solid #D7D7D7; border-bottom: 1px solid #D7D7D7; }"));
    area->addWidget(strGrid, 0, 0);

    // Floating over the grid, placed by the selection handler.
    btnSelectSP = named(new QToolButton(Panel4), "btnSelectSP");
    btnSelectSP->setFixedSize(22, 26);
    btnSelectSP->setText(QStringLiteral("…"));
    QFont bold = btnSelectSP->font();
    bold.setBold(true);
    btnSelectSP->setFont(bold);
    btnSelectSP->setFocusPolicy(Qt::NoFocus);
    btnSelectPrice = named(new QToolButton(Panel4), "btnSelectPrice");
    btnSelectPrice->setFixedSize(15, 22);
    btnSelectPrice->setText(QStringLiteral("..."));
    btnSelectPrice->setFocusPolicy(Qt::NoFocus);
    btnSelectPrice->hide();

    // The keypad panel is 235x225. Its close button sits 24 pixels from the right edge, and the
    // keypad fills the area below a 24-pixel strip, leaving 4 pixels on each side (227x197).
    pnlKeyBorad = panel(Panel4, "pnlKeyBorad", QColor(0xC0, 0xC0, 0xC0), 0);
    pnlKeyBorad->setFixedSize(235, 225);
    pnlKeyBorad->setFrameShape(QFrame::Box);
    SpeedButton1 = named(new QToolButton(pnlKeyBorad), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: bold; }"));
    SpeedButton1->setGeometry(235 - 24, 2, 22, 20);
    MyKeyBorad = named(new NumericKeypad(pnlKeyBorad), "MyKeyBorad");
    MyKeyBorad->setGeometry(4, 24, 235 - 8, 225 - 28);
    // Dragging the panel moves it within the grid area and resizing the area keeps it at the
    // bottom; both are seen by the window's application-wide event filter.
    pnlKeyBorad->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmBaseBillForm::SpeedButton1Click);
    // The grid signal gives the row first and the column second, while strGridSelectCell takes the
    // column first; the lambda swaps them.
    connect(strGrid, &BillGrid::currentCellChanged, this, [this](int row, int col) { strGridSelectCell(col, row); });
    // Said beside the scan field, never in a box: the user is typing.
    connect(strGrid, &BillGrid::valueRefused, lbGridMessage, &QLabel::setText);
    // This connection covers the lines object the grid starts with; showLines connects any lines
    // object shown later.
    connect(&strGrid->lines(), &BillLines::linesChanged, lbGridMessage, &QLabel::clear);
}

// The footer only gets its layout here; Panel3Layout stays available for the fields that are put
// in it.
void TfrmBaseBillForm::buildFooter()
{
    Panel3 = panel(this, "Panel3", Qt::white, 41);
    Panel3Layout = new QHBoxLayout(Panel3);
    Panel3Layout->setContentsMargins(8, 0, 8, 0);
}

// mMenu drops down from btnMore; its bill-choosing item N4 starts hidden. pMenu is the grid's
// context menu.
void TfrmBaseBillForm::buildMenus()
{
    mMenu = named(new QMenu(this), "mMenu");
    N3 = mMenu->addAction(QStringLiteral("表格列设置"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = mMenu->addAction(QStringLiteral("选择单据"));
    N4->setObjectName(QStringLiteral("N4"));
    N4->setVisible(false);
    btnMore->setMenu(mMenu);
    btnMore->setPopupMode(QToolButton::InstantPopup);
    connect(N3, &QAction::triggered, this, &TfrmBaseBillForm::N3Click);

    pMenu = named(new QMenu(this), "pMenu");
    mmPrint = pMenu->addAction(QStringLiteral("打印单据"));
    mmPrint->setObjectName(QStringLiteral("mmPrint"));
    mmDel = pMenu->addAction(QStringLiteral("删除选中行"));
    mmDel->setObjectName(QStringLiteral("mmDel"));
    N2 = pMenu->addAction(QStringLiteral("复制表格信息"));
    N2->setObjectName(QStringLiteral("N2"));
    pMenu->addSeparator();
    mmClean = pMenu->addAction(QStringLiteral("清除表格数据"));
    mmClean->setObjectName(QStringLiteral("mmClean"));
    connect(mmPrint, &QAction::triggered, this, &TfrmBaseBillForm::btnPrintClick);
    connect(mmDel, &QAction::triggered, this, [this] { mmDelClick(); });
    connect(N2, &QAction::triggered, this, &TfrmBaseBillForm::N2Click);
    connect(mmClean, &QAction::triggered, this, &TfrmBaseBillForm::mmCleanClick);

    // A scroll area reports the context-menu position in viewport coordinates, which is why the
    // position is mapped from the viewport to the screen.
    strGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pMenu->popup(strGrid->viewport()->mapToGlobal(pos)); });
}

// showEvent calls this on every program-driven show, so the m_created flag keeps InitGrid to a
// single run.
void TfrmBaseBillForm::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    InitGrid();
}

// ---- Overridable steps: the base bodies.

void TfrmBaseBillForm::InitGrid() {}

// The base approval only swaps the stamps. approveSaved calls this body explicitly, so that an
// override is not run a second time after the approval has been posted.
bool TfrmBaseBillForm::AuditBill()
{
    imgYes->show();
    imgNo->hide();
    return true;
}

bool TfrmBaseBillForm::SaveNewBill()
{
    return true;
}

bool TfrmBaseBillForm::SaveEditBill()
{
    return true;
}

void TfrmBaseBillForm::PrintBill() {}

bool TfrmBaseBillForm::CheckBill()
{
    return true;
}

// Puts the form in add mode with the unapproved stamp showing; btnAddClick calls this before it
// re-enables the editing buttons.
bool TfrmBaseBillForm::NewBill()
{
    imgNo->show();
    imgYes->hide();
    FOpt = otAdd;
    return true;
}

void TfrmBaseBillForm::AddRecord()
{
    FOpt = otAdd;
    strGrid->setReadOnly(false);
}

// Switches to edit mode and opens the grid and the save button. The bill code is not used by this
// base body.
void TfrmBaseBillForm::EditRecord(const QString &ABillCode)
{
    Q_UNUSED(ABillCode);
    imgNo->show();
    imgYes->hide();
    FOpt = otEdit;
    strGrid->setReadOnly(false);
    btnSave->setEnabled(true);
}

// View mode also turns off the current-row highlight in lineColour and the floating buttons in
// strGridSelectCell and FormShow.
void TfrmBaseBillForm::ViewRecord(const QString &ABillCode)
{
    Q_UNUSED(ABillCode);
    FOpt = otView;
    btnSelectSP->setEnabled(false);
    btnSelectSP->hide();
    btnSelectPrice->hide();
    btnSave->setEnabled(false);
    btnSH->setEnabled(false);
    btnAdd->setEnabled(false);
    // Nothing in a viewed document is edited in place.
    strGrid->setReadOnly(true);
}

// ---- Services.

int TfrmBaseBillForm::GetGridRowCount() const
{
    return strGrid->lineRowCount();
}

QString TfrmBaseBillForm::defaultHandler()
{
    return defaultBillHandler(dm());
}

// The approval works on the trimmed code in edtCode. With no database, the "no database" error is
// caught by the general handler and told as a failure. If the store holds no lines for the code,
// the user is told so and nothing is posted. On success the stamp changes and both save and
// approve are turned off.
bool TfrmBaseBillForm::approveSaved(const BillKind &kind, const std::function<void(const QString &)> &post)
{
    const QString code = edtCode->text().trimmed();
    try {
        if (!dm())
            throw std::runtime_error("no database");
        if (!BillStore(*dm(), kind).hasLines(code)) {
            Tell(BillFlow::linesNotStored());
            return false;
        }
        post(code);
    } catch (const BillError &e) {
        Tell(BillFlow::approvalRefused(e));
        return false;
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return false;
    }
    TfrmBaseBillForm::AuditBill();
    btnSH->setEnabled(false);
    btnSave->setEnabled(false);
    return true;
}

// The number returned by save replaces the shown bill code only when it is not blank after
// trimming; a blank number leaves edtCode as it was and still counts as success. An exception,
// including a missing database, is told and gives false.
bool TfrmBaseBillForm::storeShown(const std::function<QString()> &save)
{
    try {
        if (!dm())
            throw std::runtime_error("no database");
        const QString number = save().trimmed();
        if (!number.isEmpty())
            edtCode->setText(number);
        return true;
    } catch (const std::exception &e) {
        Tell(BillFlow::stepFailed(e));
        return false;
    }
}

// A missing database and a false result from print both give the same "not stored" notice.
// Exceptions from print get the print-failure notice instead.
void TfrmBaseBillForm::printStored(const std::function<bool(const QString &billCode)> &print)
{
    try {
        if (!dm() || !print(edtCode->text().trimmed()))
            Tell(BillFlow::notStored());
    } catch (const std::exception &e) {
        Tell(BillFlow::printFailed(e));
    }
}

// This may run many times on the same drop-down to refresh it. The property flag keeps the
// activated handler connected only once. Entry 0 is always kAddWarehouse, with the active
// warehouse names after it.
void TfrmBaseBillForm::FillCkInfo(QComboBox *cbbControl)
{
    if (!cbbControl || !dm())
        return;
    if (!cbbControl->property(kWarehouseAttached).toBool()) {
        cbbControl->setProperty(kWarehouseAttached, true);
        connect(cbbControl, &QComboBox::activated, this, [this, cbbControl] { cbbChang(cbbControl); });
    }
    const QStringList names = activeWarehouseNames(*dm());
    // The chosen warehouse stays chosen while the list is refilled.
    const QString current = cbbControl->currentText();
    // The blocker keeps clear, addItems and setCurrentIndex from emitting the drop-down's signals
    // while the list is rebuilt.
    const QSignalBlocker blocker(cbbControl);
    cbbControl->clear();
    cbbControl->addItem(kAddWarehouse);
    cbbControl->addItems(names);
    // For example, with "B" chosen and found again at index 2, index 2 is selected again. If the
    // text was empty or was the add entry, nothing is selected. In an editable drop-down, a name
    // no longer in the list is kept as the edit text.
    const int index = current.isEmpty() || current == kAddWarehouse ? -1 : cbbControl->findText(current);
    cbbControl->setCurrentIndex(index);
    if (cbbControl->isEditable() && index < 0 && current != kAddWarehouse)
        cbbControl->setEditText(current);
}

// This acts only when the user has picked entry 0, the add-warehouse entry. It empties the list
// and opens the warehouse editor in add mode.
void TfrmBaseBillForm::cbbChang(QComboBox *sender)
{
    if (!sender || sender->currentIndex() != 0 || sender->currentText() != kAddWarehouse)
        return;
    sender->clear();
    if (sender->isEditable())
        sender->clearEditText();
    TfrmEditCkInfo dialog(this);
    dialog.AddRecord();
}

// Only the grid's current row is deleted. Row 0 is the title row, so a current row below 1 deletes
// nothing. Failures are told rather than thrown.
void TfrmBaseBillForm::DeleteDetailInfo(const QString &strDetailTableName, const QString &strBillCode, int iSH)
{
    Q_UNUSED(strDetailTableName);
    Q_UNUSED(strBillCode);
    Q_UNUSED(iSH);
    const int row = strGrid->Row();
    if (row < 1)
        return;
    try {
        strGrid->deleteRow(row);
    } catch (const std::exception &e) {
        Tell(BillFlow::lineDeleteFailed(e));
    }
}

// Column 0 is left out of the saved widths, so the first saved width belongs to column 1. The
// saved size adds the frame, and GetFormInfo takes it off again.
void TfrmBaseBillForm::SaveFormInfo()
{
    QList<int> widths;
    for (int col = 1; col < strGrid->ColCount(); ++col)
        widths << strGrid->colWidth(col);
    const QString path = BillFormLayout::pathFor(objectName());
    const QString failure = BillFormLayout(path).save(size() + QSize(kFrameWidth, kFrameHeight), widths);
    // Said once a layout file while the program runs, as a grid's layout: it is saved at every closing.
    static QSet<QString> told;
    if (!failure.isEmpty() && !told.contains(path)) {
        told.insert(path);
        ShowWarning(QStringLiteral("窗口的大小和列宽没有保存，下次打开时仍按原来的显示。\n") + failure,
                    QStringLiteral("系统警告"));
    }
}

// Nothing saved, or nothing readable for the current column count, leaves the default size and
// widths in place. Only the columns found in the file get a width.
void TfrmBaseBillForm::GetFormInfo()
{
    const auto saved = BillFormLayout(BillFormLayout::pathFor(objectName())).read(strGrid->ColCount());
    if (!saved)
        return;
    resize(saved->outerSize - QSize(kFrameWidth, kFrameHeight));
    for (const auto &[col, width] : saved->columnWidths)
        strGrid->setColWidth(col, width);
}

// Goods chosen in a picker are filled in starting at the current grid row, priced for FstrCusCode.
// Without a database nothing happens.
void TfrmBaseBillForm::fillPickedGoods(const QString &fillType, const DataSet &chosen)
{
    if (dm())
        tellFill(BillLineFill(*dm(), strGrid->lines()).fromPicker(fillType, chosen, FstrCusCode, strGrid->Row()));
}

// A blank barcode or a missing database does nothing. A lookup error is told as a failed fill, and
// no match is told as an unknown barcode. A single match is filled from its row 0.
void TfrmBaseBillForm::fillScannedBarcode(const QString &barcode, const QString &fillType, const QString &warehouse)
{
    const QString code = barcode.trimmed();
    if (!dm() || code.isEmpty())
        return;
    BillLineFill fill(*dm(), strGrid->lines());
    DataSet found;
    try {
        found = fill.goodsOfBarcode(code, warehouse);
    } catch (const std::exception &e) {
        tellFill(LineFillResult{LineFillResult::Failed, errorText(e)});
        return;
    }
    if (found.isEmpty()) {
        tellFill(LineFillResult{LineFillResult::UnknownBarcode});
        return;
    }
    if (found.rowCount() == 1) {
        tellFill(fill.scanned(fillType, found, 0, FstrCusCode));
        return;
    }
    // Several goods carry the barcode: the user chooses one of them.
    TfrmSelectSp picker(this);
    picker.setStockWarehouse(warehouse.trimmed());
    picker.openPrepared(PickerFilter::barcode(code));
    picker.ShowSpInfo(fillType);
    if (picker.chose() && !picker.currentChoice().isEmpty())
        tellFill(fill.scanned(fillType, picker.currentChoice(), 0, FstrCusCode));
}

// A result that carries no notice is silent.
void TfrmBaseBillForm::tellFill(const LineFillResult &result)
{
    if (const std::optional<Notice> notice = result.notice())
        Tell(*notice);
}

// Gathers the trimmed SPCODE of every line row from 1 to lastRow. Without a database every
// collected code counts as unknown. The list is written out only when codes is not null; the
// return value says whether any code is unknown.
bool TfrmBaseBillForm::unknownGoodsCodes(QStringList *codes) const
{
    QStringList lineCodes;
    for (int row = 1; row <= strGrid->lastRow(); ++row)
        if (strGrid->isLineRow(row))
            lineCodes << strGrid->lines().line(row).text(QStringLiteral("SPCODE")).trimmed();
    const QStringList unknown = dm() ? ::unknownGoodsCodes(*dm(), lineCodes) : lineCodes;
    if (codes)
        *codes = unknown;
    return !unknown.isEmpty();
}

// The base style ignores the column, so a whole row shares one colour, left and top aligned black
// text.
TfrmBaseBillForm::CellStyle TfrmBaseBillForm::cellStyle(int col, int row) const
{
    Q_UNUSED(col);
    return CellStyle{lineColour(row), Qt::black, Qt::AlignLeft | Qt::AlignTop};
}

// For example, a row 4 that is not current gets kEvenRowColour and row 5 gets kOddRowColour. The
// current row is yellow except in view mode.
QColor TfrmBaseBillForm::lineColour(int row) const
{
    if (row == strGrid->Row() && FOpt != otView)
        return kCurrentRowColour;
    return row % 2 == 0 ? kEvenRowColour : kOddRowColour;
}

// The cell rectangle is in viewport coordinates, so the viewport's offset inside Panel4 is added.
// The button's bottom-right corner is placed on the cell's, then moved 3 pixels right and extraTop
// pixels down. For a cell at x 100 that is 94 wide, x is the origin plus 100 + 94 - 22 + 3 = 175.
QPoint TfrmBaseBillForm::selectSpPosition(int col, int row, int extraTop) const
{
    const QRect cell = strGrid->visualRect(strGrid->model()->index(row - 1, col));
    const QPoint origin = strGrid->viewport()->mapTo(Panel4, QPoint(0, 0));
    return QPoint(origin.x() + cell.x() + cell.width() - btnSelectSP->width() + 3,
                  origin.y() + cell.y() + cell.height() - btnSelectSP->height() + extraTop);
}

// ---- The save, approve, new and print flow.

// Runs one of the form's steps. The forms report their own failures; an exception that escapes a
// step is reported the same way ("提示：" and its text) and counts as a failed step.
template<typename Step>
bool TfrmBaseBillForm::runStep(Step step)
{
    try {
        return step();
    } catch (const std::exception &e) {
        Tell(BillFlow::stepFailed(e));
        return false;
    }
}

// In view mode neither save body runs, so the save counts as failed.
bool TfrmBaseBillForm::runSave()
{
    return runStep([this] {
        switch (FOpt) {
        case otAdd:
            return SaveNewBill();
        case otEdit:
            return SaveEditBill();
        case otView:
            break;
        }
        return false;
    });
}

// Prints only when the SavedPopPrint setting is 1.
void TfrmBaseBillForm::printAfterSave()
{
    if (globals().SavedPopPrint == 1)
        btnPrintClick();
}

// A failed CheckBill stops the save with no further notice, because the forms report their own
// check failures. The wait box must be closed before any message or question is shown.
void TfrmBaseBillForm::btnSaveClick()
{
    if (!runStep([this] { return CheckBill(); }))
        return;
    TfrmProcess frmProcess(this);
    frmProcess.beginWait(QStringLiteral("正在存入数据，请稍后..."));
    if (!runSave()) {
        frmProcess.EndWait();
        Tell(BillFlow::saveFailed());
        return;
    }
    // After a save the grid is locked, and FisSh notes whether approval is still possible, taken
    // from the approve button's state.
    btnSave->setEnabled(false);
    strGrid->setEnabled(false);
    if (FOpt == otAdd)
        btnAdd->setEnabled(true);
    FIfsave = true;
    FisSh = btnSH->isEnabled();

    // afterSave chooses Done (no approval), Ask (ask the user first) or Approve (approve at once),
    // using FisSh and whether the SaveAndSh setting is 1.
    const BillFlow::AfterSave next = BillFlow::afterSave(FisSh, globals().SaveAndSh == 1);
    if (next == BillFlow::AfterSave::Done) {
        frmProcess.EndWait();
        Tell(BillFlow::saved());
        printAfterSave();
        return;
    }
    if (next == BillFlow::AfterSave::Ask) {
        frmProcess.EndWait();
        // Declining the approval still prints, if printing after a save is set.
        if (!Ask(BillFlow::askApprove())) {
            printAfterSave();
            return;
        }
    }
    frmProcess.beginWait(QStringLiteral("正在审核数据，请稍后..."));
    const bool audited = runStep([this] { return AuditBill(); });
    frmProcess.EndWait();
    if (!audited) {
        Tell(BillFlow::approvalAfterSaveFailed());
        return;
    }
    Tell(next == BillFlow::AfterSave::Approve ? BillFlow::savedAndApproved() : BillFlow::approvedWhenAsked());
    printAfterSave();
}

// Approval needs a bill saved in this window, which FIfsave records.
void TfrmBaseBillForm::btnSHClick()
{
    if (!FIfsave) {
        Tell(BillFlow::notSavedYet());
        return;
    }
    TfrmProcess frmProcess(this);
    frmProcess.beginWait(QStringLiteral("正在审核数据,请稍后..."));
    if (runStep([this] { return AuditBill(); })) {
        FisSh = true;
        if (FOpt == otAdd)
            btnAdd->setEnabled(true);
        frmProcess.EndWait();
        Tell(BillFlow::approved());
    } else {
        frmProcess.EndWait();
        Tell(BillFlow::approvalFailed());
    }
}

// The approve button is enabled as FisSh was last set by a save or an approval. The grid is
// unlocked again after the lock set by the save.
void TfrmBaseBillForm::btnAddClick()
{
    FIfsave = false;
    NewBill();
    btnAdd->setEnabled(false);
    btnSave->setEnabled(true);
    btnSH->setEnabled(FisSh);
    strGrid->setEnabled(true);
}

void TfrmBaseBillForm::btnPrintClick()
{
    // Printing never undoes or fails what was saved.
    runStep([this] {
        PrintBill();
        return true;
    });
}

void TfrmBaseBillForm::btnCloseClick()
{
    close();
}

// ---- Grid handlers.

void TfrmBaseBillForm::strGridSelectCell(int ACol, int ARow)
{
    btnSelectSP->hide();
    btnSelectPrice->hide();
    if (FOpt != otView) {
        // Columns 1 and 2 carry the goods picker button.
        if (ACol == 1 || ACol == 2) {
            btnSelectSP->move(selectSpPosition(ACol, ARow, 3));
            btnSelectSP->show();
            btnSelectSP->raise();
        }
        if (ACol == kPriceColumn && m_kind && m_kind->priceButton) {
            const QRect cell = strGrid->visualRect(strGrid->model()->index(ARow - 1, ACol));
            const QPoint origin = strGrid->viewport()->mapTo(Panel4, QPoint(0, 0));
            btnSelectPrice->move(origin.x() + cell.x() + cell.width() - btnSelectPrice->width(),
                                 origin.y() + cell.y() + cell.height() - btnSelectPrice->height());
            btnSelectPrice->show();
            btnSelectPrice->raise();
        }
    }
    strGrid->viewport()->update();
}

// Double-clicking column 1 or 2 acts as a click on the floating picker button; view mode ignores
// it.
void TfrmBaseBillForm::strGridDblClick()
{
    if (FOpt == otView)
        return;
    const int col = strGrid->Col();
    if (col == 1 || col == 2)
        btnSelectSP->click();
}

// Only Enter and Return are handled. Setting Key to 0 tells eventFilter to swallow the key. A kind
// without an Enter path, or a path whose lastColumn is negative, leaves the key alone.
void TfrmBaseBillForm::strGridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    const GridEnterPath *path = m_kind ? &m_kind->gridEnterPath : nullptr;
    const int row = strGrid->Row();
    if (!path || path->lastColumn < 0 || row < 1)
        return;
    const int col = strGrid->Col();
    // On the path's last column, Enter moves to column 1 of the next row. On the last row it saves
    // instead, except in view mode.
    if (col == path->lastColumn) {
        if (row < strGrid->lastRow()) {
            strGrid->SelectCell(1, row + 1);
            Key = 0;
        } else if (FOpt != otView) {
            Key = 0;
            btnSave->click(); // does nothing while saving is not possible
        }
        return;
    }
    // For example, with a pair (1, 4) in the path, Enter in column 1 of row 3 selects column 4 of
    // row 3 and opens its editor.
    for (const auto &[from, to] : path->next)
        if (from == col) {
            strGrid->SelectCell(to, row);
            strGrid->setFocus();
            strGrid->editCurrentCell();
            Key = 0;
            return;
        }
}

void TfrmBaseBillForm::mmDelClick() {}

// Clears the lines only after the user confirms.
void TfrmBaseBillForm::mmCleanClick()
{
    if (!Ask(BillFlow::askClearLines()))
        return;
    strGrid->lines().clear();
}

// Copies the title row and then every line row, with columns from 1 on. Each cell is trimmed and
// followed by a tab, and each row ends in CRLF.
void TfrmBaseBillForm::N2Click()
{
    QString text;
    for (int row = 0; row <= strGrid->lastRow(); ++row) {
        if (row > 0 && !strGrid->isLineRow(row)) // the titles, then the lines
            continue;
        for (int col = 1; col < strGrid->ColCount(); ++col)
            text += strGrid->Cells(col, row).trimmed() + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
}

void TfrmBaseBillForm::N3Click()
{
    TfrmstrGridColSet dialog(this);
    dialog.ShowME(strGrid);
}

// ---- Header and keypad handlers.

void TfrmBaseBillForm::edtEmpRightButtonClick()
{
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    if (picker.chose() && !picker.selectedRows().isEmpty())
        edtEmp->setText(picker.selectedRows().value(0, QStringLiteral("EMPNAME")).toString().trimmed());
}

// placeKeypad runs before show, while the panel is still hidden, so a newly shown keypad lands 20
// pixels from the right edge. The focus goes back to the grid so typing carries on there.
void TfrmBaseBillForm::btnKeyBoradClick()
{
    if (btnKeyBorad->isChecked()) {
        placeKeypad();
        pnlKeyBorad->show();
        pnlKeyBorad->raise();
    } else {
        pnlKeyBorad->hide();
    }
    strGrid->setFocus();
}

// Unchecks the box so that it matches the hidden keypad.
void TfrmBaseBillForm::SpeedButton1Click()
{
    pnlKeyBorad->hide();
    btnKeyBorad->setChecked(false);
}

// A visible panel keeps its x, held inside the grid area. A hidden panel goes 20 pixels from the
// right edge. y keeps m_keypadBottomGap above the bottom: with an area 600 high, a panel 225 high
// and a gap of 0, y is 375.
void TfrmBaseBillForm::placeKeypad()
{
    const int x = std::clamp(pnlKeyBorad->x(), 0, std::max(0, Panel4->width() - pnlKeyBorad->width()));
    const int y = std::max(0, Panel4->height() - pnlKeyBorad->height() - m_keypadBottomGap);
    pnlKeyBorad->move(pnlKeyBorad->isVisible() ? x : std::max(0, Panel4->width() - pnlKeyBorad->width() - 20), y);
}

// ---- Window events.

void TfrmBaseBillForm::FormShow()
{
    GetFormInfo();
    if (QLayout *l = layout())
        l->activate();
    if (FOpt != otView) {
        btnSelectSP->move(selectSpPosition(1, 1, 8));
        btnSelectSP->show();
        btnSelectSP->raise();
    }
    if (FOpt == otEdit)
        mmClean->setEnabled(false);
    if (FOpt == otView) {
        mmDel->setEnabled(false);
        mmClean->setEnabled(false);
    }
}

void TfrmBaseBillForm::FormClose()
{
    SaveFormInfo();
}

// Only a show the program asks for runs the set-up; a spontaneous show from the window system,
// such as restoring a minimised window, skips it.
void TfrmBaseBillForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FormCreate();
        FormShow();
    }
    TfrmBase::showEvent(event);
}

// The layout is saved whenever the window ends through done, before the base class finishes the
// dialog.
void TfrmBaseBillForm::done(int result)
{
    FormClose();
    TfrmBase::done(result);
}

// The base body handles no key and returns false.
bool TfrmBaseBillForm::FormKeyPress(QKeyEvent *event)
{
    Q_UNUSED(event);
    return false;
}

void TfrmBaseBillForm::keyPressEvent(QKeyEvent *event)
{
    // Neither Enter nor Escape closes the window or clicks a button behind the user's back.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        TfrmBase::keyPressEvent(event);
    }
}

// While a cell is being edited, keys go to the editor and not to the grid, so the grid counts as
// the receiver only when nothing is open.
bool TfrmBaseBillForm::isGridKeyReceiver(QWidget *widget) const
{
    if (widget == strGrid)
        return !strGrid->isEditing();
    // The open cell editor (or a part of it).
    return widget != strGrid->viewport() && strGrid->viewport()->isAncestorOf(widget);
}

// Walks up from the receiver to the viewport's direct child, which is the editor, and writes its
// value into the model. The Enter handling then moves on from the committed value.
void TfrmBaseBillForm::commitOpenEditor(QWidget *receiver)
{
    if (!strGrid->isEditing() || receiver == strGrid)
        return;
    QWidget *editor = receiver;
    while (editor->parentWidget() && editor->parentWidget() != strGrid->viewport())
        editor = editor->parentWidget();
    const QModelIndex index = strGrid->currentIndex();
    if (QAbstractItemDelegate *delegate = strGrid->itemDelegateForIndex(index))
        delegate->setModelData(editor, strGrid->model(), index);
}

bool TfrmBaseBillForm::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the grid area puts the keypad back at its distance from the bottom.
    if (watched == Panel4 && event->type() == QEvent::Resize) {
        placeKeypad();
    } else if (watched == pnlKeyBorad) {
        // The panel follows the mouse while the left button is held on it.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_keypadDragging = true;
                // The press point inside the panel is kept, so the panel moves with the mouse
                // without jumping.
                m_keypadDragOffset = mouse->position().toPoint();
            }
        } else if (event->type() == QEvent::MouseMove && m_keypadDragging) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QPoint to = pnlKeyBorad->mapToParent(mouse->position().toPoint()) - m_keypadDragOffset;
            to.setX(std::clamp(to.x(), 0, std::max(0, Panel4->width() - pnlKeyBorad->width())));
            to.setY(std::clamp(to.y(), 0, std::max(0, Panel4->height() - pnlKeyBorad->height())));
            pnlKeyBorad->move(to);
            // The distance from the bottom is recorded so later resizes keep it. For example, a
            // panel 225 high dropped at y 300 in an area 600 high leaves a gap of 75.
            m_keypadBottomGap = Panel4->height() - to.y() - pnlKeyBorad->height();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_keypadDragging = false;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType() &&
               (watched == strGrid->viewport() || strGrid->viewport()->isAncestorOf(static_cast<QWidget *>(watched)))) {
        // Also on the open cell editor, which covers the cell: the view itself reports no double
        // click where it starts editing. The picker opens once the click has been delivered: its
        // modal loop takes the focus, which closes and deletes the editor receiving the click.
        QMetaObject::invokeMethod(
            this, [this] { strGridDblClick(); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
               isGridKeyReceiver(static_cast<QWidget *>(watched))) {
        // Keys reach the Enter handling only from the grid itself or from its open editor.
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        if (code == Qt::Key_Return || code == Qt::Key_Enter)
            commitOpenEditor(static_cast<QWidget *>(watched));
        strGridKeyDown(code, key->modifiers());
        // A key left non-zero by strGridKeyDown goes on to normal handling.
        if (code == 0) {
            key->accept();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}
