/*
 * Builds the filter page on the left of a report window: a fixed-width tab in the splitter made by
 * the query base, holding the date range, a two-column grid of filter pairs, "生成报表" and, when
 * asked for, the approval options. Descendants add their pairs with addFilterPairs and call
 * showReportFirstTime on first showing, which loads the report, restores the saved grid layout and
 * applies dictionary captions. chosenApproval turns the radio group into a three-way choice.
 */
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

#include "engine/core/BillListSearch.h"
#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DateBox.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Used as both the minimum and the maximum width, so moving the splitter resizes only the grid.
constexpr int kLeftPageWidth = 250;

} // namespace

TfrmBaseQueryLeftManager::TfrmBaseQueryLeftManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseQueryManager(moduleKey, parent)
{
    pgLeft = new QTabWidget(splitBody);
    pgLeft->setObjectName(QStringLiteral("pgLeft"));
    pgLeft->setMinimumWidth(kLeftPageWidth);
    pgLeft->setMaximumWidth(kLeftPageWidth);
    tsLeft = new QWidget(pgLeft);
    tsLeft->setObjectName(QStringLiteral("tsLeft"));
    pgLeft->addTab(tsLeft, QStringLiteral("查询信息"));
    auto *page = new QVBoxLayout(tsLeft);

    const DatePeriod month = MonthPeriod(Clock::today());
    dDate1 = dateBox(tsLeft, "dDate1", month.begin);
    dDate2 = dateBox(tsLeft, "dDate2", month.end);
    auto *dates = new QFormLayout;
    dates->addRow(QStringLiteral("开始日期 "), dDate1);
    dates->addRow(QStringLiteral("结束日期 "), dDate2);
    page->addLayout(dates);

    // The combos in column 1 take all spare width; the check boxes in column 0 keep their natural
    // size.
    m_filters = new QGridLayout;
    m_filters->setColumnStretch(1, 1);
    page->addLayout(m_filters);

    btnCount = new QPushButton(QStringLiteral("生成报表"), tsLeft);
    btnCount->setObjectName(QStringLiteral("btnCount"));
    btnCount->setAutoDefault(false);
    page->addWidget(btnCount);
    page->addStretch(1);

    // Index 0 puts the page left of the grid the base added first; stretch factors 0 and 1 give
    // every resize to the grid.
    splitBody->insertWidget(0, pgLeft);
    splitBody->setStretchFactor(0, 0);
    splitBody->setStretchFactor(1, 1);

    setFalseFlagColor(QStringLiteral("ISSH"), QColor(Qt::red));
}

TfrmBaseQueryLeftManager::~TfrmBaseQueryLeftManager() = default;

void TfrmBaseQueryLeftManager::addFilterPairs(const QList<FilterPairSpec> &specs)
{
    for (const FilterPairSpec &spec : specs) {
        auto pair = std::make_unique<FilterPair>(spec, tsLeft);
        // Each pair takes the next row after whatever the grid already holds; m_pairs owns the
        // pairs in that order, and with duplicate check names pair() finds the first one added.
        const int row = m_filters->rowCount();
        m_filters->addWidget(pair->check(), row, 0);
        m_filters->addWidget(pair->combo(), row, 1);
        m_pairs.push_back(std::move(pair));
    }
}

FilterPair *TfrmBaseQueryLeftManager::pair(const QString &checkName) const
{
    for (const auto &p : m_pairs)
        if (QLatin1String(p->spec().checkName) == checkName)
            return p.get();
    return nullptr;
}

void TfrmBaseQueryLeftManager::applyPairCaptions()
{
    // Without a data module the check boxes are left as they are.
    if (dm())
        for (const auto &p : m_pairs)
            p->applyCaption(*dm());
}

void TfrmBaseQueryLeftManager::showGoodsReportFirstTime()
{
    showReportFirstTime(Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
}

void TfrmBaseQueryLeftManager::showReportFirstTime(const std::optional<CaptionFilter> &gridCaptions)
{
    // An exception from the load, the layout or the captions stops the sequence at that step and
    // is shown here rather than leaving this method.
    try {
        RefreshRecord();
        DmGrid::GetDBGridCol(formName(), DBGrid);
        if (dm() && gridCaptions)
            DmGrid::GetFieldInfo(DBGrid, *gridCaptions);
        applyPairCaptions();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("初始化失败。") + errorText(e), QStringLiteral("错误提示"));
    }
}

void TfrmBaseQueryLeftManager::addStateOptions()
{
    // A second call returns at once, so the group and its three buttons are made only once.
    if (RadioGroup1)
        return;
    RadioGroup1 = new QGroupBox(QStringLiteral("状态选项"), tsLeft);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *options = new QVBoxLayout(RadioGroup1);
    auto radio = [this, options](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, RadioGroup1);
        r->setObjectName(QLatin1String(name));
        options->addWidget(r);
        // Every click reruns the report, including a click on the button already chosen.
        connect(r, &QRadioButton::clicked, this, [this] { RefreshRecord(); });
        return r;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("统计已审核单据"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("统计未审核单据"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("统计全部单据"));
    RadioButton1->setChecked(true);
    // Assumes tsLeft's layout is the QVBoxLayout made in the constructor; inserting right after
    // "生成报表" keeps the group above the stretch.
    auto *page = static_cast<QVBoxLayout *>(tsLeft->layout());
    page->insertWidget(page->indexOf(btnCount) + 1, RadioGroup1);
}

std::optional<bool> TfrmBaseQueryLeftManager::chosenApproval() const
{
    if (RadioButton1 && RadioButton1->isChecked())
        return true;
    if (RadioButton2 && RadioButton2->isChecked())
        return false;
    // Reached when RadioButton3 is chosen or addStateOptions was never called.
    return std::nullopt;
}
