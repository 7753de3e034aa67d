#pragma once

#include "windows/widgets/UnitBaseQueryManagerForm.h"

// A report window without the filter page (the stock view).
class TfrmBaseQueryNotLeftManager : public TfrmBaseQueryManager {
    Q_OBJECT
public:
    using TfrmBaseQueryManager::TfrmBaseQueryManager;
};
