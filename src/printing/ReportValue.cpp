#include "printing/ReportValue.h"
