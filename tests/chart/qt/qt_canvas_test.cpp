// QtCanvas keeps the raster conventions the chart's pixel rules assume.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "chart/icons.h"
#include "chart/qt/qt_canvas.h"

namespace vorelin {
namespace {

constexpr Colour kRed = 0x0000FF;

// Like a GDI pen line, LineTo colours its start point and stops one pixel before its end point,
// both across and down.
TEST(QtCanvas, LinesLeaveOutTheirEndPoint) {
  QtCanvas canvas(20, 20);
  canvas.SetPen({kRed, 1, PenStyle::kSolid});
  canvas.MoveTo(2, 5);
  canvas.LineTo(10, 5);
  EXPECT_EQ(canvas.GetPixel(2, 5), kRed);
  EXPECT_EQ(canvas.GetPixel(9, 5), kRed);
  EXPECT_EQ(canvas.GetPixel(10, 5), 0u);
  canvas.MoveTo(4, 8);
  canvas.LineTo(4, 12);
  EXPECT_EQ(canvas.GetPixel(4, 11), kRed);
  EXPECT_EQ(canvas.GetPixel(4, 12), 0u);
}

// Rectangle paints its pen border and brush fill, and FillRect its fill, over columns left …
// right-1 and rows top … bottom-1.
TEST(QtCanvas, BoxesExcludeRightAndBottom) {
  QtCanvas canvas(20, 20);
  canvas.SetPen({kRed, 1, PenStyle::kSolid});
  canvas.SetBrush({0x00FF00, false});
  canvas.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(canvas.GetPixel(2, 2), kRed);
  EXPECT_EQ(canvas.GetPixel(7, 5), kRed);
  EXPECT_EQ(canvas.GetPixel(4, 4), 0x00FF00u);
  EXPECT_EQ(canvas.GetPixel(8, 5), 0u);
  EXPECT_EQ(canvas.GetPixel(7, 6), 0u);
  canvas.FillRect(10, 10, 12, 11, 0xFFFFFF);
  EXPECT_EQ(canvas.GetPixel(11, 10), 0xFFFFFFu);
  EXPECT_EQ(canvas.GetPixel(12, 10), 0u);
  EXPECT_EQ(canvas.GetPixel(10, 11), 0u);
}

// Boxes with a thin solid border are drawn without QPainter; they must set exactly the pixels
// QPainter fills and strokes for them. The reference is drawn on a larger image, so that a
// box over the canvas' edge must show just the part of the whole box that lies on it.
TEST(QtCanvas, ThinBoxesSetThePixelsQPainterWould) {
  // The reference image is larger by a margin on every side. A box reaching past the canvas edge
  // is then drawn whole there, and only the part inside 40 × 30 is compared.
  constexpr int kWidth = 40, kHeight = 30, kMargin = 20;
  uint32_t seed = 5;
  // A fixed-seed linear congruential generator makes all 200 trials repeat on every run. It
  // returns bits 8 and up, reduced into 0 … n-1.
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int trial = 0; trial < 200; ++trial) {
    QtCanvas canvas(kWidth, kHeight);
    QImage want(kWidth + 3 * kMargin, kHeight + 3 * kMargin, QImage::Format_RGB32);
    want.fill(QColor(0, 0, 0));
    QPainter painter(&want);
    painter.translate(kMargin, kMargin);
    for (int box = 0; box < 6; ++box) {
      const int left = next(60) - 10, top = next(50) - 10;
      // right and bottom can come out smaller than left and top or equal to them, so the trials
      // also cover reversed and empty boxes.
      const int right = left + next(20) - 3, bottom = top + next(16) - 3;
      const Colour pen = static_cast<Colour>(next(0xFFFFFF));
      const Colour fill = static_cast<Colour>(next(0xFFFFFF));
      const QColor qpen(RedOf(pen), GreenOf(pen), BlueOf(pen));
      const QColor qfill(RedOf(fill), GreenOf(fill), BlueOf(fill));
      if (next(4) == 0) {
        canvas.FillRect(left, top, right, bottom, fill);
        // The reference fills only a positive-size box, so a reversed or empty FillRect must leave
        // the canvas untouched.
        if (right > left && bottom > top) painter.fillRect(left, top, right - left, bottom - top, qfill);
        continue;
      }
      const bool hollow = next(2) == 0;
      canvas.SetPen({pen, 1, PenStyle::kSolid});
      canvas.SetBrush({fill, hollow});
      canvas.Rectangle(left, top, right, bottom);
      // Rectangle sorts the corners first; a box less than one pixel across either way draws
      // nothing.
      const int l = std::min(left, right), r = std::max(left, right);
      const int t = std::min(top, bottom), b = std::max(top, bottom);
      if (r - l < 1 || b - t < 1) continue;
      if (!hollow) painter.fillRect(l, t, r - l, b - t, qfill);
      QPen thin(qpen);
      thin.setWidth(1);
      thin.setCapStyle(Qt::FlatCap);
      painter.setPen(thin);
      painter.setBrush(Qt::NoBrush);
      // A box one pixel thin is a single line covering l … r-1 and t … b-1. A larger one is
      // outlined with drawRect, whose 1-pixel pen covers one pixel beyond the given width and
      // height.
      if (r - l == 1 || b - t == 1) {
        painter.drawLine(l, t, r - 1, b - 1);
      } else {
        painter.drawRect(l, t, r - l - 1, b - t - 1);
      }
    }
    painter.end();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const QRgb p = want.pixel(x + kMargin, y + kMargin);
        const Colour expected = static_cast<Colour>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
        ASSERT_EQ(canvas.GetPixel(x, y), expected) << "trial " << trial << " at " << x << "," << y;
      }
    }
  }
}

