// The tests of a suite run one after the other in one process and write to
// one debug log: each test reads only the lines written since it began.

#include "PrintingTestSupport.h"

#include <QFileInfo>

namespace {

qint64 logSizeAtTestStart = 0;

class DebugLogMark : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        DebugLog::flush();
        logSizeAtTestStart = QFileInfo(DebugLog::filePath()).size();
    }
};

const bool debugLogMarkListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DebugLogMark);
    return true;
}();

}  // namespace

QString printingDebugLog() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A log grown past its limit was emptied: all of it is this test's.
    if (file.size() >= logSizeAtTestStart) file.seek(logSizeAtTestStart);
    return QString::fromUtf8(file.readAll());
}
