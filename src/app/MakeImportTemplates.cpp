// Build helper: writes the template workbooks of the spreadsheet import into the folder given
// as the only argument. Each template's header row names the fields the import window maps.

#include "engine/core/XlsWriter.h"
#include "engine/masterdata/MasterImport.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_import_templates <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    try {
        for (const MasterImport *kind : {&MasterImport::goods(), &MasterImport::partner(), &MasterImport::employee()}) {
            XlsWriter sheet(QStringLiteral("Sheet1"));
            for (int column = 0; column < kind->columns.size(); ++column)
                sheet.setText(0, column, kind->columns[column].label);
            sheet.save(folder + QLatin1Char('/') + kind->templateFile);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
