#pragma once

// The demo camera's colour bars as a GStreamer source element of this
// process, "smptebarssrc": the same frames as videotestsrc's "smpte" pattern
// in BGRx, sliding sideways by "horizontal-speed" pixels a frame, with fresh
// noise in the bottom-right corner of every frame. videotestsrc paints every
// row of a moving pattern afresh in a colour format of its own and converts
// it; this element paints the three kinds of row once per frame size and
// copies them into place, turned by the frame's offset, which costs a
// fraction of that on every frame. Properties: "is-live" (paced by the
// clock, as a camera is) and "horizontal-speed".
namespace SmpteBarsSource {

// The element's name in pipeline descriptions.
inline constexpr const char* elementName = "smptebarssrc";

// Registers the element (GstSupport::ensureInitialized does, once);
// GStreamer must be initialised. Registering it again changes nothing.
void registerElement();

}  // namespace SmpteBarsSource
