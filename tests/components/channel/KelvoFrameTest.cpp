/*
 * Checks how TKelvo turns polled codes, overrides and button presses into captions, colours,
 * pictures and signals, and checks the text tables behind them. Most tests build a Channel, feed
 * it through poll() or single setters and read the getters; a Watcher records signals and owner
 * callbacks. What a Watcher sees depends on when it is made, so many tests set up the channel
 * first. A link error outranks a programmer error, which outranks the state, and an override
 * stands above all three.
 */
#include "components/channel/KelvoFrame.h"
#include "components/channel/KelvoTexts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <stdexcept>

// googletest finds this printer through the namespace of QString, which is the global one. Inside
// the unnamed namespace below it would not be found.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Counts every change signal of a channel and records what reaches its owner.
struct Watcher {
    // The handlers keep a bare pointer to the watcher, so the channel must not be changed after
    // the watcher is gone. The two callbacks at the end replace any set before.
    explicit Watcher(TKelvo &kelvo)
    {
        // These signals share one signature without arguments, so a single loop can connect them.
        // infoRowChanged carries a row number and needs its own handler.
        for (auto signal : {&TKelvo::statusChanged, &TKelvo::errorMessageChanged, &TKelvo::pictureChanged,
                            &TKelvo::buttonsChanged, &TKelvo::notesChanged, &TKelvo::nameChanged,
                            &TKelvo::titleChanged, &TKelvo::versionChanged, &TKelvo::recordChanged,
                            &TKelvo::scriptTimeChanged, &TKelvo::barcodeChanged, &TKelvo::visibleChanged})
            QObject::connect(&kelvo, signal, [this] { ++changes; });
        QObject::connect(&kelvo, &TKelvo::infoRowChanged, [this](int) { ++changes; });
        // List writes are not counted as changes. Each becomes one text, such as "0|-1|IN
        // PROGRESS|Done|9|0" for channel, image, status, message, id and override.
        QObject::connect(&kelvo, &TKelvo::muxChannelStatusRequested,
                         [this](int channel, int image, const QString &status, const QString &message, int id,
                                bool override) {
                             listWrites.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                                                   .arg(channel)
                                                   .arg(image)
                                                   .arg(status, message)
                                                   .arg(id)
                                                   .arg(override));
                         });
        kelvo.OnProgressMess = [this](QObject *, int zeno, const QString &text) {
            messages.append(text);
            lastZeno = zeno;
        };
        kelvo.OnConnectStateChange = [this](QObject *, int) { ++connectEvents; };
    }

    int changes = 0;
    int connectEvents = 0;
    // Stands for "no message yet"; the tests use no such ident.
    int lastZeno = -99;
    QStringList messages;
    QStringList listWrites;
};

// A channel with its information rows, as the hosts create it.
struct Channel {
    QObject owner;
    // owner is declared first because the constructor takes its address. A TKelvo made without an
    // owner has no information rows.
    TKelvo &kelvo = *new TKelvo(&owner);

