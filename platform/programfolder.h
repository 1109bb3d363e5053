#pragma once
#include <QString>

// The folder that holds the program's installation data (data/CDFD.dat and
// the rest).  A build or a copied folder keeps it beside the executable; an
// installed program keeps it in ../share/ichiji, which may be read-only.
// Returns executableFolder when neither holds the medium mode file, so that
// the program names the folder it looked in.
QString locateProgramFolder(const QString& executableFolder);
