#pragma once

#include <QMetaType>
#include <QString>

// One item of a search-field box: the column a search runs on (one of the window's own
// constants, never typed text) and the caption the box shows.
struct TFieldObj {
    QString FEnName;
    QString FChName;
};
Q_DECLARE_METATYPE(TFieldObj)
