// The transaction layer: ids, time-outs, late answers, short responses and
// the gate's order.

#include "AwaitTask.h"
#include "Booth/PTPCommandChannel.h"
#include "Platform/PtpTransport.h"
#include "WaitUntil.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace ptpchanneltest {

// A link whose answers a test scripts: each command gets the reply and the
// delay the script gives for it; every command is kept.
class ScriptedPtpLink : public PtpTransport {
public:
    struct Scripted {
        PtpTransport::Reply reply;
        int delayMs = 0;
    };
    // Left empty, the link answers every command at once with code 0x2001 and no data.
    std::function<Scripted(const QByteArray& command, const QByteArray& outData)> script;
    // Filled in step with outData, so the same index in both lists belongs to one transaction.
    QList<QByteArray> commands;
    QList<QByteArray> outData;
    // Also counts answers whose sender has already given up, which is how a test knows that a late
    // answer has really arrived.
    int completionsDelivered = 0;

    // The time limit is ignored here. A time-out therefore comes either from the channel's own
    // timer or from the last field of a scripted reply.
    void requestSendPTPCommand(const QByteArray& command, const QByteArray& data, std::chrono::milliseconds,
                               Completion completion) override {
        commands.append(command);
        outData.append(data);
        const Scripted answer = script ? script(command, data) : Scripted{{{}, okResponse(command), {}, false}, 0};
        // Even a delay of 0 goes through the event loop, so the completion does not run inside
        // this call. With the link as context object, answers still pending are dropped when the
        // link is destroyed.
        QTimer::singleShot(answer.delayMs, this, [this, answer, completion] {
            ++completionsDelivered;
            completion(answer.reply);
        });
    }
    bool isConnected() const override { return true; }

    // Commands and responses share one header: length in bytes 0 to 3, type in 4 and 5, code in 6
    // and 7, transaction id from 8. So a command buffer without parameters becomes a response once
    // its type byte is 3, and it echoes the id of the command it answers.
    static QByteArray okResponse(const QByteArray& command, quint16 code = 0x2001) {
        QByteArray r = ptpCommandBuffer(code, ptpU32At(command, 8), {});
        r[4] = 3;
        return r;
    }
};

quint32 transactionOf(const QByteArray& command) { return ptpU32At(command, 8); }

}  // namespace ptpchanneltest

using namespace ptpchanneltest;

TEST(PTPCommandChannel, IdsStartAtOneAndGrowWhateverTheOutcome) {
    PTPCommandChannel channel;
    ScriptedPtpLink link;
    int call = 0;
    link.script = [&call](const QByteArray& command, const QByteArray&) -> ScriptedPtpLink::Scripted {
        // Three outcomes in turn: the camera answers with a code other than OK, the link itself
        // fails with a text, and a success that carries data.
        switch (call++) {
        case 0: return {{{}, ScriptedPtpLink::okResponse(command, 0x2019), {}, false}, 0};
        case 1: return {{{}, {}, QStringLiteral("The device was unplugged."), false}, 0};
        default: return {{QByteArray("abc"), ScriptedPtpLink::okResponse(command), {}, false}, 0};
        }
    };
    // Reading the next id does not use it up: the first command below still goes out with 1.
    EXPECT_EQ(channel.nextTransactionID(), 1u);
    // A code other than 0x2001 is returned as a value; the caller has to check it, as nothing is
    // thrown.
    EXPECT_EQ(awaitTask(channel.sendPTPCommand(&link, PTPOperationCode::initiateCapture, {0, 0})), 0x2019);
    try {
        awaitTask(channel.sendPTPCommand(&link, PTPOperationCode::setRemoteMode, {1}));
        ADD_FAILURE() << "a link failure must throw";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.textualForm(), QStringLiteral("commandFailed(\"The device was unplugged.\")"));
    }
    const PTPResponse third = awaitTask(
        channel.sendPTPCommandUnguarded(&link, PTPOperationCode::setDevicePropValueEx, {}, QByteArray("payload"), 5.0));
    EXPECT_EQ(third.code, 0x2001);
    EXPECT_EQ(third.data, QByteArray("abc"));

    ASSERT_EQ(link.commands.size(), 3);
    EXPECT_EQ(link.commands[0].toHex(), ptpCommandBuffer(0x100E, 1, {0, 0}).toHex());
    // The transaction that threw has used up id 2 all the same, so the next one does not repeat
    // it.
    EXPECT_EQ(transactionOf(link.commands[1]), 2u);
    EXPECT_EQ(transactionOf(link.commands[2]), 3u);
    EXPECT_EQ(link.outData, (QList<QByteArray>{{}, {}, QByteArray("payload")}));
    EXPECT_EQ(channel.nextTransactionID(), 4u);
    EXPECT_FALSE(channel.ptpGate().isBusy());
}

TEST(PTPCommandChannel, AResponseOfEightBytesIsReadAndOneOfSevenIsRefused) {
    PTPCommandChannel channel;
    ScriptedPtpLink link;
    // The script holds this by reference, so each assignment below changes the next answer.
    QByteArray response;
    link.script = [&response](const QByteArray&, const QByteArray&) -> ScriptedPtpLink::Scripted {
        return {{{}, response, {}, false}, 0};
    };
    // Length 8, type 3, then the code bytes 19 20, low byte first: 0x2019. The transaction id is
    // missing and is not needed to read the code.
    response = QByteArray::fromHex("0800000003001920");
    EXPECT_EQ(awaitTask(channel.sendPTPCommand(&link, PTPOperationCode::keepDeviceOn, {})), 0x2019);
    // The same bytes without the last one, which leaves only half of the code.
    response = QByteArray::fromHex("08000000030019");
    try {
        awaitTask(channel.sendPTPCommand(&link, PTPOperationCode::keepDeviceOn, {}));
        ADD_FAILURE() << "a 7-byte response must throw";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error, CaptureError::commandFailed(ptpShortResponseText));
        EXPECT_EQ(error.textualForm(), QStringLiteral("commandFailed(\"Camera sent back a response too short to read "
                                                      "a response code from.\")"));
    }
    EXPECT_FALSE(channel.ptpGate().isBusy());
}