    // Both error codes go in before the state, because a state is shown only once the codes allow
    // it. With the state first, a good poll after an error would be judged by the old codes.
    void poll(int comms, int programmerError, int state)
    {
        kelvo.SetCommsErrorStatus(comms);
        kelvo.SetSystemErrorStatus(programmerError);
        kelvo.SetSystemStatus(state);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Status texts

TEST(KelvoTexts, EveryStateHasItsCaptionAndHint)
{
    struct Case {
        int code;
        const char *caption;
        const char *hint; // nullptr: the caption
    };
    // A null hint and an empty one differ: null expects the caption again, while the unknown codes
    // 44, 49 and -1 expect an empty hint.
    const Case cases[] = {
        {0, "Programmer is Dormant", "O/P voltage and SPI I/O are off"},
        {1, "Programmer is Waiting", "Waiting for a command from the PC"},
        {2, "Target Sense Phase 1 power up", nullptr},
        {3, "Preparing to power up Line Drivers / Target System", nullptr},
        {4, "Sensing presence of target", nullptr},
        {5, "Applying power to Line Drivers / Target System", "Powering Up and Waiting"},
        {6, "Executing Pre-programming state machine sequence", nullptr},
        {7, "Initialising Pre-programming state machine sequence", "Gets the device into programming mode"},
        {8, "Pre Erase Fuse Write 1", "Writing Pre-Erase Fuses 1"},
        {9, "Pre Erase Fuse Write 2", "Writing Pre-Erase Fuses 2"},
        {10, "Pre Erase Fuse Write 3", "Writing Pre-Erase Fuses 3"},
        {11, "Save EEPROM", nullptr},
        {12, "Save FLASH", nullptr},
        {13, "Erasing Target Flash Memory", "Erases the flash memory via SPI command"},
        {14, "Waiting for internal erase", "Waits for internal erase delay"},
        {15, "Checking if unlocked", "Lock bits test after chip erase"},
        {16, "Restore EEPROM", nullptr},
        {17, "Restore FLASH", nullptr},
        {18, "Post Erase Fuse Write 1", nullptr},
        {19, "Post Erase Fuse Write 2", nullptr},
        {20, "Post Erase Fuse Write 3", nullptr},
        {21, "Flash Memory blank check", nullptr},
        {22, "EEPROM data memory blank check", nullptr},
        {23, "Programming flash memory", nullptr},
        {24, "Programming EEPROM data", nullptr},
        {25, "Oscillator Calibration Write", nullptr},
        {26, "Writing fuse 1", nullptr},
        {27, "Writing fuse 2", nullptr},
        {28, "Writing fuse 3", nullptr},
        {29, "Writing locks 1", nullptr},
        {30, "Writing locks 2", nullptr},
        {31, "Enabling autoprogramming mode", "Does a full erase, blank check, program, verify, fuses and lock bits"},
        {32, "Comms to target", nullptr},
        {33, "Nimbo mode", "Now in Nimbo mode"},
        {34, "Computing Flash Checksum", nullptr},
        {35, "Computing EEPROM Checksum", nullptr},
        {36, "Configuring programmer for automatic Pre-programming state machine", nullptr},
        {37, "Waiting to Disconnect", "Waiting for Target to Disconnect"},
        {38, "Waiting for target to run", "Waiting for Target to run"},
        {39, "Waiting for target to Disconnect", "Waiting for Target to Disconnect"},
        {40, "Flood filling external HH1 Flash", nullptr},
        {41, "Verifying external FLASH", nullptr},
        {42, "Programming Internal EEPROM Memory", nullptr},
        {43, "Programming Internal Flash Memory", nullptr},
        {44, "System Status code - 44", ""},
        {45, "Quick Entry Auto Program\"", nullptr},
        {46, "PSU Calibration", nullptr},
        {47, "Auto PSU Calibration", nullptr},
        {48, "Vpp Calibration", nullptr},
        {49, "System Status code - 49", ""},
        {-1, "System Status code - -1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Both outputs start with old text, so a code that left one of them alone would fail.
        QString caption = QStringLiteral("old");
        QString hint = QStringLiteral("old");
        GetSystemMessage(c.code, caption, hint);
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(hint, QString::fromLatin1(c.hint ? c.hint : c.caption));
    }
    QString caption, hint;
    GetSystemMessage(45, caption, hint);
    // 24 letters and spaces plus the quotation mark at the end, which belongs to the text.
    EXPECT_EQ(caption.size(), 25);
}

TEST(KelvoTexts, EveryProgrammerErrorHasItsMessage)
{
    struct Case {
        int code;
        const char *message;
    };
    // Code 0 means no error and has an empty message. Code 10 has a text like the errors, but
    // other tests show that it is treated as a notice.
    const Case cases[] = {
        {0, ""},
        {10, "The attached programmer has rebooted and is ready for operation again"},
        {11, "Programmer Controlled Target Power Supply - D/A voltage setup failed"},
        {12, "Controlled Target Power Supply - Output FET switch cannot be turned on!"},
        {13, "External Flash CRC failed!"},
        {14, "Invalid or corrupt Project Configuration\r\nThe attached programmer FLASH Memory Store does "
             "not contain any Programming Projects or the contents are corrupt. Please try uploading a "
             "valid Project Collection to the programmer"},
        {15, "Operation aborted"},
        {16, "Program Count has been exceeded"},
        {17, "Device Erase Timeout"},
        {18, "Bad runtime value of system state machine"},
        {30, "EEPROM I/O physical timeout!"},
        {31, "EEPROM SDA line is locked low!"},
        {32, "EEPROM I/O retries exceeded!"},
        {33, "EEPROM internal write still active!"},
        {34, "EEPROM Fn() Read address invalid!"},
        {35, "EEPROM Fn() Write address invalid!"},
        {36, "Internal FLASH Program failed!"},
        {37, "Internal FLASH Verify failed!"},
        {38, "Internal FLASH Timeout!"},
        {40, "Entering programming mode - FAIL"},
        {41, "Incorrect target signature"},
        {42, "Invalid micro-type specified in project"},
        {43, "Target device is locked"},
        {44, "Pre Fuse write failed"},
        {45, "Post Fuse bit programming verify failure"},
        {46, "Flash memory is not blank"},
        {47, "Flash memory program failure"},
        {48, "EEPROM memory is not blank"},
        {49, "EEPROM memory program failure"},
        {51, "Lock bit programming verify failure"},
        {54, "Programmer Controlled Target Power Supply - Output current too high"},
        {55, "Programmer Controlled Target Power Supply - Voltage outside specified limits"},
        {56, "Flash Verify Failure"},
        {57, "EEPROM Verify Failure"},
        {58, "Target Run Timeout"},
        {59, "Target Flash CRC Failure"},
        {60, "Insufficent Data"},
        {61, "Incorrect Data"},
        {62, "NIMB Fuse Program Failure"},
        {63, "PSU Discharge Time Exceeded"},
        {64, "Target Voltage measured is outside of the range specified in the project"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SystemErrorMessage(c.code), QString::fromLatin1(c.message));
    }
    // These codes lie in the gaps and just outside the ends of the table; they get a text built
    // from the number, such as "Error code 50".
    for (int code : {1, 9, 19, 29, 39, 50, 52, 53, 65, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SystemErrorMessage(code), QStringLiteral("Error code ") + QString::number(code));
    }
}

TEST(KelvoTexts, EveryLinkErrorHasItsMessageAndShortName)
{
    struct Case {
        int code;
        const char *message;
        const char *shortName;
    };
    // From 99 to 199 the port number is the code minus 99, so 105 names COM6 and 199 names COM100.
    // 98 and 200 lie just outside and are "Not known". Among the codes listed, only 25 uses the
    // port and node passed in.
    const Case cases[] = {
        {0, "", ""},
        {10, "Bad returned Programmer Node Address", "STATE_BAD_ADDRESS"},
        {12, "Bad data message framing", "STATE_BAD_FRAME"},
        {13, "Corrupted Data", "STATE_CORRUPT_DATA"},
        {14, "Bad Check Sum", "STATE_BAD_CRC"},
        {15, "Bad data message length", "STATE_INVALID_DATA"},
        {16, "Remote operaton failed", "STATE_OPERATION_FAIL"},
        {25,
         "Communication Timeout with programmer connected to PC on port COM3 and addresss '2'.\r\n"
         "Check cables, power supply and communications node address",
         "TIMEOUT"},
        {99, "ERROR - Invalid COM port, COM0", "ERROR - Invalid COM port, COM0"},
        {105, "ERROR - Invalid COM port, COM6", "ERROR - Invalid COM port, COM6"},
        {199, "ERROR - Invalid COM port, COM100", "ERROR - Invalid COM port, COM100"},
        {200, "Not known", "Not known"},
        {11, "Not known", "Not known"},
        {98, "Not known", "Not known"},
        {-1, "Not known", "Not known"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Port 3 and node 2 appear in the time-out text; the short name is looked up from the code
        // alone.
        EXPECT_EQ(CommsErrorMessage(c.code, 3, 2), QString::fromLatin1(c.message));
        EXPECT_EQ(GetCommsErrorMessage(c.code), QString::fromLatin1(c.shortName));
    }
}

TEST(KelvoTexts, ErrorCaptionsSetMessageCaptionAndColour)
{
    struct Case {
        bool link;
        int code;
        const char *message;
        const char *caption; // nullptr: the caption stays
        TKelvoColour colour;
    };
    // Programmer errors show just the number, link errors the number and the short name.
    // Programmer code 10 and link code 0 change the message but leave the caption and stay black.
    const Case cases[] = {
        {false, 10, "The attached programmer has rebooted and is ready for operation again", nullptr,
         TKelvoColour::Black},
        {false, 11, "Programmer Controlled Target Power Supply - D/A voltage setup failed", "Error (11)",
         TKelvoColour::Red},
        {false, 50, "Error code 50", "Error (50)", TKelvoColour::Red},
        {true, 105, "ERROR - Invalid COM port, COM6",
         "Programmer Reported Error (105) ERROR - Invalid COM port, COM6", TKelvoColour::Red},
        {true, 11, "Not known", "Programmer Reported Error (11) Not known", TKelvoColour::Red},
        {true, 0, "", nullptr, TKelvoColour::Black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Channel channel;
        TKelvo &kelvo = channel.kelvo;
        // Both texts are set before the watcher exists, so they do not appear among its messages.
        kelvo.SetCurrentStatusCaption(QStringLiteral("before"));
        kelvo.SetCurrentErrorMessage(QStringLiteral("old"));
        Watcher watcher(kelvo);
        c.link ? kelvo.SetCommsErrorCaption(c.code) : kelvo.SetSystemErrorCaption(c.code);
        EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QString::fromLatin1(c.message));
        const QString caption = c.caption ? QString::fromLatin1(c.caption) : QStringLiteral("before");
        EXPECT_EQ(kelvo.GetCurrentStatusCaption(), caption);
        EXPECT_EQ(kelvo.StatusLabelText(), caption);
        EXPECT_EQ(kelvo.StatusColour(), c.colour);
        // A new caption reaches the owner exactly once; a caption that stays sends nothing.
        EXPECT_EQ(watcher.messages, c.caption ? QStringList{caption} : QStringList{});
        if (c.caption) {
            // The hint belonged to the state shown before, so an error caption empties it.
            EXPECT_TRUE(kelvo.StatusHint().isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------
// Caption refresh and program state

TEST(KelvoFrame, NewChannelShowsNoStateUntilFirstGoodPoll)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    Watcher watcher(kelvo);
    kelvo.SetSystemStatus(1); // error codes still "not read"
    EXPECT_TRUE(kelvo.GetCurrentStatusCaption().isEmpty());
    // A state alone does not count as contact: until the link code has been read as good, the
    // channel stands in psCommsError.
    EXPECT_EQ(kelvo.GetProgramState(), psCommsError);

    channel.poll(0, 0, 1);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Programmer is Waiting"));
    EXPECT_EQ(kelvo.StatusHint(), QStringLiteral("Waiting for a command from the PC"));
    EXPECT_EQ(kelvo.LargeStatusText(), QStringLiteral("Status: Programmer is Waiting"));
    EXPECT_EQ(kelvo.GetProgramState(), psStopped);
    EXPECT_EQ(kelvo.PictureIndex(), 1); // pair 0, second picture in front
    // One message in total shows that the early state sent nothing to the owner, not even an empty
    // text.
    EXPECT_EQ(watcher.messages, QStringList{QStringLiteral("Programmer is Waiting")});
}

TEST(KelvoFrame, FailedPollShowsTimeoutUntilNextGoodPoll)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // Port and node are set before the poll because the time-out message is built from them.
    kelvo.ComNumber = 3;
    kelvo.SetAddressNode(2);
    channel.poll(0, 0, 1);
    Watcher watcher(kelvo);

    // When the link fails, nothing else could be read, so the programmer error and the state go in
    // as -1.
    channel.poll(25, -1, -1);
    // Draws the captions once more from the stored codes. The message list at the end still holds
    // the time-out once, so this redraw must not send it again.
    kelvo.SetCaptions();
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Programmer Reported Error (25) TIMEOUT"));
    EXPECT_TRUE(kelvo.GetCurrentErrorMessage().startsWith(
        QStringLiteral("Communication Timeout with programmer connected to PC on port COM3 and addresss '2'.")));
    EXPECT_EQ(kelvo.StatusColour(), TKelvoColour::Red);
    EXPECT_EQ(kelvo.GetProgramState(), psCommsError);
    EXPECT_EQ(kelvo.PictureIndex(), 13);

    // One good poll undoes everything the error had set: caption, message, colour and picture
    // state.
    channel.poll(0, 0, 1);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Programmer is Waiting"));
    EXPECT_TRUE(kelvo.GetCurrentErrorMessage().isEmpty());
    EXPECT_EQ(kelvo.StatusColour(), TKelvoColour::Black);
    EXPECT_EQ(kelvo.GetProgramState(), psStopped);
    EXPECT_EQ(watcher.messages, (QStringList{QStringLiteral("Programmer Reported Error (25) TIMEOUT"),
                                             QStringLiteral("Programmer is Waiting")}));
}

TEST(KelvoFrame, ClearedProgrammerErrorRedrawsUnchangedState)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // All three polls carry state 1, so the last one brings no new state. The cleared error itself
    // must cause the redraw, or "Error (11)" would stay.
    channel.poll(0, 0, 1);
    channel.poll(0, 11, 1);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Error (11)"));
    EXPECT_EQ(kelvo.GetProgramState(), psKelvoError);
    channel.poll(0, 0, 1);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Programmer is Waiting"));
    EXPECT_EQ(kelvo.GetProgramState(), psStopped);
}

TEST(KelvoFrame, ProgramStateFollowsCodes)
{
    struct Case {
        int comms, error, state;
        TProgramState expected;
    };
    // The link code decides first: 12 gives psCommsError. Next comes the programmer error, where
    // 11 and 39 give psKelvoError and 40 gives psPhoneError. Code 10 does not count here, so state
    // 23 still gives psProgramming.
    const Case cases[] = {
        {0, 0, 0, psStopped},     {0, 0, 2, psProgramming}, {0, 0, 36, psProgramming},
        {0, 0, 37, psSuccess},    {0, 0, 39, psSuccess},    {0, 10, 23, psProgramming},
        {0, 11, 1, psKelvoError}, {0, 39, 1, psKelvoError}, {0, 40, 1, psPhoneError},
        {12, 0, 1, psCommsError},
        // states without a rule keep the picture of the state before
        {0, 0, 38, psProgramming}, {0, 0, 40, psProgramming}, {0, 0, -2, psProgramming},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.comms << "/" << c.error << "/" << c.state);
        Channel channel;
        // State 5 puts the channel in psProgramming first, so the states without a rule have
        // something to keep.
        channel.poll(0, 0, 5);
        channel.poll(c.comms, c.error, c.state);
        EXPECT_EQ(channel.kelvo.GetProgramState(), c.expected);
    }
}

TEST(KelvoFrame, StateCaptionsAndErrorMessage)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    channel.poll(0, 0, 5);

    kelvo.SetCurrentErrorMessage(QStringLiteral("keep\tme"));
    // A tab is stored as three spaces.
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("keep   me"));
    // States 37 and 39 change the caption but keep the message, so the operator can still read it
    // while the target is being disconnected. State 38 clears it.
    kelvo.SetSystemStatus(37);
    kelvo.SetSystemStatus(39);
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("keep   me")); // waiting states keep it
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for target to Disconnect"));
    kelvo.SetSystemStatus(38);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for target to run"));
    EXPECT_TRUE(kelvo.GetCurrentErrorMessage().isEmpty());

    // Error 10 shows its message in black and leaves the picture to the state.
    channel.poll(0, 10, 5);
    EXPECT_EQ(kelvo.ErrorMessageColour(), TKelvoColour::Black);
    // The caption is still that of state 38: while code 10 is set, the new state 5 moves the
    // picture but does not redraw the caption.
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for target to run"));
    EXPECT_EQ(kelvo.GetProgramState(), psProgramming);
    // From code 10 to 40 the state stays the same, yet the message and its colour must follow the
    // error.
    channel.poll(0, 40, 5);
    EXPECT_EQ(kelvo.ErrorMessageColour(), TKelvoColour::Red);
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("Entering programming mode - FAIL"));
}

