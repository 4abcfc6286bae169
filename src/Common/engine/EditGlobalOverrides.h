#pragma once
// TEditGlobalOverrides: the state of the "Global Programmer Settings"
// dialog. The attached programmer keeps, in one word of its EEPROM (high
// byte first), settings that override every stand-alone project it runs:
// the control method, skipping the image CRC check, the keypad lock after
// the first project choice, no status LED updates and no target-sense
// autostart projects. The low byte is the complement of the high byte;
// 0xFFFF (erased) means none were ever written. This class reads the word
// into the dialog's controls and builds the word back from them.

#include <QString>
#include <QtGlobal>

#include <array>

class TZenoScript;

class TEditGlobalOverrides {
public:
    static constexpr quint16 kErased = 0xFFFF;
    static constexpr quint8 kSkipCrc = 0x02;
    static constexpr quint8 kLockKeypad = 0x08;
    static constexpr quint8 kNoTargetSense = 0x10;
    static constexpr quint8 kNoStatusLeds = 0x20;

    struct Mode {
        const char *text;
        quint8 value;
    };
    // The control methods in list order.
    static const std::array<Mode, 3> &Modes();

    // The controls.
    int ModeIndex = 0;
    bool Skip = false;
    bool Lock = false;
    bool DisableAll = false;
    bool DisableAllTargetSense = false;
    // Why the stored word shows as the defaults; empty when it does not.
    QString Note;
    // The programmer and its line, as the dialog's top shows them.
    QString Info;

    // Sets the controls from a stored word: the defaults for an erased word
    // and, with Note saying so, for one whose low byte is no complement.
    void FromWord(quint16 word);
    quint16 ToWord() const;

    // Reads the programmer's type and word on the channel; false with the
    // link's error in error when the word cannot be read.
    bool Load(TZenoScript &engine, int channel, QString &error);
    // Writes the word; message is the result box's text.
    bool Save(TZenoScript &engine, int channel, QString &message) const;
};
