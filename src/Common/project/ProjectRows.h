#pragma once
// Row texts of the collection lists: one project's blocks, as the collection
// holds them (configuration words high byte first), turned into the columns
// of the Project Manager's pages and of the project choice dialog.

#include "Common/ZenoInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ProjectRows {

// Status images of a row.
constexpr int StatusFound = 1;
constexpr int StatusMissing = 2;
constexpr int StatusChained = 3;

struct Project {
    const ZENO_HEADER &header;
    const NEW_CONFIG_IMAGE &config;
    const NEW_FUSE_IMAGE &fuses;
};

QString UniqueId(const NEW_CONFIG_IMAGE &config);
// The header's build date; invalid when it holds none.
QDateTime BuildDate(const ZENO_HEADER &header);
// "Not known" for a date without a day, empty for one that cannot be a date.
QString BuildDateText(const ZENO_HEADER &header);
QString VersionText(const ZENO_HEADER &header);
QString ProjectTypeText(const NEW_CONFIG_IMAGE &config);
bool IsChained(const NEW_FUSE_IMAGE &fuses);
bool EndsInProgrammingMode(const NEW_CONFIG_IMAGE &config);
bool IsTargetRun(const NEW_CONFIG_IMAGE &config);

// Number, Unique Id, Version, Build Date, Target Device, Target Programming
// Interface, Signature, JTAG ID, Project Type, SFM Module required, Vextools
// Build, Min Firmware, Size (pages), Name, Author; the caller adds the path.
QStringList DetailsRow(int index, const Project &project, const QString &deviceName);
// The Programming Speed page: Unique Id, Target Device, Target Programming
// Interface, the interface's speed texts (as many as the device's family
// has, so the oscillator follows the last of them).
QStringList SpeedRow(const Project &project, const QString &deviceName);
// Unique Id, Full Program Retries, Flash Block/Page Retries, EEPROM Block/Byte Retries.
QStringList RetriesRow(const Project &project);
// Unique Id, SPI Activate Delay, Initial SPI Status, then Cycle Delay n and
// Output State n for n = 1 to 4.
QStringList StateMachineRow(const Project &project);

// The Files page: Unique Id, Chip Erase, Sector Erase, Erase Time, Flash
// Blank Check, Flash File Name ... Sector Erase Timeout.
QStringList FilesRow(const Project &project);
// The Power Supply page; zeno3 when the collection's programmer is of the Zeno3 family.
QStringList PowerSupplyRow(const Project &project, bool zeno3);
// The Fuses page: Unique Id and an operation and values pair per fuse set.
QStringList FusesRow(const Project &project);
// The Security page: Unique Id, Security Fuse Operation, Security Fuse Values.
QStringList SecurityRow(const Project &project);
// The Sigma Details page; flash holds heldPages of the project's flash
// blocks (null when none are held).
QStringList SigmaRow(const Project &project, const quint8 *flash, int heldPages);

} // namespace ProjectRows
