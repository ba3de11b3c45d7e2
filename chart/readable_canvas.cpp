#include "chart/readable_canvas.h"

#include <algorithm>
#include <cstdlib>

namespace vorelin {
namespace {

// Brightness 0 … 255 as the eye weighs red, green and blue.
int Brightness(Colour c) { return (299 * RedOf(c) + 587 * GreenOf(c) + 114 * BlueOf(c)) / 1000; }

// Colours nearer than this to the background are lost on it; the red and cyan of the bars
// on black, and dark colours a formula asks for on black, are far from it.
constexpr int kCloseDistance = 64;
// How far in brightness the replacement lies from the background: far enough to stay
// readable on the mid-grey boxes some texts sit on (the last-price marker).
constexpr int kContrast = 200;

// Brightness nearer than this is lost too, whatever the hue: yellow on white, blue on black.
constexpr int kCloseBrightness = 32;

bool Close(Colour a, Colour b) {
  const int r = RedOf(a) - RedOf(b), g = GreenOf(a) - GreenOf(b), bl = BlueOf(a) - BlueOf(b);
  return r * r + g * g + bl * bl < kCloseDistance * kCloseDistance ||
         std::abs(Brightness(a) - Brightness(b)) < kCloseBrightness;
}

}  // namespace

Colour ReadableOn(Colour colour, Colour background) {
  colour &= 0xFFFFFF;
  if (!Close(colour, background)) return colour;
  const int own = Brightness(colour);
  const int back = Brightness(background);
  auto channel = [](double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); };
  if (back >= 128) {
    // Darker, same hue: every channel scaled down.
    const double f = own > 0 ? static_cast<double>(std::max(back - kContrast, 0)) / own : 0.0;
    return Rgb(channel(RedOf(colour) * f), channel(GreenOf(colour) * f), channel(BlueOf(colour) * f));
  }
  // Lighter, same hue: mixed with white.
  const int target = std::min(back + kContrast, 255);
  const double t = own < 255 ? static_cast<double>(target - own) / (255 - own) : 0.0;
  auto lift = [&](int v) { return channel(v + (255 - v) * t); };
  return Rgb(lift(RedOf(colour)), lift(GreenOf(colour)), lift(BlueOf(colour)));
}

void ReadableCanvas::SetTextColour(Colour colour) {
  text_colour_ = colour;
  ApplyTextColour();
}

void ReadableCanvas::SetTextBackground(bool opaque, Colour background) {
  opaque_text_ = opaque;
  text_box_ = background;
  target_.SetTextBackground(opaque, background);
  ApplyTextColour();
}

void ReadableCanvas::ApplyTextColour() {
  target_.SetTextColour(ReadableOn(text_colour_, opaque_text_ ? text_box_ : background_));
}

void ReadableCanvas::SetPen(const Pen& pen) {
  Pen readable = pen;
  readable.colour = ReadableOn(pen.colour, background_);
  target_.SetPen(readable);
}

}  // namespace vorelin
