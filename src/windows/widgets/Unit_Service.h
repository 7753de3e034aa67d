#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLabel;
class QPushButton;

// "软件咨询", opened from the main window's status bar: whom to contact, as the company data
// (ZLCOMPANY) gives it. Only the items filled in are shown.
class TfrmService : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmService(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QPushButton *btnClose = nullptr;

    // The value shown for a caption such as "联系电话", or empty when the item is not shown.
    QString shownValue(const QString &caption) const;
};
