#include "printing/BarcodeDrawing.h"
