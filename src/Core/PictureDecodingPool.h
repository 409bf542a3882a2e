#pragma once

class QThreadPool;

// The threads pictures are decoded on, apart from Qt's global pool. Qt's own
// painting and image conversions split large fills and conversions over the
// global pool's threads while the calling thread waits for them; a burst of
// picture decodes on those threads (a grid of camera photos arriving at
// once) would make each such wait last as long as a decode.
namespace PictureDecodingPool {

QThreadPool& threads();

}  // namespace PictureDecodingPool
