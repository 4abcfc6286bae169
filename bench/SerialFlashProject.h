#pragma once
// A W25Q128JV project whose Intel HEX file fills the 16 MiB flash with
// pseudo-random bytes, opened in a quiet editor over the shipped library;
// made once per benchmark program, after its Qt application object.

#include "Common/devices/DeviceList.h"
#include "Common/files/Hexfile.h"
#include "Common/project/ZenoFrame.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

struct SerialFlashProject
{
    static constexpr qint32 kFlashSize = 16 * 1024 * 1024;

    // flashKeys: the project source's lines after its [Target] section.
    SerialFlashProject(quint32 seed, const QByteArray &flashKeys)
        : library(nullptr, QStringLiteral(VEXTRON_SOURCE_DIR "/data/Lib"), true)
    {
        std::vector<quint8> image(static_cast<size_t>(kFlashSize));
        quint32 state = seed;
        for (auto &byte : image) {
            state = state * 1103515245u + 12345u;
            byte = quint8(state >> 16);
        }
        hexFile = dir.filePath(QStringLiteral("flash.hex"));
        SaveHexFile(hexFile, image.data(), kFlashSize, 0);
        const QString source = dir.filePath(QStringLiteral("Serial.ZENO"));
        QFile out(source);
        if (out.open(QIODevice::WriteOnly))
            out.write("[Project Header]\r\nUnique Id=SERIAL\r\nProject Type=Standalone - Keypad Control\r\n"
                      "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=W25Q128JV\r\n"
                      + flashKeys);
        out.close();
        library.LoadDevices(false);
        messages.open(QIODevice::WriteOnly);
        editor.FQuiet = true;
        editor.FMessageOutput = &messages;
        editor.FDeviceList = &library;
        editor.Init(source, false);
        editor.FormShow();
    }

    QTemporaryDir dir;
    TDeviceList library;
    QString hexFile;
    QBuffer messages;
    TZenoFrame editor;
};

// The one project of a benchmark program, made with its application object
// on first use.
template <class Project>
Project &sharedProject(const char *programName)
{
    static int argc = 1;
    static QByteArray name(programName);
    static char *argv[] = {name.data(), nullptr};
    static QCoreApplication app(argc, argv);
    static Project shared;
    return shared;
}

// The codec alone reading the project's HEX file into buffer (the flash
// size and 256 bytes, preset to 0xFF).
inline bool loadWholeFlash(const SerialFlashProject &project, std::vector<quint8> &buffer)
{
    HexFileBuffer info;
    info.bufferSize = SerialFlashProject::kFlashSize;
    info.data = buffer.data();
    return loadHexFile(project.hexFile, info);
}
