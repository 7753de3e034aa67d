#pragma once

#include "engine/masterdata/MasterRecord.h"

#include <QHash>
#include <QString>

class QWidget;

// The required-field check of a master dialog: the record's required fields in order, each read
// from its control (a line edit's text, a combo box's current text), all trimmed. The first one
// left empty is named in a "系统警告" box and its control offered again (a combo box opens its
// list, another field takes the focus; the code field is left as it is). False then.
bool CheckRequiredFields(const MasterRecord &record, const QHash<QString, QWidget *> &controls);