TEST(KelvoFrame, OverrideTakesPrecedenceUntilCleared)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    channel.poll(0, 0, 1);
    // The message goes in before the override, because an override protects the text it finds.
    kelvo.SetCurrentErrorMessage(QStringLiteral("script failed"));
    kelvo.SetOverrideError(oeScriptError);
    EXPECT_EQ(kelvo.GetProgramState(), psPhoneError);

    // Link error 25 would normally win and change caption and state. Under the override both codes
    // are only stored.
    channel.poll(25, 41, 1);
    EXPECT_EQ(kelvo.GetCommsErrorStatus(), 25); // stored, not shown
    EXPECT_EQ(kelvo.GetSystemErrorStatus(), 41);
    EXPECT_EQ(kelvo.GetProgramState(), psPhoneError);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Programmer is Waiting"));
    // An empty message is ignored while the override holds, so the script's error text cannot be
    // wiped.
    kelvo.SetCurrentErrorMessage({});
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("script failed"));

    // Clearing the override shows the stored codes at once, without another poll. Both 25 and 41
    // are waiting, and the link error wins.
    kelvo.SetOverrideError(oeNone);
    EXPECT_EQ(kelvo.GetProgramState(), psCommsError);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Programmer Reported Error (25) TIMEOUT"));
}

