// The pictures' own lettering: a 5 x 7 and a 3 x 5 bitmap alphabet for small
// labels, and a stroke alphabet with chamfered corners for large titles.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "picture.h"

namespace mkassets {

enum class BitmapFont { Small3x5, Label5x7 };

// Width in pixels of `text` in the font, with one column between letters.
int BitmapTextWidth(BitmapFont font, std::string_view text);

// Calls plot(x, y) for every set pixel of `text` with its top-left at (x, y).
// Letters the alphabet lacks are left out as blanks.
void ForEachBitmapPixel(BitmapFont font, int x, int y, std::string_view text,
                        const std::function<void(int, int)>& plot);

void DrawBitmapText(Picture& picture, BitmapFont font, int x, int y, std::string_view text,
                    uint8_t colour);

// Large lettering: the text laid out as thick strokes. A query tells for a
// point how far it lies from the nearest stroke's centre line and in which
// direction, so that pictures can shade bevels, outlines and shadows.
class StrokeText {
 public:
  // `unit` is the size in pixels of one step of the 4 x 6 letter grid;
  // `weight` the stroke's half thickness in grid steps.
  StrokeText(std::string_view text, double left, double top, double unit, double weight);

  struct Probe {
    double distance;  // from the nearest centre line, in pixels
    double nx, ny;    // unit vector from that line towards the point
  };
  Probe Query(double x, double y) const;
  bool Inside(double x, double y) const { return Query(x, y).distance <= halfWidth_; }

  double HalfWidth() const { return halfWidth_; }
  double Width() const { return width_; }    // in pixels, stroke overhang included
  double Height() const { return height_; }
  // The width a text would take at `unit` and `weight`, for centring.
  static double Measure(std::string_view text, double unit, double weight);

 private:
  struct Segment {
    double ax, ay, bx, by;
  };
  std::vector<Segment> segments_;
  double halfWidth_;
  double width_;
  double height_;
};

}  // namespace mkassets
