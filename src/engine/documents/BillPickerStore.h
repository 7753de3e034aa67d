#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/DataSetModel.h"
#include "engine/core/ListFilter.h"
#include "engine/documents/BillKind.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Tdm;

// The statements of the two document pickers: which documents one picker offers in a period,
// and the lines of one of them. The rows keep the tables' column names, which is how the forms
// taking lines from a picker read them; the captions the picker shows them under ("单据编号",
// "订货数量", "已交货数量", ...) come with the columns. Every value is bound; a picker the store
// does not know is refused (BillError), never left with an empty statement.
class BillPickerStore {
public:
    // The line column of the unit cost, which the pickers do not show.
    static const QString &costField(); // "SPINPRICE"

    // The approved orders of the order kind (customerOrder or purchaseOrder) of one partner whose
    // delivered quantity differs from the ordered one.
    static BillPickerStore openOrders(Tdm &dm, const BillKind &orderKind, const QString &partnerCode);
    // The approved bills of materials in use.
    static BillPickerStore billsOfMaterials(Tdm &dm);
    // Every document of a kind lines can be copied from (BillKind::ofCopySource), approved or
    // not; their lines carry a cost of 0 where the kind keeps none.
    static BillPickerStore copySource(Tdm &dm, const BillKind &kind);

    // The order picker by its mode: "DH" (orders of orderType "XS" or "JH" of the partner) or
    // "BOM", without regard to case.
    static BillPickerStore forOrderPicker(Tdm &dm, const QString &mode, const QString &partnerCode,
                                          const QString &orderType);
    // The copy picker by the document type ("XS", "XT", "JH", "TH", "RK", "CK", "LR", "SC").
    static BillPickerStore forCopyPicker(Tdm &dm, const QString &billType);

    // The documents dated within the period (both days included), by date and number.
    DataSet documents(const DatePeriod &period) const;
    // The lines of one document (number trimmed) in line order.
    DataSet lines(const QString &billCode) const;
    // The columns of the documents and of the lines, with their captions.
    const QList<GridColumn> &documentColumns() const { return m_documentColumns; }
    const QList<GridColumn> &lineColumns() const { return m_lineColumns; }

private:
    BillPickerStore(Tdm &dm, QString documentsSql, QList<GridColumn> documentColumns, QVariantList documentValues,
                    QString linesSql, QList<GridColumn> lineColumns);

    Tdm *m_dm;
    QString m_documentsSql;
    QList<GridColumn> m_documentColumns;
    QVariantList m_documentValues; // bound before the period
    QString m_linesSql;
    QList<GridColumn> m_lineColumns;
};