TEST(KelvoFrame, OverrideConditionsShowTheirTexts)
{
    struct Case {
        TOverrideError value;
        TProgramState state;
        const char *caption; // nullptr: the programmer's
        const char *hint;
    };
    // The first two overrides change only the program state and keep the programmer's caption; the
    // other three bring a caption and hint of their own. The empty barcode hint is checked as
    // empty, while null skips the check.
    const Case cases[] = {
        {oeScriptError, psPhoneError, nullptr, nullptr},
        {oeDBWait, psDBWait, nullptr, nullptr},
        {oeBarcode, psBarcode, "Now Waiting for Barcode", ""},
        {oeWaitDisconnect, psSuccess, "Waiting to Disconnect", "Waiting for Target to Disconnect"},
        {oeTargetSense, psWaiting, "Waiting to Connect", "Waiting for Manual Connect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.value));
        Channel channel;
        TKelvo &kelvo = channel.kelvo;
        Watcher watcher(kelvo);
        channel.poll(0, 0, 1);
        // The good poll has already sent its own caption to the owner and the list, so both
        // records start again here.
        watcher.messages.clear();
        watcher.listWrites.clear();
        kelvo.SetOverrideError(c.value);
        // The second call with the same value tells a text sent once from a text repeated on each
        // call.
        kelvo.SetOverrideError(c.value);
        const QString caption = c.caption ? QString::fromLatin1(c.caption) : QStringLiteral("Programmer is Waiting");
        EXPECT_EQ(kelvo.GetProgramState(), c.state);
        EXPECT_EQ(kelvo.StatusLabelText(), caption);
        if (c.hint) {
            EXPECT_EQ(kelvo.StatusHint(), QString::fromLatin1(c.hint));
        }
        EXPECT_EQ(watcher.messages, c.caption ? QStringList{caption} : QStringList{});
        // Every call repeats the text to the channel list.
        EXPECT_EQ(watcher.listWrites, QStringList(2, QStringLiteral("0|-1|IN PROGRESS|%1|-1|0").arg(caption)));
    }
}

TEST(KelvoFrame, PictureWaitsForVisibilityAndUpdates)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // While updating is on, the program state moves but the picture waits; -1 means that none has
    // been drawn.
    kelvo.SetUpdating(true);
    channel.poll(0, 0, 1);
    EXPECT_EQ(kelvo.GetProgramState(), psStopped);
    EXPECT_EQ(kelvo.PictureIndex(), -1);
    // Ending the update draws the picture for the state reached meanwhile.
    kelvo.SetUpdating(false);
    EXPECT_EQ(kelvo.PictureIndex(), 1);

    kelvo.FlashBitmap(true);
    // Flashing brings the other picture of pair 0 to the front, so the index goes from 1 to 0.
    EXPECT_EQ(kelvo.PictureIndex(), 0);
    kelvo.SetOverrideError(oeBarcode);
    EXPECT_EQ(kelvo.PictureIndex(), 16);
    kelvo.SetProgramState(psNone);
    // psNone has no picture of its own and leaves the last one in place.
    EXPECT_EQ(kelvo.PictureIndex(), 16);

    // A hidden channel records the new state but does not draw it, so the index stays at 16.
    kelvo.SetVisible(false);
    kelvo.SetProgramState(psSuccess);
    EXPECT_EQ(kelvo.GetProgramState(), psSuccess);
    EXPECT_EQ(kelvo.PictureIndex(), 16);
}

