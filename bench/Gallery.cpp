// The device gallery: merging, sorting and filtering 5,000 service items with
// 500 queued captures (target <= 5 ms) and the refresh's id comparison of
// the result (<= 1 ms); the attract screen's 480-pixel decode of a
// 12-megapixel JPEG against a full decode and scale of the same bytes in the
// same run (at least 3 times faster); and the first frame of a 1080p MP4
// (<= 300 ms).

#include "BenchMovies.h"
#include "BenchTable.h"
#include "EffectBench.h"

#include "Gallery/AttractImageModel.h"
#include "Gallery/DeviceGalleryViewModel.h"
#include "Model/BoothSettings.h"
#include "Platform/FirstFrameGrabber.h"
#include "Service/APIClient.h"
#include "Service/UploadQueue.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// Times the gallery's list work and picture decoding on inputs that are built once, on first use,
// and then reused. Each benchmark fetches its input before it hands the work to EffectBench::timed
// under a short name, and main's callback prints the figures by those same names, so a name must
// change in both places. main points the home and data folders at the temporary folder before a
// benchmark can create the upload queue. The folder therefore also outlives the queue, as function
// statics are destroyed in reverse order of construction.
QTemporaryDir& home() {
    static QTemporaryDir folder;
    return folder;
}

// The queue is built on a raw pointer to the client, so the client is declared first: members are
// destroyed in reverse order, and the queue goes before what it points to.
struct GalleryLists {
    QList<EventMedia> remote;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<UploadQueue> queue;
};

GalleryLists& lists() {
    static GalleryLists made = [] {
        GalleryLists l;
        const QDateTime start(QDate(2026, 6, 13), QTime(12, 0), Qt::UTC);
        for (int i = 0; i < 5000; ++i) {
            EventMedia item;
            item.id = QStringLiteral("srv-%1").arg(i);
            // The test for 5 comes first, so item 35, a multiple of both, is a video. The mix is
            // 1,000 videos, 572 gifs and 3,428 photos.
            item.mediaType = i % 5 == 0 ? QStringLiteral("video") : i % 7 == 0 ? QStringLiteral("gif") : QStringLiteral("photo");
            item.url = QStringLiteral("https://cdn.example/%1.jpg").arg(i);
            // 7919 shares no factor with 5000, so the items get 5,000 different seconds in
            // shuffled order, which leaves the sort real work: items 0, 1 and 2 land at 0, 2919
            // and 838.
            item.createdAt = start.addSecs((i * 7919) % 5000).toString(Qt::ISODate);
            item.isOriginal = i % 3 == 0;
            l.remote.append(item);
        }
        UploadQueue::Timing timing;
        timing.wakeInterval = std::chrono::hours(1);
        l.client = std::make_unique<APIClient>(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
        l.queue = std::make_unique<UploadQueue>(l.client.get(), timing);
        // Capture times step by 13 seconds and wrap once (item 385 lands at 5005 - 5000 = 5), so
        // they fall among the service items' times, not after them.
        for (int i = 0; i < 500; ++i)
            l.queue->enqueue("jpeg", "photo", "jpg", "evt", "session", start.addSecs(i * 13 % 5000), false, true, false,
                             std::nullopt);
        return l;
    }();
    return made;
}

QByteArray photo12MP() {
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        EffectBench::photo24MP(1).scaled(4242, 2828).save(&buffer, "JPEG", 90);
        return out;
    }();
    return bytes;
}

const QString& movie1080p() {
    static const QString path = [] {
        const QString file = home().path() + QStringLiteral("/clip.mp4");
        BenchMovies::makeRecording(file, 2);
        return file;
    }();
    return path;
}

