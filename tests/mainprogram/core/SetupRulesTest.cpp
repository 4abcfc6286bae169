// The settings dialog's barcode rules without a display: which controls
// can be used, and where a multiplexer channel's test reads.
#include "mainprogram/core/Setup.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupBarcodeRules, EnablesFollowScanningKindAndScanner)
{
    struct Case {
        const char *name;
        bool barcode, multiplexer;
        int scanner;
        TBarcodeEnables expected;
    };
    //                                               scan  multi  scanner port  id     edit
    const Case cases[] = {
        {"scanning off", false, true, 0, {false, false, false, false, false, false}},
        {"scanning off, scanner", false, false, 0, {false, false, false, false, false, false}},
        {"multiplexer", true, true, 0, {true, true, false, false, false, false}},
        {"serial scanner", true, false, 0, {true, false, true, true, false, true}},
        {"USB scanner", true, false, TSetup::kUSBScanner, {true, false, true, false, true, true}},
        {"no scanner chosen", true, false, -1, {true, false, true, true, false, false}},
        {"multiplexer, list on USB", true, true, TSetup::kUSBScanner, {true, true, false, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSetup setup;
        setup.Barcode = c.barcode;
        setup.MultiPlexer = c.multiplexer;
        setup.ScannerIndex = c.scanner;
        EXPECT_EQ(setup.BarcodeEnables(), c.expected);
    }
}

TEST(SetupBarcodeRules, ChannelsAboveThreeReadTheSecondHalf)
{
    struct Case {
        int channel;
        TMultiplexerInput expected;
    };
    const Case cases[] = {{0, {u'F', 1}}, {3, {u'F', 4}}, {4, {u'E', 1}}, {5, {u'E', 2}}, {15, {u'E', 4}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        TSetup setup;
        setup.BarcodeAdd1 = QStringLiteral("F");
        setup.BarcodeAdd2 = QStringLiteral("E");
        setup.Channel = c.channel;
        EXPECT_EQ(setup.MultiplexerInput(), c.expected);
    }
}

} // namespace