TEST(KelvoFrame, FailedChannelBlinksFirstNote)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // The blinking applies to a failed channel, and a script error makes it one without any poll.
    kelvo.SetOverrideError(oeScriptError);
    kelvo.FlashBitmap(true);
    // The two phases swap text and background: red on white, then white on red.
    EXPECT_EQ(kelvo.NoteColour(0), TKelvoColour::Red);
    EXPECT_EQ(kelvo.FirstNoteBackground(), TKelvoColour::White);
    kelvo.FlashBitmap(false);
    EXPECT_EQ(kelvo.NoteColour(0), TKelvoColour::White);
    EXPECT_EQ(kelvo.FirstNoteBackground(), TKelvoColour::Red);
}

// ---------------------------------------------------------------------------
// Unchanged values

TEST(KelvoFrame, UnchangedValuesChangeNothing)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    Watcher watcher(kelvo);
    // Zero means no multiplexer, which brings the report button under the control of the channel
    // itself.
    kelvo.MUXCount = 0;
    channel.poll(0, 0, 5);
    kelvo.SetCurrentErrorMessage(QStringLiteral("message"));
    kelvo.SetId(7);
    kelvo.SetVersionNumber(QStringLiteral("1.2"));
    kelvo.SetTitle(QStringLiteral("title"));
    kelvo.SetDisplayNotes(QStringLiteral("a\\nb"));
    kelvo.SetShowDisplayNotes(true);
    kelvo.SetScriptTimeLabel(QStringLiteral("00:05"));
    kelvo.SetDisplayParameter(QStringLiteral("SN=1"));
    kelvo.SetProjectDescriptions(QStringLiteral("p1,p2"));
    kelvo.SetMachineName(QStringLiteral("Channel 1"));
    kelvo.SetConnectionState(csAbort);
    // Comes after the poll and the message, since an override would hold back what they show. The
    // later repeat of the poll then meets an override that is already in force.
    kelvo.SetOverrideError(oeDBWait);
    kelvo.SetProgramState(psDBWait);

    // The first round only sets the values. Counting starts here, and the second round must not
    // add a single change signal.
    watcher.changes = watcher.connectEvents = 0;
    watcher.messages.clear();
    channel.poll(0, 0, 5);
    // Flags and ident were not set in the first round, so 0 here and -1 below repeat their
    // starting values.
    kelvo.SetSystemFlags(0);
    kelvo.SetCurrentErrorMessage(QStringLiteral("message"));
    kelvo.SetId(7);
    kelvo.SetVersionNumber(QStringLiteral("1.2"));
    kelvo.SetTitle(QStringLiteral("title"));
    kelvo.SetDisplayNotes(QStringLiteral("a\\nb"));
    kelvo.SetShowDisplayNotes(true);
    kelvo.SetScriptTimeLabel(QStringLiteral("00:05"));
    kelvo.SetDisplayParameter(QStringLiteral("SN=1"));
    kelvo.SetProjectDescriptions(QStringLiteral("p1,p2"));
    kelvo.SetMachineName(QStringLiteral("Channel 1"));
    kelvo.SetIdent(-1);
    kelvo.SetOverrideError(oeDBWait);
    kelvo.SetProgramState(psDBWait);
    kelvo.SetConnectionState(csAbort);
    EXPECT_EQ(watcher.changes, 0);
    EXPECT_TRUE(watcher.messages.isEmpty()); // the status text is not sent twice
    EXPECT_EQ(watcher.connectEvents, 1);     // fired on every call
}

// ---------------------------------------------------------------------------
// Connect and abort buttons

TEST(KelvoFrame, ButtonPressesMoveTheConnectionState)
{
    struct Case {
        TConnectionState from;
        TKelvoButtonId pressed;
        TConnectionState to;
        bool abortedBefore;
        bool abortedAfter;
    };
    // Abort leads to csAborting from all six states and sets the flag, even when an abort is
    // already running. Connect starts from csConnect, confirms from csDisconnect and otherwise
    // returns to csConnect. Only the real start clears the flag. Report touches neither state nor
    // flag.
    const Case cases[] = {
        {csNone, TKelvoButtonId::Abort, csAborting, false, true},
        {csConnect, TKelvoButtonId::Abort, csAborting, false, true},
        {csAbort, TKelvoButtonId::Abort, csAborting, false, true},
        {csAborting, TKelvoButtonId::Abort, csAborting, false, true},
        {csDisconnect, TKelvoButtonId::Abort, csAborting, false, true},
        {csDisconnecting, TKelvoButtonId::Abort, csAborting, false, true},
        {csConnect, TKelvoButtonId::Connect, csAbort, true, false},
        {csDisconnect, TKelvoButtonId::Connect, csDisconnecting, true, true},
        {csNone, TKelvoButtonId::Connect, csConnect, true, true},
        {csAbort, TKelvoButtonId::Connect, csConnect, true, true},
        {csAborting, TKelvoButtonId::Connect, csConnect, true, true},
        {csDisconnecting, TKelvoButtonId::Connect, csConnect, true, true},
        {csAbort, TKelvoButtonId::Report, csAbort, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " " << int(c.pressed));
        Channel channel;
        TKelvo &kelvo = channel.kelvo;
        kelvo.SetConnectionState(c.from);
        // The flag is set after the state and before the watcher is made, so the press alone
        // accounts for what is measured.
        kelvo.Aborted = c.abortedBefore;
        Watcher watcher(kelvo);
        kelvo.sbtnConnectClick(c.pressed);
        EXPECT_EQ(kelvo.ConnectionState(), c.to);
        EXPECT_EQ(kelvo.Aborted, c.abortedAfter);
        // Abort fires the event even from csAborting, where the state does not change; Report
        // fires none.
        EXPECT_EQ(watcher.connectEvents, c.pressed == TKelvoButtonId::Report ? 0 : 1);
    }
}

