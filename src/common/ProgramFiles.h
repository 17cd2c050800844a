#pragma once
// The program files of an installation, as both programs name them.
#include <QString>

namespace zqb {

// A program of the installation by its plain name: "Account", "Pelican"
// here, with ".exe" on Windows.
QString programFileName(const QString& name);
// The updater's program file: "Update.exe" on Windows; "update" elsewhere,
// because the program folder also holds the folder "Update" and a file may
// not share its name.
QString updaterFileName();

} // namespace zqb
