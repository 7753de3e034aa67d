#include "printing/ReportExpression.h"