TEST(KelvoFrame, ConnectionStatesDrawTheButtons)
{
    const QString start = QStringLiteral("Click button to start the programming sequence");
    const QString abortHint = QStringLiteral("Click button to ABORT the programming channel.");
    const QString disconnectHint = QStringLiteral(
        "Click button to indicate that the Target System has been disconnected from the programming channel.");
    struct Case {
        TConnectionState state;
        TKelvoButton connect;
        TKelvoButton abort;
    };
    // Reached in this order from a fresh channel with manual connect on.
    const Case cases[] = {
        {csConnect, {"Go", start, true, true, 0}, {}},
        {csAbort, {"Go", start, true, false, 0}, {"Stop", abortHint, true, true, 1}},
        {csAborting, {"Go", start, true, false, 0}, {"Stopping", "Now Aborting", true, false, 1}},
        {csDisconnect, {"Out", disconnectHint, true, false, 2}, {"Stop", "Now Aborting", true, false, 1}},
        {csDisconnecting, {"Leaving", "", true, false, 2}, {"Stop", "Now Aborting", true, false, 1}},
        {csNone, {"Leaving", "", false, false, 2}, {"Stop", "", true, false, 1}},
    };
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // The captions are taken from these strings when a state is drawn, so they are set before the
    // first state.
    kelvo.ConnectString = QStringLiteral("Go");
    kelvo.AbortString = QStringLiteral("Stop");
    kelvo.AbortingString = QStringLiteral("Stopping");
    kelvo.DisconnectString = QStringLiteral("Out");
    kelvo.DisconnectingString = QStringLiteral("Leaving");
    kelvo.SetManualConnect(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        // One channel runs through all rows; a fresh one per row would lose the captions and hints
        // carried over.
        kelvo.SetConnectionState(c.state);
        EXPECT_EQ(kelvo.Button(TKelvoButtonId::Connect), c.connect);
        EXPECT_EQ(kelvo.Button(TKelvoButtonId::Abort), c.abort);
    }

    // Broadcast channels keep both buttons hidden.
    kelvo.DoBroadcastIfPossible = true;
    // Without broadcast, csConnect shows the connect button and csAbort shows both, so these two
    // states would reveal a button that is not held back.
    kelvo.SetConnectionState(csConnect);
    kelvo.SetConnectionState(csAbort);
    EXPECT_FALSE(kelvo.Button(TKelvoButtonId::Connect).visible);
    EXPECT_FALSE(kelvo.Button(TKelvoButtonId::Abort).visible);
}

TEST(KelvoFrame, DisconnectColoursNotesByOutcome)
{
    for (bool failed : {false, true}) {
        Channel channel;
        TKelvo &kelvo = channel.kelvo;
        // The override is what makes the channel failed. The other channel has never been polled
        // and still counts as good, so its notes turn green.
        if (failed)
            kelvo.SetOverrideError(oeScriptError);
        kelvo.SetConnectionState(csDisconnect);
        const TKelvoColour expected = failed ? TKelvoColour::Red : TKelvoColour::Green;
        EXPECT_EQ(kelvo.NoteColour(0), expected);
        EXPECT_EQ(kelvo.NoteColour(1), expected);
        // A new start resets the colour to black even though the failed channel still has its
        // override.
        kelvo.SetConnectionState(csConnect);
        EXPECT_EQ(kelvo.NoteColour(0), TKelvoColour::Black);
    }
}

TEST(KelvoFrame, ReportButtonFollowsRecordWithoutMultiplexer)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // Button() must return a reference to the live button, because the checks below read later
    // changes through this one name.
    const TKelvoButton &report = kelvo.Button(TKelvoButtonId::Report);
    // The multiplexer count still has its starting value here, so a new record id leaves the
    // report button alone.
    kelvo.SetId(5); // with a multiplexer the channel list decides
    EXPECT_EQ(report.caption, QStringLiteral("Report"));
    EXPECT_FALSE(report.enabled);

    kelvo.MUXCount = 0;
    // An open record that is still being programmed has no finished report, so the button is
    // disabled until csDisconnect.
    kelvo.SetConnectionState(csAbort);
    EXPECT_EQ(report.caption, QStringLiteral("Report"));
    EXPECT_FALSE(report.enabled);
    kelvo.SetConnectionState(csDisconnect);
    EXPECT_TRUE(report.enabled);
    kelvo.SetConnectionState(csAbort);
    // Without an open record the button offers the report before it, and changes at once without a
    // new connection state.
    kelvo.SetId(0);
    EXPECT_EQ(report.caption, QStringLiteral("Last Report"));
    EXPECT_TRUE(report.enabled);
}

// ---------------------------------------------------------------------------
// Identity, record and information rows

TEST(KelvoFrame, AddressCharacter)
{
    // Up to 9 the node is its own digit; from 10 on letters follow, so 35 is 25 places after A,
    // which is Z. A negative node shows a minus sign, while AddressNode() still returns the
    // number.
    const std::pair<int, char> cases[] = {{0, '0'}, {7, '7'}, {9, '9'}, {10, 'A'}, {11, 'B'}, {35, 'Z'}, {-5, '-'}};
    TKelvo kelvo;
    // Before a node is set there is no character to show.
    EXPECT_EQ(kelvo.AddressChar(), '\0');
    for (const auto &[node, expected] : cases) {
        kelvo.SetAddressNode(node);
        EXPECT_EQ(kelvo.AddressChar(), expected) << node;
        EXPECT_EQ(kelvo.AddressNode(), node);
    }
}