void MergeSortFilter5500(benchmark::State& state) {
    BoothSettings settings;
    settings.setSharingStationMediaTypes(QStringLiteral("photo,gif"));
    settings.setSharingStationCaptureMode(QStringLiteral("branded"));
    DeviceGalleryViewModel::Dependencies deps;
    deps.uploadQueue = lists().queue.get();
    DeviceGalleryViewModel gallery(&settings, true, QStringLiteral("CODE"), deps);
    // Each pass is handed a list of its own, as a load hands over the
    // service's freshly read answer.
    std::vector<QList<EventMedia>> answers;
    // The registration fixes the iteration count, so 30 lists are built here before the clock
    // runs. Appending item by item gives each list its own storage; a plain copy would share it
    // until the first write.
    for (qint64 i = 0; i < state.max_iterations; ++i) {
        QList<EventMedia>& answer = answers.emplace_back();
        answer.reserve(lists().remote.size());
        for (const EventMedia& item : lists().remote) answer.append(item);
    }
    size_t pass = 0;
    EffectBench::timed(state, QStringLiteral("merge"), [&] {
        // A moved list has no other owner, so changing it need not copy 5,000 items first. If
        // there were more passes than lists, the shared list would stand in rather than an index
        // past the end.
        const QList<EventMedia> merged = gallery.mergedWithLocal(pass < answers.size() ? std::move(answers[pass++]) : lists().remote, QStringLiteral("evt"));
        benchmark::DoNotOptimize(merged.size());
        for (const EventMedia& item : merged) benchmark::DoNotOptimize(gallery.kindAllowed(item));
    });
}

void IdComparison5500(benchmark::State& state) {
    DeviceGalleryViewModel gallery(nullptr, true, std::nullopt, {.uploadQueue = lists().queue.get()});
    const QList<EventMedia> a = gallery.mergedWithLocal(lists().remote, QStringLiteral("evt"));
    // Equal copies that share no data, as a refresh's answer would be.
    QList<EventMedia> b;
    for (const EventMedia& item : a) {
        EventMedia copy = item;
        // Building the string from pointer and length copies its characters. A plain copy would
        // share them, and the comparison could then meet the same pointer on both sides.
        copy.id = QString(item.id.constData(), item.id.size());
        b.append(copy);
    }
    EffectBench::timed(state, QStringLiteral("ids"), [&] { benchmark::DoNotOptimize(DeviceGalleryViewModel::sameIds(a, b)); });
}

void FullDecodeAndScale(benchmark::State& state) {
    const QByteArray& bytes = photo12MP();
    EffectBench::timed(state, QStringLiteral("full"), [&] {
        // Keeping the aspect ratio turns 4242 x 2828 into 480 x 320.
        const QImage picture = QImage::fromData(bytes).scaled(480, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(picture.constBits());
    });
}

void AttractDownsample(benchmark::State& state) {
    const QByteArray& bytes = photo12MP();
    EffectBench::timed(state, QStringLiteral("attract"), [&] {
        const std::optional<QImage> picture = AttractImageModel::downsample(bytes, AttractImageModel::maxPixel);
        benchmark::DoNotOptimize(picture->constBits());
    });
}

void FirstFrame1080p(benchmark::State& state) {
    const QUrl url = QUrl::fromLocalFile(movie1080p());
    EffectBench::timed(state, QStringLiteral("frame"), [&] {
        const std::optional<QImage> frame = FirstFrameGrabber::grab(url);
        // The size check keeps a failed or smaller grab from passing as a fast one.
        if (!frame || frame->size() != QSize(1920, 1080)) state.SkipWithError("no 1080p frame");
    });
}

}  // namespace

BENCHMARK(MergeSortFilter5500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(IdComparison5500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(FullDecodeAndScale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AttractDownsample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstFrame1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    // The queued captures go to a folder of the benchmark's own.
    qputenv("HOME", home().path().toUtf8());
    qputenv("XDG_DATA_HOME", (home().path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home().path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home().path() + QStringLiteral("/cache")).toUtf8());
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("gallery: merge, sort and filters of 5000 + 500 items", QStringLiteral("merge"), 5);
        EffectBench::printAbsolute("gallery: id comparison of 5500 items", QStringLiteral("ids"), 1);
        // The limit is a share of the full decode's time: if that takes 90 ms, the attract decode
        // may take 30 ms.
        EffectBench::printRelative("gallery: attract 480 px decode of a 12 MP JPEG vs full decode + scale",
                                   QStringLiteral("attract"), QStringLiteral("full"), 1.0 / 3.0, "full decode + scale");
        EffectBench::printAbsolute("gallery: first frame of a 1080p MP4", QStringLiteral("frame"), 300);
    });
}
