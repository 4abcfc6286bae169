#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace platform;

TEST(MessageButtons, ModalResultsKeepTheClassLibraryValues)
{
    const std::pair<TMsgDlgBtn, TModalResult> cases[] = {
        {mbYes, 6}, {mbNo, 7}, {mbOK, 1}, {mbCancel, 2}, {mbAbort, 3},
        {mbRetry, 4}, {mbIgnore, 5}, {mbAll, 12}, {mbNoToAll, 13}, {mbYesToAll, 14},
    };
    for (const auto &[button, result] : cases)
        EXPECT_EQ(modalResultOf(button), result) << buttonCaption(button).toStdString();
}

TEST(MessageButtons, DefaultButtonFollowsTheClassLibrary)
{
    const std::pair<TMsgDlgButtons, TMsgDlgBtn> cases[] = {
        {{mbOK}, mbOK},
        {{mbYes, mbNo}, mbYes},
        {{mbOK, mbCancel}, mbOK},
        {{mbYes, mbNo, mbCancel}, mbYes},
        {{mbAbort, mbRetry, mbIgnore}, mbRetry},
        {{mbNo, mbCancel}, mbNo},
        {{mbIgnore, mbAbort}, mbAbort},
        {{}, mbOK},
    };
    for (const auto &[buttons, expected] : cases)
        EXPECT_EQ(defaultButton(buttons), expected);
}

TEST(TestNotifier, RecordsMessagesAndAnswersFromTheQueue)
{
    TestNotifier notifier;
    notifier.queueAnswer(mrNo);
    notifier.queueAnswer(mrCancel);

    EXPECT_EQ(notifier.showMessage("Overwrite?", mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(notifier.showMessage("Closed", mtInformation, {mbOK}), mrCancel);
    EXPECT_EQ(notifier.showMessage("Retry?", mtError, {mbAbort, mbRetry}), mrRetry);
    EXPECT_EQ(notifier.pendingAnswers(), 0);

    ASSERT_EQ(notifier.messages().size(), 3);
    EXPECT_EQ(notifier.messages()[0].text, "Overwrite?");
    EXPECT_EQ(notifier.messages()[0].type, mtConfirmation);
    EXPECT_EQ(notifier.messages()[0].buttons, (TMsgDlgButtons{mbNo, mbYes}));
    EXPECT_EQ(notifier.messages()[2].type, mtError);

    notifier.clear();
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST(CurrentNotifier, ScopedNotifierSwapsAndRestores)
{
    Notifier &console = currentNotifier();
    EXPECT_NE(dynamic_cast<ConsoleNotifier *>(&console), nullptr);
    {
        TestNotifier test;
        ScopedNotifier use(test);
        currentNotifier().showMessage("hello", mtInformation, {mbOK});
        EXPECT_EQ(test.messages().size(), 1);
    }
    EXPECT_EQ(&currentNotifier(), &console);
}

namespace {

struct Console {
    explicit Console(const QByteArray &typed, bool interactive)
        : input(typed), notifier(&inputDevice, &outputDevice, &errorDevice, interactive)
    {
        inputDevice.setBuffer(&input);
        inputDevice.open(QIODevice::ReadOnly);
        outputDevice.setBuffer(&output);
        outputDevice.open(QIODevice::WriteOnly);
        errorDevice.setBuffer(&errors);
        errorDevice.open(QIODevice::WriteOnly);
    }

    QByteArray input, output, errors;
    QBuffer inputDevice, outputDevice, errorDevice;
    ConsoleNotifier notifier;
};

} // namespace

TEST(ConsoleNotifier, UnattendedTakesTheDefaultWithoutReading)
{
    Console console("n\n", false);
    EXPECT_EQ(console.notifier.showMessage("Device not found", mtError, {mbAbort, mbRetry, mbIgnore}), mrRetry);
    EXPECT_EQ(console.notifier.showMessage("Done", mtInformation, {mbOK}), mrOk);
    EXPECT_EQ(console.errors, "Error: Device not found\n");
    EXPECT_EQ(console.output, "Information: Done\n");
    EXPECT_EQ(console.inputDevice.pos(), 0);
    // A question that deletes or overwrites is not answered for the operator.
    EXPECT_EQ(console.notifier.showMessage("Are you sure you want to delete INC2?", mtConfirmation, {mbYes, mbNo}),
              mrNo);
    EXPECT_EQ(console.inputDevice.pos(), 0);
}

TEST(ConsoleNotifier, AtATerminalAsksUntilAButtonIsNamed)
{
    struct Case {
        QByteArray typed;
        TMsgDlgButtons buttons;
        TModalResult expected;
    } cases[] = {
        {"n\n", {mbYes, mbNo}, mrNo},
        {"maybe\nNO\n", {mbYes, mbNo}, mrNo},
        {"\n", {mbYes, mbNo}, mrNo}, // a confirmation deletes or overwrites: Enter takes No
        {"", {mbYes, mbNo}, mrNo},   // nobody answered a confirmation
        {"y\n", {mbYes, mbNo, mbYesToAll}, mrYes},
        {"yes to all\n", {mbYes, mbNo, mbYesToAll}, mrYesToAll},
        {"NoToAll\n", {mbNo, mbNoToAll}, mrNoToAll},
        {"a\n", {mbAbort, mbAll}, mrAbort},
        {"cancel\n", {mbOK}, mrOk},
    };
    for (const Case &c : cases) {
        Console console(c.typed, true);
        EXPECT_EQ(console.notifier.showMessage("Overwrite?", mtConfirmation, c.buttons), c.expected)
            << c.typed.constData();
    }

    Console console("maybe\nno\n", true);
    console.notifier.showMessage("Overwrite?", mtConfirmation, {mbYes, mbNo});
    EXPECT_EQ(console.output, "Confirm: Overwrite?\nYes/No [No]: Yes/No [No]: ");

    // Any other question keeps its box's default.
    Console retry("\n", true);
    EXPECT_EQ(retry.notifier.showMessage("Test failed - retry?", mtError, {mbYes, mbNo, mbAbort}), mrYes);
    EXPECT_EQ(retry.output, "Yes/No/Abort [Yes]: ");
}