TEST(KelvoFrame, GetWordFields)
{
    struct Case {
        const char *text;
        int index;
        const char *separator;
        const char *expected;
    };
    // Fields count from 1, and outer blanks and tabs are cut off. An empty field between two
    // separators keeps its place, so "a,,c" has "c" as field 3. Past the end the result is empty
    // with a comma but "\n" with the two-character "\r\n"; the row with index 4 fixes that.
    const Case cases[] = {
        {"a,b", 1, ",", "a"},
        {"a,b", 2, ",", "b"},
        {"a,b", 3, ",", ""},
        {"a,b", 0, ",", ""},
        {"a,b", -1, ",", ""},
        {" a\t, b ", 1, ",", "a"},
        {" a\t, b ", 2, ",", "b"},
        {"a,,c", 2, ",", ""},
        {"a,,c", 3, ",", "c"},
        {"one\r\ntwo\r\nthree", 2, "\r\n", "two"},
        {"one\r\ntwo\r\nthree", 3, "\r\n", "three"},
        {"one\r\ntwo\r\nthree", 4, "\r\n", "\n"},
        {"SN=123", 2, "=", "123"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " #" << c.index);
        EXPECT_EQ(TKelvo::GetWord(QString::fromLatin1(c.text), c.index, QString::fromLatin1(c.separator)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(KelvoFrame, RecordIdAndScriptLabel)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    kelvo.SetScriptName(QStringLiteral("MAIN.SCR"));
    EXPECT_EQ(kelvo.ScriptLabelText(), QStringLiteral("MAIN.SCR"));
    // With no record open, the label announces the id that the next record will get.
    kelvo.SetNextId(5);
    EXPECT_EQ(kelvo.IdHeaderText(), QStringLiteral("Next Database ID"));
    EXPECT_EQ(kelvo.IdLabelText(), QStringLiteral("5"));

    kelvo.SetId(12);
    EXPECT_EQ(kelvo.IdHeaderText(), QStringLiteral("Database ID"));
    EXPECT_EQ(kelvo.IdLabelText(), QStringLiteral("12"));
    // The script label carries the id for as long as a record is open.
    EXPECT_EQ(kelvo.ScriptLabelText(), QStringLiteral("MAIN.SCR(Id=12)"));
    // The inserted script takes the place of the main one in the label, and information row 1
    // shows the same text.
    kelvo.SetInsertScriptName(QStringLiteral("PART.SCR"));
    EXPECT_EQ(kelvo.ScriptLabelText(), QStringLiteral("PART.SCR(Id=12)"));
    EXPECT_EQ(kelvo.InfoRow(1).values, QStringList{QStringLiteral("PART.SCR(Id=12)")});

    kelvo.SetNextId(5); // a record is open: the id label empties
    EXPECT_TRUE(kelvo.IdLabelText().isEmpty());
    // Closing the record also drops the inserted script, so the label returns to the main name
    // without an id.
    kelvo.SetId(-1);
    EXPECT_TRUE(kelvo.IdLabelText().isEmpty());
    EXPECT_EQ(kelvo.ScriptLabelText(), QStringLiteral("MAIN.SCR"));
}

TEST(KelvoFrame, NameVersionAndNotes)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    kelvo.SetMachineName(QStringLiteral("Line 1"));
    kelvo.SetBroadcastDisabled(true);
    // The mark is added only to the caption shown; GetMachineName() keeps returning the plain
    // name.
    EXPECT_EQ(kelvo.NameCaption(), QStringLiteral("Line 1\r- DISABLED"));
    EXPECT_EQ(kelvo.GetMachineName(), QStringLiteral("Line 1"));
    kelvo.SetBroadcastDisabled(false);
    EXPECT_EQ(kelvo.NameCaption(), QStringLiteral("Line 1"));

    EXPECT_TRUE(kelvo.GetVersionNumber().isEmpty());
    kelvo.SetVersionNumber(QStringLiteral("  V2.10\r\n"));
    EXPECT_EQ(kelvo.GetVersionNumber(), QStringLiteral("V2.10"));

    // Both a literal backslash-n and a real line break separate lines. There is room for two
    // notes, so the third line is dropped, and reading joins the two with "\r\n".
    kelvo.SetDisplayNotes(QStringLiteral("Fit the jig\\nthen press start\nthird line"));
    EXPECT_EQ(kelvo.NoteText(0), QStringLiteral("Fit the jig"));
    EXPECT_EQ(kelvo.NoteText(1), QStringLiteral("then press start"));
    EXPECT_EQ(kelvo.GetDisplayNotes(), QStringLiteral("Fit the jig\r\nthen press start"));
    kelvo.SetDisplayNotes(QStringLiteral("only one"));
    EXPECT_EQ(kelvo.NoteText(0), QStringLiteral("only one"));
}

TEST(KelvoFrame, DisplayParametersFillRowsEightToTen)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // Shows a row as "caption=first value". An empty row gives "=", and a row without values does
    // no harm, since value(0) is then empty.
    auto row = [&](int r) { return kelvo.InfoRow(r).caption + u'=' + kelvo.InfoRow(r).values.value(0); };
    // A, B and C take rows 8, 9 and 10. D matches no caption and finds no free row.
    for (const char *parameter : {"A=1", "B=2", "C=3", "D=4"})
        kelvo.SetDisplayParameter(QString::fromLatin1(parameter));
    EXPECT_EQ(row(8), QStringLiteral("D=4")); // all three full: row 8 is overwritten
    EXPECT_EQ(row(9), QStringLiteral("B=2"));
    EXPECT_EQ(row(10), QStringLiteral("C=3"));
    // A name that is already shown updates its own row, and blanks around name and value are cut
    // off.
    kelvo.SetDisplayParameter(QStringLiteral("B = 22 "));
    EXPECT_EQ(row(9), QStringLiteral("B=22"));
    // The barcode value comes from row 8, which holds D=4, although row 9 was written last.
    EXPECT_EQ(kelvo.GetBarcodeValue(), QStringLiteral("4"));

    // An empty parameter clears all three rows, captions included.
    kelvo.SetDisplayParameter({});
    for (int r = 8; r <= 10; ++r)
        EXPECT_EQ(row(r), QStringLiteral("="));
    kelvo.SetDisplayParameter(QStringLiteral("CODE 123")); // no name: the first row without a caption
    EXPECT_EQ(kelvo.GetBarcodeValue(), QStringLiteral("CODE 123"));

    TKelvo ownerless; // no rows to write
    ownerless.SetDisplayParameter(QStringLiteral("A=1"));
    // The value has nowhere to go without rows, so the call must neither fail nor keep it
    // elsewhere.
    EXPECT_EQ(ownerless.InfoRowCount(), 0);
    EXPECT_TRUE(ownerless.GetBarcodeValue().isEmpty());
}

TEST(KelvoFrame, ProjectRowsAndNVRFile)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // Rows are numbered 0 to 10; the fixed numbers used in these tests rely on that layout.
    EXPECT_EQ(kelvo.InfoRowCount(), 11);
    EXPECT_EQ(kelvo.InfoRow(0).caption, QStringLiteral("Programmer Name"));

    // Three rows, 3 to 5, hold projects, so the fourth entry is not shown there. The blank after
    // the comma is cut off.
    kelvo.SetProjectDescriptions(QStringLiteral("Boot=BOOT1, App=app2,Data=D3,Extra=E4"));
    EXPECT_EQ(kelvo.InfoRow(3).caption, QStringLiteral("Selected Projects"));
    EXPECT_EQ(kelvo.InfoRow(3).values, QStringList{QStringLiteral("Boot=BOOT1")});
    EXPECT_EQ(kelvo.InfoRow(4).values, QStringList{QStringLiteral("App=app2")});
    EXPECT_EQ(kelvo.InfoRow(5).values, QStringList{QStringLiteral("Data=D3")});

    // A pass is matched with the part after "=" and without regard to case, so both spellings mark
    // the row of App=app2.
    kelvo.AddAutoProgramPass(QStringLiteral("APP2"));
    kelvo.AddAutoProgramPass(QStringLiteral("app2"));
    // One project text plus two marks make three values; the row of the other project stays at
    // one.
    EXPECT_EQ(kelvo.InfoRow(4).values.size(), 3); // each pass adds a mark
    EXPECT_EQ(kelvo.InfoRow(3).values.size(), 1);
    kelvo.SetProjectDescriptions(QStringLiteral("App=app2"));
    // The shorter list leaves this row with a single empty value: the old project and both its
    // marks are gone.
    EXPECT_EQ(kelvo.InfoRow(4).values, QStringList{QString()});

    kelvo.SetAutoProgramProject(QStringLiteral("BOOT1"));
    EXPECT_EQ(kelvo.InfoRow(6).caption, QStringLiteral("Now Auto Programming"));
    EXPECT_EQ(kelvo.InfoRow(6).values.value(0), QStringLiteral("BOOT1"));
    kelvo.SetAutoProgramProject({});
    // Without a running project the caption goes as well as the value.
    EXPECT_TRUE(kelvo.InfoRow(6).caption.isEmpty());

    // Only the file name is shown. Both backslash and slash must count as separators, whatever
    // system the test runs on.
    kelvo.SetPromptNVRFileName(QStringLiteral("C:\\NVR\\board.nvr"));
    EXPECT_EQ(kelvo.InfoRow(7).caption, QStringLiteral("NVR Parameter File"));
    EXPECT_EQ(kelvo.InfoRow(7).values.value(0), QStringLiteral("board.nvr"));
    kelvo.SetPromptNVRFileName(QStringLiteral("/data/nvr/other.nvr"));
    EXPECT_EQ(kelvo.InfoRow(7).values.value(0), QStringLiteral("other.nvr"));
    kelvo.SetPromptNVRFileName({});
    EXPECT_TRUE(kelvo.InfoRow(7).caption.isEmpty());
    EXPECT_EQ(kelvo.PromptNVRFileName(), QString());
}

