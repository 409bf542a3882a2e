// The clip player's H.264 decoder shares each picture's slices between its
// threads up to 1080p, and keeps frame threads for larger movies, checked
// on the decoder of a real playbin.

#include "TestClips.h"
#include "WaitUntil.h"

#include "Platform/ClipVideoPipeline.h"
#include "Platform/GstSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// The value name of the playing libav video decoder's "thread-type"; empty when
// there is no such decoder in the pipeline.
std::string decoderThreadType(GstElement* playbin) {
    std::string nick;
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && g_str_has_prefix(GST_OBJECT_NAME(factory), "avdec_")) {
            GValue threadType = G_VALUE_INIT;
            g_object_get_property(G_OBJECT(element), "thread-type", &threadType);
            gchar* text = gst_value_serialize(&threadType);
            nick = text ? text : "?";
            g_free(text);
            g_value_unset(&threadType);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return nick;
}

}  // namespace

TEST(ClipVideoPipelineDecoder, SlicesUpTo1080pFrameThreadsAbove) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        QSize size;
        const char* threadType;
    };
    const Case cases[] = {{{1920, 1080}, "Slice"}, {{640, 360}, "Slice"}, {{2560, 1440}, "Auto"}};
    for (const Case& c : cases) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("clip-%1.mp4").arg(c.size.width()));
        TestClips::VideoSpec spec;
        spec.seconds = 0.5;
        spec.size = c.size;
        ASSERT_TRUE(TestClips::makeVideo(path, spec)) << c.size.width();
        ClipVideoPipeline pipeline;
        pipeline.start(QUrl::fromLocalFile(path), false, false);
        ASSERT_TRUE(waitUntil([&] { return pipeline.framesDelivered() > 0; }, 15000)) << c.size.width();
        EXPECT_EQ(decoderThreadType(pipeline.element()), c.threadType) << c.size.width() << "x" << c.size.height();
    }
}

// Every bus message holds its source element; a player that kept them kept
// its whole pipeline (decoders, sockets, threads) once it was gone, a few
// pipelines per guest over an evening.
TEST(ClipVideoPipelineDecoder, APlayerThatGoesFreesItsWholePipeline) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("clip.mp4"));
    TestClips::VideoSpec spec;
    spec.seconds = 0.5;
    spec.size = QSize(320, 180);
    ASSERT_TRUE(TestClips::makeVideo(path, spec));
    for (const bool loop : {false, true}) {
        bool finalized = false;
        {
            ClipVideoPipeline pipeline;
            pipeline.start(QUrl::fromLocalFile(path), loop, false);
            ASSERT_TRUE(waitUntil([&] { return pipeline.framesDelivered() > 0; }, 15000)) << loop;
            g_object_weak_ref(G_OBJECT(pipeline.element()), [](gpointer done, GObject*) { *static_cast<bool*>(done) = true; },
                              &finalized);
        }
        EXPECT_TRUE(finalized) << (loop ? "a looping clip" : "a clip played once");
    }
}
