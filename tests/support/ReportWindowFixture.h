#pragma once

#include "support/ReportFixture.h"
#include "windows/widgets/FilterPair.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

#include <QCheckBox>

// The report tests' account set, for the tests that drive the report windows.
class ReportWindowFixture : public ReportFixture {
protected:
    // Ticks a report's filter pair and puts the text in its combo.
    static void tick(TfrmBaseQueryLeftManager &window, const char *check, const QString &text)
    {
        FilterPair *pair = window.pair(QLatin1String(check));
        ASSERT_NE(pair, nullptr) << check;
        pair->check()->setChecked(true);
        pair->combo()->setEditText(text);
    }
};
