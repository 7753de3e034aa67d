#include "printing/Unit_ImPortReport.h"
