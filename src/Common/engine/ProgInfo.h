#pragma once
// What one attached programmer reports about itself, as the programmer
// information window lists it: a heading naming the link, one row per
// "name=value" line of the engine's description (headings have no value),
// the colour class of each value, and the programmer report saved from it.
// The port is reopened once per showing, before the first report.

#include <QList>
#include <QString>

#include "Common/engine/ZenoScript.h"

struct TProgInfoRow {
    QString caption;
    QString value; // empty for a heading
    bool operator==(const TProgInfoRow &) const = default;
};

// How a value is drawn: "Disabled" anywhere in it wins over "Enabled".
enum class TProgInfoValueKind { Plain, Disabled, Enabled };

class TProgInfo {
public:
    static constexpr int kNotRead = 17;

    TProgInfo(TZenoScript &engine, int channel);

    // Versions and serial numbers are read from the programmer again.
    void Prepare();
    QString HeadingText() const;
    // The running program's file name and version.
    static QString VersionText();
    // Fills Rows from the programmer; two failure rows when it does not answer.
    bool Fill();
    static TProgInfoValueKind KindOf(const QString &value);

    // Closes and reopens the engine's port once per showing; says why when
    // it cannot be opened.
    bool TestComPort();
    // Asks for a file with dialog and writes the report there; says where
    // it went. False when cancelled or failed.
    bool CreateReport(TZenoScript::TSaveDialog &dialog, QString &fileName);

    TZenoScript &Engine() const { return m_engine; }
    int Channel;
    int ProgrammerType = kNotRead;
    bool PortTested = false;
    QList<TProgInfoRow> Rows;

private:
    TZenoScript &m_engine;
};
