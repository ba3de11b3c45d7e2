// Lines and texts stay readable on the chart's background: a pen or text colour close to it
// (a white line on the white theme, a dark blue one on the black) is drawn in a contrasting
// shade of the same hue; a text on an opaque box is kept readable on the box instead. Fills
// are left alone: hollow bars fill with the background on purpose.
#pragma once

#include <memory>

#include "chart/canvas.h"

namespace vorelin {

// `colour` itself when its brightness differs enough from `background`'s, else the same hue
// darkened (on a light background) or lightened (on a dark one) until it does.
Colour ReadableOn(Colour colour, Colour background);

// Forwards every call to `target`, with pen and text colours made readable on `background`.
class ReadableCanvas final : public Canvas {
 public:
  ReadableCanvas(Canvas& target, Colour background) : target_(target), background_(background) {}

  int Width() const override { return target_.Width(); }
  int Height() const override { return target_.Height(); }
  void SetPen(const Pen& pen) override;
  void SetBrush(const Brush& brush) override { target_.SetBrush(brush); }
  void SetFont(const Font& font) override { target_.SetFont(font); }
  const Font& CurrentFont() const override { return target_.CurrentFont(); }
  void SetTextColour(Colour colour) override;
  void SetTextBackground(bool opaque, Colour background) override;
  void MoveTo(int x, int y) override { target_.MoveTo(x, y); }
  void LineTo(int x, int y) override { target_.LineTo(x, y); }
  void Rectangle(int left, int top, int right, int bottom) override {
    target_.Rectangle(left, top, right, bottom);
  }
  void FillRect(int left, int top, int right, int bottom, Colour colour) override {
    target_.FillRect(left, top, right, bottom, colour);
  }
  void Ellipse(int left, int top, int right, int bottom) override {
    target_.Ellipse(left, top, right, bottom);
  }
  void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override {
    target_.Arc(left, top, right, bottom, x1, y1, x2, y2);
  }
  void Polygon(const std::vector<Point>& points) override { target_.Polygon(points); }
  void SetPixel(int x, int y, Colour colour) override { target_.SetPixel(x, y, colour); }
  Colour GetPixel(int x, int y) const override { return target_.GetPixel(x, y); }
  void TextOut(int x, int y, const std::string& utf8) override { target_.TextOut(x, y, utf8); }
  Size TextExtent(const std::string& utf8) const override { return target_.TextExtent(utf8); }
  std::unique_ptr<Canvas> CreateBitmap(int width, int height, bool transparent = false) const override {
    return target_.CreateBitmap(width, height, transparent);
  }
  void Draw(int x, int y, const Canvas& source) override { target_.Draw(x, y, source); }
  void StretchDraw(int left, int top, int right, int bottom, const Canvas& source) override {
    target_.StretchDraw(left, top, right, bottom, source);
  }
  RgbImage ReadPixels() const override { return target_.ReadPixels(); }

 private:
  void ApplyTextColour();

  Canvas& target_;
  Colour background_;
  Colour text_colour_ = 0xFFFFFF;  // as asked for, before it is made readable
  bool opaque_text_ = false;
  Colour text_box_ = 0;
};

}  // namespace vorelin
