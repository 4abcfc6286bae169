#pragma once
// The NVR parameter export file (.NEF): an ini file with "Count" in section
// "NVR" and one section "NVR Param n" per parameter, n from 0, holding
// "Name", "Value", "Type", "Location" and "Import" among others. Every
// reader of these files goes through LoadParameters.

#include <QList>
#include <QString>

struct TNvrParameter {
    QString name;
    QString value;
    bool hasValue = false;
    QString type; // empty when missing
    int location = -1; // -1 when missing
    bool import = false;
    bool hasImport = false;
};

// The parameters of the file, in order; missingCount stands in for a
// missing "Count". Nothing when the file does not exist.
QList<TNvrParameter> LoadParameters(const QString &fileName, int missingCount);

// Those of them that are marked for import.
QList<TNvrParameter> ImportedParameters(const QList<TNvrParameter> &parameters);