TEST(PTPCommandChannel, ATimeOutWinsOnceAndTheLateAnswerChangesNothing) {
    PTPCommandChannel channel;
    ScriptedPtpLink link;
    int call = 0;
    link.script = [&call](const QByteArray& command, const QByteArray&) -> ScriptedPtpLink::Scripted {
        // The first answer comes long after its time-out; the second at once.
        return {{QByteArray("late"), ScriptedPtpLink::okResponse(command), {}, false}, call++ == 0 ? 300 : 0};
    };
    int outcomes = 0;
    std::optional<CaptureError> failure;
    auto first = [&]() -> QCoro::Task<void> {
        // The unguarded send leaves the gate to its caller, so this coroutine takes it first and
        // releases it after either outcome.
        co_await channel.ptpGate().acquire();
        try {
            // The limit is 0.05 s and the answer takes 300 ms, so the time-out comes first.
            QCoro::Task<PTPResponse> poll =
                channel.sendPTPCommandUnguarded(&link, PTPOperationCode::getEvent, {}, {}, 0.05);
            co_await std::move(poll);
        } catch (const CaptureError& error) {
            failure = error;
        }
        // Would reach 2 if the late answer resumed this coroutine a second time.
        ++outcomes;
        channel.ptpGate().release();
    };
    awaitTask(first());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->textualForm(), QStringLiteral("timedOut"));
    // The gate is free again and the next transaction runs while the late
    // answer is still on its way; the late one then resumes nobody.
    EXPECT_EQ(awaitTask(channel.sendPTPCommand(&link, PTPOperationCode::keepDeviceOn, {})), 0x2001);
    // Both answers must have been delivered before the count below proves anything.
    EXPECT_TRUE(waitUntil([&] { return link.completionsDelivered == 2; }));
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(channel.nextTransactionID(), 3u);
}

TEST(PTPCommandChannel, AGatedTransactionThatTimesOutReleasesTheGate) {
    PTPCommandChannel channel;
    ScriptedPtpLink link;
    link.script = [](const QByteArray& command, const QByteArray&) -> ScriptedPtpLink::Scripted {
        // The response itself is well formed with an OK code; the time-out flag still decides the
        // outcome.
        return {{{}, ScriptedPtpLink::okResponse(command), {}, true}, 0};  // the link's own time-out
    };
    try {
        awaitTask(channel.sendPTPCommand(&link, PTPOperationCode::remoteReleaseOn, {3}));
        ADD_FAILURE() << "a time-out must throw";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.kind(), CaptureError::Kind::timedOut);
    }
    EXPECT_FALSE(channel.ptpGate().isBusy());
}

TEST(PTPCommandGate, WaitersGetTheGateInTheOrderTheyAskedAndNobodySlipsIn) {
    PTPCommandGate gate;
    QStringList order;
    awaitTask(gate.acquire());
    EXPECT_TRUE(gate.isBusy());
    // A QCoro task starts running when called and stops at its first real wait, so each call below
    // has joined the queue by the time it returns.
    auto waiter = [&](QString name) -> QCoro::Task<void> {
        co_await gate.acquire();
        order << name;
    };
    auto a = waiter(QStringLiteral("a"));
    auto b = waiter(QStringLiteral("b"));
    auto c = waiter(QStringLiteral("c"));
    // The holder is not counted, only those still waiting.
    EXPECT_EQ(gate.waiterCount(), 3);

    gate.release();  // hand-over to "a": still busy, a newcomer has to queue
    EXPECT_TRUE(gate.isBusy());
    auto late = waiter(QStringLiteral("late"));
    ASSERT_TRUE(waitUntil([&] { return order.size() == 1; }));
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
    // Two releases without a wait between them: the first passes the gate to "c", the second on to
    // "late", and the order must hold even so.
    gate.release();
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "late"}));
    EXPECT_TRUE(gate.isBusy());
    // The fifth release for five acquisitions, the first one and four waiters; only now is nobody
    // left to take over.
    gate.release();
    EXPECT_FALSE(gate.isBusy());
    // A free gate is taken at once.
    auto immediate = gate.acquire();
    // Ready without a turn of the event loop, so the free gate did not suspend the caller.
    EXPECT_TRUE(immediate.isReady());
    EXPECT_TRUE(gate.isBusy());
}

TEST(CaptureError, TextualFormsNameTheCaseAndQuoteItsText) {
    EXPECT_EQ(CaptureError::commandFailed(QStringLiteral("x")).textualForm(), QStringLiteral("commandFailed(\"x\")"));
    EXPECT_EQ(CaptureError::downloadFailed(QStringLiteral("No data")).textualForm(),
              QStringLiteral("downloadFailed(\"No data\")"));
    EXPECT_EQ(CaptureError::notReady().textualForm(), QStringLiteral("notReady"));
    EXPECT_EQ(CaptureError::timedOut().textualForm(), QStringLiteral("timedOut"));
    EXPECT_EQ(CaptureError::unreadableImage().textualForm(), QStringLiteral("unreadableImage"));
    // what() gives a C string, so the characters are compared and not the pointers.
    EXPECT_STREQ(CaptureError::timedOut().what(), "timedOut");
}
