// Green-screen background removal of a 24-megapixel photo (6000 × 4000: the
// portrait in front of a green screen) onto a 1920 × 1080 backdrop, with the
// templates' default smoothness 11 and sensitivity 10. Target: at most 300 ms.

#include "EffectBench.h"
#include "Media/BackgroundRemovalProcessor.h"

#include <QLinearGradient>

namespace {

void GreenScreenOn24MP(benchmark::State& state) {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(20, 180, 60));
    {
        QPainter painter(&photo);
        painter.drawImage(QRect(1500, 500, 3000, 3000), EffectBench::astronaut());
    }
    QImage backdrop(1920, 1080, QImage::Format_RGB32);
    {
        QPainter painter(&backdrop);
        QLinearGradient gradient(0, 0, 1920, 1080);
        gradient.setColorAt(0, QColor(250, 200, 120));
        gradient.setColorAt(1, QColor(40, 30, 120));
        painter.fillRect(backdrop.rect(), gradient);
    }
    const QString mode = QStringLiteral("greenScreen");
    benchmark::DoNotOptimize(BackgroundRemovalProcessor::apply(photo, mode, backdrop, 11, 10));   // warm
    EffectBench::timed(state, QStringLiteral("greenScreen"), [&] {
        const QImage result = BackgroundRemovalProcessor::apply(photo, mode, backdrop, 11, 10);
        benchmark::DoNotOptimize(result.constBits());
    });
}

}  // namespace

BENCHMARK(GreenScreenOn24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("green screen, 24 MP", QStringLiteral("greenScreen"), 300);
    });
}