TEST(KelvoFrame, StatusTextReachesOwnerAndChannelList)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    // The ident is what the owner receives with each status message; it is set before the watcher
    // is made so that only captions are recorded.
    kelvo.SetIdent(4);
    kelvo.CurrentMUXChannel = 2;
    kelvo.SetId(9);
    Watcher watcher(kelvo);
    kelvo.SetCurrentStatusCaption(QStringLiteral("Programming"));
    // The same text again is not sent to the owner, but it is written to the channel list a second
    // time.
    kelvo.SetCurrentStatusCaption(QStringLiteral("Programming"));
    EXPECT_EQ(watcher.messages, QStringList{QStringLiteral("Programming")});
    EXPECT_EQ(watcher.lastZeno, 4);
    EXPECT_EQ(watcher.listWrites, QStringList(2, QStringLiteral("2|-1|IN PROGRESS|Programming|9|0")));

    kelvo.MUXCount = 0; // without a multiplexer the text goes to the first row
    // CurrentMUXChannel is still 2, yet the write goes to channel 0, because the multiplexer count
    // decides.
    kelvo.SetCurrentStatusCaption(QStringLiteral("Done"));
    EXPECT_EQ(watcher.listWrites.last(), QStringLiteral("0|-1|IN PROGRESS|Done|9|0"));
}

TEST(KelvoFrame, FailingHandlerDoesNotLoseLinkError)
{
    Channel channel;
    TKelvo &kelvo = channel.kelvo;
    channel.poll(0, 0, 1);
    // Link error 25 changes the caption, and the new caption is handed to this callback, so the
    // exception arises in the middle of SetCommsErrorStatus().
    kelvo.OnProgressMess = [](QObject *, int, const QString &) { throw std::runtime_error("host failed"); };
    EXPECT_NO_THROW(kelvo.SetCommsErrorStatus(25));
    // The exception must stay inside, and the code must be stored even though showing it failed.
    EXPECT_EQ(kelvo.GetCommsErrorStatus(), 25);
}
