/*
 * Start-up tip window: a fixed-size white page listing the four steps in kSteps, a link label that
 * triggers the manual action, and a "don't show again" check box. The link is a plain QLabel made
 * clickable by filtering its own mouse events in eventFilter. done is overridden so that every way
 * of closing the dialog passes through it. Accept, reject and the window's close button all run
 * done. If the box is checked, HelpTip becomes 0 in globals() and in the settings file before the
 * base done closes the window.
 */
#include "windows/widgets/Unit_StartTip.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// One step of the tip: a red bold heading followed by a blue explanation, both UTF-8 text.
struct Step {
    const char *heading;
    const char *explanation;
};
const Step kSteps[] = {
    {"第一步：设置好 基础资料",
     "（点击主页面的基础资料选项卡，设置好 商品资料、客户供应商资料、职员仓库等基础数据即可。）"},
    {"第二步：录出入库单据",
     "（建好以上的基础资料后就可以点击进货管理、销售管理、仓库管理等选项卡进行进货单、销售单或其它出入库单的录入了）"},
    {"第三步：自动生成统计表",
     "（软件会自动根据录好的出入库单据生成库存报表、进出明细报表、汇总表等相关的明细表与汇总统计表，不需要手工计算）"},
    {"第四步：其它项设置", "（点击 系统管理选项卡 可以对软件的全局设置，如操作中权限、打印参数设置、一些控制选项等）"},
};

// Sets the text colour through the palette's WindowText role, which a QLabel uses for its text,
// and always turns on word wrap so long explanations fit the fixed width.
QLabel *colouredLabel(const QString &text, const QColor &colour, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setWordWrap(true);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace

TfrmStartTip::TfrmStartTip(QAction *manual, QWidget *parent) : TfrmBase(parent), m_manual(manual)
{
    setObjectName(QStringLiteral("frmStartTip"));
    setWindowTitle(QStringLiteral("提示"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The size is fixed, so the four wrapped explanations must fit within 822 by 492.
    setFixedSize(822, 492);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 20);
    QLabel *heading = colouredLabel(QStringLiteral("操作流程："), Qt::red, this, true);
    heading->setObjectName(QStringLiteral("Label1"));
    column->addWidget(heading);
    // Starts at 2 because the heading above is Label1; each step takes two names, so the steps use
    // Label2 to Label9.
    int n = 2;
    for (const Step &step : kSteps) {
        QLabel *title = colouredLabel(QString::fromUtf8(step.heading), Qt::red, this, true);
        title->setObjectName(QStringLiteral("Label%1").arg(n++));
        QLabel *text = colouredLabel(QString::fromUtf8(step.explanation), Qt::blue, this);
        text->setObjectName(QStringLiteral("Label%1").arg(n++));
        column->addSpacing(8);
        column->addWidget(title);
        column->addWidget(text);
    }
    column->addStretch(1);

    Panel1 = new QLabel(QStringLiteral("点击查看使用教程"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFixedSize(220, 40);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    QPalette link = Panel1->palette();
    link.setColor(QPalette::Window, Qt::blue);
    link.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(link);
    // Without auto-fill the blue Window colour would not be painted behind the label text.
    Panel1->setAutoFillBackground(true);
    Panel1->setCursor(Qt::PointingHandCursor);
    // An operator denied the manual's menu item sees the link disabled.
    Panel1->setEnabled(m_manual && m_manual->isEnabled());
    // The dialog watches its own label, so clicks arrive in eventFilter.
    Panel1->installEventFilter(this);

    CheckBox1 = new QCheckBox(QStringLiteral("以后不再提示这个窗口"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    QPalette red = CheckBox1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    CheckBox1->setPalette(red);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Panel1);
    bottom->addStretch(1);
    bottom->addWidget(CheckBox1);
    column->addLayout(bottom);
}

bool TfrmStartTip::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of the left button only; presses and other buttons pass on to the base
    // filter.
    if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Panel1Click();
        // Returning true consumes the release so the label does no further handling of it.
        return true;
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmStartTip::Panel1Click()
{
    // Checked again at click time because the action may have been disabled or destroyed after
    // construction; m_manual becomes null if the action is deleted.
    if (Panel1->isEnabled() && m_manual && m_manual->isEnabled())
        m_manual->trigger();
}

void TfrmStartTip::done(int result)
{
    if (CheckBox1->isChecked()) {
        Settings &g = globals();
        // The global changes even if the file write below fails, so the tip is suppressed for the
        // rest of this session but returns at the next start.
        g.HelpTip = 0;
        try {
            IniFile(SettingsFile::path(g.sAppPath))
                .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("HelpTip"), 0);
        } catch (const IniWriteError &e) {
            ShowWarning(QStringLiteral("不能保存设置，下次启动时还会显示这个窗口：") + QString::fromUtf8(e.what()),
                        QStringLiteral("系统警告"));
        }
    }
    // Called after the setting is handled, whether or not the write succeeded, so the dialog
    // always closes.
    TfrmBase::done(result);
}
