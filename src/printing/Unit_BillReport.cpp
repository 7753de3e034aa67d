#include "printing/Unit_BillReport.h"
