#include "printing/ReportCatalog.h"
