#pragma once

#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

class QLabel;

// "进出存汇总": every approved stock movement of the days summed per warehouse and goods, each
// kind's quantity and amount, the totals in and out, the net change and the stock now. The rows
// are computed whole at "生成报表"; page moves, export and the footer use them. It neither prints
// nor drills down.
class TfrmInOutSum : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutSum(QWidget *parent = nullptr);

    QLabel *Label3; // "未审核单据不在汇总范围"

    static const QList<ReportColumn> &columns();

    void RefreshRecord() override;

protected:
    void FormShow() override;
};
