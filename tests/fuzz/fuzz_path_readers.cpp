// libFuzzer target for the UI kit's two SVG path readers: the line icons'
// compact reader (EventSVGShape) and the general lenient one
// (SVGPathParser / SVGPathShape). Any bytes: no crash, no hang, and every
// coordinate of every path they make is finite.

#include "UI/EventSVGShape.h"
#include "UI/SVGPathParser.h"

#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void requireFinite(const QPainterPath& path, const char* reader) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
            std::fprintf(stderr, "%s made a non-finite coordinate at element %d\n", reader, i);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size) {
    const QString d = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const EventSVGShape icon{d};
    requireFinite(icon.gridPath(), "EventSVGShape");
    requireFinite(icon.path(QRectF(0, 0, 48, 24)), "EventSVGShape");
    requireFinite(icon.path(QRectF(-1e6, 3, 1e9, 1e9)), "EventSVGShape");
    requireFinite(SVGPathParser::parse(d), "SVGPathParser");
    const SVGPathShape shape{d};
    requireFinite(shape.path(QRectF(0, 0, 48, 24)), "SVGPathShape");
    requireFinite(shape.path(QRectF(-1e6, 3, 1e9, 1e-9)), "SVGPathShape");
    return 0;
}
