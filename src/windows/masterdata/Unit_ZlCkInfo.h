#pragma once

#include "windows/widgets/UnitBaseBaseInfoNotLeftManager.h"

class DataGrid;

// The warehouse list ("仓库设置"), a child window of the main window opened by "mmCkInfo".
class TfrmZlCkInfo : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlCkInfo(QWidget *parent = nullptr);

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const ListFilter &AFilter) override;

protected:
    void FormShow() override;

private:
    // The trimmed name of the current row; empty (after the warning) when the list has none.
    QString currentName();
};

// Whether a document or a stock row holds the warehouse name.
bool CheckCkInfoUse(const QString &name);

// The grid of the open warehouse list window, or nullptr while the list is closed.
DataGrid *openWarehouseListGrid();
