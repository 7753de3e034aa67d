/*
 * Declares the generic line-detail report window and one thin subclass per document kind. Each
 * subclass passes its kind's static description to the base constructor and adds nothing else.
 * Loading, filtering and viewing therefore all live in TfrmLineDetailReport, and every difference
 * between kinds lies in the description. The base keeps only a reference to the description, which
 * works because each description getter returns a function-local static.
 */
#pragma once

#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

#include <memory>
#include <vector>

// A line-detail report window: the report's filter pairs on the filter page, the current
// month's approved lines at opening, "生成报表" and the state options reload, "查看" (and a
// double click) opens the row's document read-only. It prints nothing.
class TfrmLineDetailReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    // The description must outlive the window, since only a reference to it is kept.
    TfrmLineDetailReport(const LineDetailReport &report, QWidget *parent = nullptr);
    // Gives callers the description the window was built from, unchanged.
    const LineDetailReport &report() const { return m_report; }

    // Also connected to the count button by the constructor.
    void RefreshRecord() override;
    // Does nothing without a current row, a non-blank BILLCODE or an entry form in the
    // description.
    void ViewRecord() override;

protected:
    // Opens the data first, then applies layout and captions; a failure shows an error box instead
    // of propagating.
    void FormShow() override;

private:
    // A reference: the window neither copies nor owns the description.
    const LineDetailReport &m_report;
};

// The trade documents' line reports.
class TfrmSXCHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    // The first construction of any subclass builds its kind's static description; later windows
    // reuse it.
    explicit TfrmSXCHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::salesDelivery(), parent)
    {
    }
};

class TfrmSXTHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSXTHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::salesReturn(), parent)
    {
    }
};

class TfrmCKJHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmCKJHDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::purchaseReceipt(), parent)
    {
    }
};

class TfrmCKTHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmCKTHDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::purchaseReturn(), parent)
    {
    }
};

// Bills of materials, disassemblies and assemblies.
class TfrmBOMDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmBOMDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::billOfMaterials(), parent)
    {
    }
};

// Disassembly: the product header is repeated on each of its material lines.
class TfrmSPCXDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSPCXDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::disassembly(), parent)
    {
    }
};

class TfrmSPZZDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSPZZDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::assembly(), parent) {}
};

// Warehouse documents.
class TfrmSPRKDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSPRKDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::otherReceipt(), parent)
    {
    }
};

class TfrmSPCKDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSPCKDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::otherIssue(), parent) {}
};

// Stock-take documents share the generic window like every other kind.
class TfrmKCPDDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmKCPDDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::stockTake(), parent) {}
};

class TfrmCKDBDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmCKDBDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::transfer(), parent) {}
};

// Material issues and returns, production receipts.
class TfrmLRCHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmLRCHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::materialIssue(), parent)
    {
    }
};

class TfrmLRTHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmLRTHDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::materialReturn(), parent)
    {
    }
};

class TfrmSCRKDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSCRKDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::productionReceipt(), parent)
    {
    }
};

// Purchase and customer orders.
class TfrmCKJHDDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmCKJHDDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::purchaseOrder(), parent)
    {
    }
};

// Customer orders read the DBILL tables with kind XS.
class TfrmSXCHDDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSXCHDDetail(QWidget *parent = nullptr)
        : TfrmLineDetailReport(LineDetailReport::customerOrder(), parent)
    {
    }
};
