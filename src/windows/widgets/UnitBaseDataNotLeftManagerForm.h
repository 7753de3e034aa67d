#pragma once

#include "windows/widgets/UnitBaseDataManager.h"

// The document list without the search page (the bill-of-materials list).
class TfrmBaseDataNotLeftManager : public TfrmBaseDataManager {
    Q_OBJECT
public:
    using TfrmBaseDataManager::TfrmBaseDataManager;
};