TEST(QtCanvas, WidePensAndHollowBrushes) {
  QtCanvas canvas(30, 30);
  canvas.SetPen({kRed, 5, PenStyle::kSolid});
  canvas.MoveTo(5, 15);
  canvas.LineTo(25, 15);
  // A pen 5 pixels wide on row 15 covers rows 13 to 17.
  EXPECT_EQ(canvas.GetPixel(15, 13), kRed);
  EXPECT_EQ(canvas.GetPixel(15, 17), kRed);
  canvas.SetPen({0xFFFFFF, 1, PenStyle::kSolid});
  canvas.SetBrush({0, true});
  canvas.Rectangle(0, 0, 10, 10);
  // A hollow brush leaves the inside of the box as it was.
  EXPECT_EQ(canvas.GetPixel(5, 5), 0u);
}

TEST(QtCanvas, TextMetricsAndBackground) {
  QtCanvas canvas(200, 40);
  const Size wide = canvas.TextExtent("88888");
  const Size one = canvas.TextExtent("8");
  EXPECT_GT(one.width, 2);
  EXPECT_GT(one.height, 8);
  EXPECT_GT(wide.width, 4 * one.width);
  EXPECT_GT(canvas.TextExtent("日线").width, canvas.TextExtent("1").width);
  canvas.SetTextColour(0xFFFFFF);
  canvas.SetTextBackground(true, 0x800040);
  canvas.TextOut(10, 10, "8");
  // With an opaque text background, the box behind the glyph is painted too, including its
  // top-left pixel.
  EXPECT_EQ(canvas.GetPixel(10, 10), 0x800040u);  // opaque: the box is painted
  canvas.SetTextBackground(false, 0);
  canvas.TextOut(100, 10, "8");
  EXPECT_EQ(canvas.GetPixel(100, 10), 0u);
}

TEST(QtCanvas, StretchAndTransparentBitmaps) {
  QtCanvas canvas(40, 40);
  auto stamp = canvas.CreateBitmap(2, 1);
  stamp->SetPixel(0, 0, kRed);
  stamp->SetPixel(1, 0, 0x00FF00);
  // The 2 × 1 bitmap is stretched across 20 × 10: its left pixel fills columns 0 … 9 and its right
  // one columns 10 … 19. Column 20 is left out.
  canvas.StretchDraw(0, 0, 20, 10, *stamp);
  EXPECT_EQ(canvas.GetPixel(2, 5), kRed);
  EXPECT_EQ(canvas.GetPixel(17, 5), 0x00FF00u);
  EXPECT_EQ(canvas.GetPixel(20, 5), 0u);

  canvas.FillRect(0, 20, 40, 40, 0x808080);
  auto icon = MakeIcon(canvas, "IC1");
  ASSERT_NE(icon, nullptr);
  canvas.Draw(20, 20, *icon);
  EXPECT_EQ(canvas.GetPixel(20, 20), 0x808080u);  // transparent corner
  EXPECT_EQ(canvas.GetPixel(28, 30), kRed);       // the arrow's shaft
  // IC42 yields no icon at all, while IC100 does.
  EXPECT_EQ(MakeIcon(canvas, "IC42"), nullptr);
  EXPECT_NE(MakeIcon(canvas, "IC100"), nullptr);
}

}  // namespace
}  // namespace vorelin
