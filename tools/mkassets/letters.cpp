// The pictures' alphabets: bitmap letters drawn row by row, and stroke
// letters as centre lines on a 4 x 6 grid.
#include "letters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace mkassets {

namespace {

// Holds two separate alphabets. Bitmap text is looked up glyph by glyph: FontOf picks a table,
// ShapeOf finds a character and its used columns, and Advance tells both the measuring and the
// plotting how far to move, so the two agree. Stroke text is geometry: StrokeText turns grid lines
// into segments at a fixed place and size when it is built, and Query tells how far a point lies
// from the nearest one, leaving the caller to decide what is ink, outline or shadow. Both match
// characters exactly, so lower case finds no glyph and leaves a gap.
struct BitmapGlyph {
  char ch;
  const char* rows;  // rows of '#' and '.', joined with no separator
};

// 5 x 7 letters; rows of five columns.
constexpr BitmapGlyph kLabelGlyphs[] = {
    {'A', ".###.#...##...#######...##...##...#"},
    {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."},
    {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....#....####.#....#....#####"},
    {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"},
    {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."},
    {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
    {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"},
    {'N', "#...##...###..##.#.##..###...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."},
    {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"},
    {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."},
    {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."},
    {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},
    {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."},
    {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."},
    {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"},
    {'3', "#####...#...#.....#.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."},
    {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."},
    {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."},
    {'9', ".###.#...##...#.####....#...#..##.."},
    {'.', "................................#.."},
    {',', "...........................#...#..."},
    {':', ".......#...................#......."},
    {'!', "..#....#....#....#....#.........#.."},
    {'-', "................###................"},
    {'#', ".#.#..#.#.#####.#.#.#####.#.#..#.#."},
    {'(', "...#...#...#....#....#.....#.....#."},
    {')', ".#.....#.....#....#....#...#...#..."},
    {'/', "....#....#...#...#...#...#....#...."},
    {'\'', "..#....#...#......................."},
    {'=', "..........#####.....#####.........."},
    {'+', ".......#....#..#####..#....#......."},
    {'?', ".###.#...#....#...#...#.........#.."},
};

// 3 x 5 letters; rows of three columns.
constexpr BitmapGlyph kSmallGlyphs[] = {
    {'A', ".#.#.#####.##.#"},
    {'B', "##.#.###.#.###."},
    {'C', ".###..#..#...##"},
    {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"},
    {'F', "####..##.#..#.."},
    {'G', ".###..#.##.#.##"},
    {'H', "#.##.#####.##.#"},
    {'I', "###.#..#..#.###"},
    {'J', "..#..#..##.#.#."},
    {'K', "#.##.###.#.##.#"},
    {'L', "#..#..#..#..###"},
    {'M', "#.########.##.#"},
    {'N', "##.#.##.##.##.#"},
    {'O', ".#.#.##.##.#.#."},
    {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.###..##"},
    {'R', "##.#.###.#.##.#"},
    {'S', ".###...#...###."},
    {'T', "###.#..#..#..#."},
    {'U', "#.##.##.##.####"},
    {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"},
    {'X', "#.##.#.#.#.##.#"},
    {'Y', "#.##.#.#..#..#."},
    {'Z', "###..#.#.#..###"},
    {'0', "####.##.##.####"},
    {'1', ".#.##..#..#.###"},
    {'2', "##...#.#.#..###"},
    {'3', "##...#.#...###."},
    {'4', "#.##.####..#..#"},
    {'5', "####..##...###."},
    {'6', ".###..####.####"},
    {'7', "###..#.#..#..#."},
    {'8', "####.#####.####"},
    {'9', "####.####..###."},
    {'.', ".............#."},
    {'-', "......###......"},
    {'#', "#.#####.#####.#"},
    {':', "....#.....#...."},
    {'/', "..#..#.#.#..#.."},
    {'!', ".#..#..#.....#."},
};

struct Font {
  int columns, rows;
  const BitmapGlyph* glyphs;
  size_t count;
};

Font FontOf(BitmapFont font) {
  if (font == BitmapFont::Small3x5) return {3, 5, kSmallGlyphs, std::size(kSmallGlyphs)};
  return {5, 7, kLabelGlyphs, std::size(kLabelGlyphs)};
}

// The glyph's set pixels, with the empty columns at both sides trimmed.
struct Shape {
  // The columns from first to first + width - 1 are the ones drawn. Null rows mean that the
  // character has no glyph, which Advance treats differently from a glyph of width 0.
  int first = 0, width = 0;
  const char* rows = nullptr;
};

Shape ShapeOf(const Font& font, char ch) {
  for (size_t i = 0; i < font.count; ++i) {
    if (font.glyphs[i].ch != ch) continue;
    Shape s;
    s.rows = font.glyphs[i].rows;
    const size_t length = std::char_traits<char>::length(s.rows);
    int lo = font.columns, hi = -1;
    for (int r = 0; r < font.rows; ++r) {
      for (int c = 0; c < font.columns; ++c) {
        const size_t at = static_cast<size_t>(r * font.columns + c);
        // Row r, column c is character r * columns + c. The length test makes a string shorter
        // than the grid read as blank instead of running past its end.
        if (at < length && s.rows[at] == '#') {
          lo = std::min(lo, c);
          hi = std::max(hi, c);
        }
      }
    }
    // Letters and digits keep their full cell so that text keeps an even pace.
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (letter && ch != 'I' && ch != '1') {
      lo = 0;
      hi = font.columns - 1;
    }
    s.first = lo;
    s.width = hi >= lo ? hi - lo + 1 : 0;
    return s;
  }
  return {};
}

int Advance(const Font& font, char ch) {
  // A space has no glyph, so without this test it would count as an unknown character and take a
  // full cell. It takes 4 pixels in the large font and 2 in the small, before the gap that callers
  // add.
  if (ch == ' ') return font.columns - 1;
  const Shape s = ShapeOf(font, ch);
  return s.rows == nullptr ? font.columns : s.width;
}

}  // namespace

int BitmapTextWidth(BitmapFont font, std::string_view text) {
  const Font f = FontOf(font);
  int width = 0;
  // Each character brings one pixel of gap, and the last gap is taken off again: KOD in 5 x 7 is 3
  // * 6 - 1 = 17. Empty text returns 0 rather than -1.
  for (char ch : text) width += Advance(f, ch) + 1;
  return text.empty() ? 0 : width - 1;
}

// x is the function's own copy and serves as the pen. Points are handed to plot unclipped, so text
// near an edge can yield positions outside the picture.
void ForEachBitmapPixel(BitmapFont font, int x, int y, std::string_view text,
                        const std::function<void(int, int)>& plot) {
  const Font f = FontOf(font);
  for (char ch : text) {
    const Shape s = ShapeOf(f, ch);
    if (s.rows != nullptr) {
      const size_t length = std::char_traits<char>::length(s.rows);
      for (int r = 0; r < f.rows; ++r) {
        for (int c = 0; c < s.width; ++c) {
          const size_t at = static_cast<size_t>(r * f.columns + s.first + c);
          if (at < length && s.rows[at] == '#') plot(x + c, y + r);
        }
      }
    }
    // Runs for missing glyphs too, and has to step exactly as BitmapTextWidth counts.
    x += Advance(f, ch) + 1;
  }
}

void DrawBitmapText(Picture& picture, BitmapFont font, int x, int y, std::string_view text,
                    uint8_t colour) {
  ForEachBitmapPixel(font, x, y, text, [&](int px, int py) { picture.Set(px, py, colour); });
}

// --- Stroke letters ----------------------------------------------------------

namespace {

using Polyline = std::vector<std::pair<double, double>>;
struct StrokeGlyph {
  double width;
  // y grows downwards from 0 to 6. A line of a single point is a dot, as in '.' and '!'.
  std::vector<Polyline> lines;
};

const std::map<char, StrokeGlyph>& StrokeGlyphs() {
  // Chamfered corners, one grid step deep, give the letters their 90s look.
  static const Polyline kRing = {{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}};
  static const std::map<char, StrokeGlyph> glyphs = {
      {'A', {4, {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}, {{0, 3.2}, {4, 3.2}}}}},
      {'B', {4, {{{0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}}}},
      {'C', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}}},
      {'D', {4, {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}}},
      {'E', {4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}}},
      {'F', {4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}}},
      {'G', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.2}, {2.2, 3.2}}}}},
      {'H', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}}},
      {'I', {0, {{{0, 0}, {0, 6}}}}},
      {'J', {4, {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}}},
      {'K', {4, {{{0, 0}, {0, 6}}, {{0, 3}, {1, 3}, {4, 0}}, {{1, 3}, {4, 6}}}}},
      {'L', {4, {{{0, 0}, {0, 6}, {4, 6}}}}},
      {'M', {5, {{{0, 6}, {0, 0}, {2.5, 2.5}, {5, 0}, {5, 6}}}}},
      {'N', {4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}}},
      {'O', {4, {kRing}}},
      {'P', {4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}}},
      {'R', {4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 5}, {4, 6}}}}},
      {'S', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}}},
      {'T', {4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}}},
      {'U', {4, {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}}},
      {'V', {4, {{{0, 0}, {0, 3}, {2, 6}, {4, 3}, {4, 0}}}}},
      {'W', {5, {{{0, 0}, {0, 6}, {2.5, 3.5}, {5, 6}, {5, 0}}}}},
      {'X', {4, {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}}},
      {'Y', {4, {{{0, 0}, {0, 1.5}, {2, 3.5}, {4, 1.5}, {4, 0}}, {{2, 3.5}, {2, 6}}}}},
      {'Z', {4, {{{0, 0}, {4, 0}, {4, 1}, {0, 5}, {0, 6}, {4, 6}}}}},
      {'0', {4, {kRing, {{1.3, 4.4}, {2.7, 1.6}}}}},
      {'1', {2, {{{0, 1}, {1, 0}, {1, 6}}, {{0, 6}, {2, 6}}}}},
      {'2', {4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}}},
      {'3', {4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1.5, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}}},
      {'4', {4, {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}}},
      {'5', {4, {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}}},
      {'6', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}}},
      {'7', {4, {{{0, 0}, {4, 0}, {4, 1}, {1.5, 6}}}}},
      {'8', {4, {{{1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}}}},
      {'9', {4, {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {4, 3}}}}},
      {'#', {5, {{{1.6, 0.6}, {1.6, 5.4}}, {{3.4, 0.6}, {3.4, 5.4}}, {{0, 2.1}, {5, 2.1}}, {{0, 3.9}, {5, 3.9}}}}},
      {'-', {3, {{{0, 3}, {3, 3}}}}},
      {'.', {0, {{{0, 6}}}}},
      {':', {0, {{{0, 2}}, {{0, 5.5}}}}},
      {'!', {0, {{{0, 0}, {0, 4}}, {{0, 6}}}}},
  };
  return glyphs;
}

// Measured between centre lines, so the stroke's thickness eats into it: at a weight of 0.6, two
// upright sides have 1.6 - 1.2 = 0.4 steps between their ink.
constexpr double kSpacing = 1.6;  // between letters, in grid steps
constexpr double kBlank = 2.4;    // a space, in grid steps

}  // namespace

// Sums the glyph widths with spacing between them, then adds half a stroke at each side. Two
// letters of width 4 at unit 3 and weight 0.6 give 9.6 * 3 + 3.6 = 32.4. Empty text still returns
// the stroke's thickness.
double StrokeText::Measure(std::string_view text, double unit, double weight) {
  const auto& glyphs = StrokeGlyphs();
  double advance = 0;
  for (char ch : text) {
    const auto it = glyphs.find(ch);
    advance += (ch == ' ' || it == glyphs.end() ? kBlank : it->second.width) + kSpacing;
  }
  if (!text.empty()) advance -= kSpacing;
  return advance * unit + 2 * weight * unit;
}

// left and top are the outer edges of the ink, so the pen starts half a stroke inside them. At
// unit 3.4 and weight 0.6 that is 2.04 pixels, and the height is 20.4 + 4.08 = 24.48. The position
// is baked into the segments; moving the text means building it again.
StrokeText::StrokeText(std::string_view text, double left, double top, double unit, double weight)
    : halfWidth_(weight * unit),
      width_(Measure(text, unit, weight)),
      height_(6 * unit + 2 * weight * unit) {
  const auto& glyphs = StrokeGlyphs();
  double penX = left + halfWidth_;
  const double penY = top + halfWidth_;
  for (char ch : text) {
    const auto it = glyphs.find(ch);
    // Same test and same step as in Measure; if they differed, centred text would drift off its
    // place.
    if (ch == ' ' || it == glyphs.end()) {
      penX += (kBlank + kSpacing) * unit;
      continue;
    }
    for (const Polyline& line : it->second.lines) {
      for (size_t i = 0; i < line.size(); ++i) {
        const auto& a = line[i];
        // A dot becomes a segment whose ends coincide, which Query handles as a point.
        const auto& b = line.size() == 1 ? line[i] : line[i + 1];
        segments_.push_back({penX + a.first * unit, penY + a.second * unit, penX + b.first * unit,
                             penY + b.second * unit});
        // Stops after the last pair, since line[i + 1] would otherwise read past the end: three
        // points give 0-1 and 1-2, and then i + 2 is 3.
        if (line.size() == 1 || i + 2 == line.size()) break;
      }
    }
    penX += (it->second.width + kSpacing) * unit;
  }
}

StrokeText::Probe StrokeText::Query(double x, double y) const {
  // With no segments this is the answer: an infinite distance, so a caller that compares it with a
  // stroke width draws nothing.
  Probe best{std::numeric_limits<double>::infinity(), 0, -1};
  for (const Segment& s : segments_) {
    const double dx = s.bx - s.ax, dy = s.by - s.ay;
    const double length2 = dx * dx + dy * dy;
    // t is where the point projects onto the segment, 0 at its start and 1 at its end. Clamping
    // gives round ends: for (0, 0)-(0, 6) and the point (3, 8), 8 / 6 becomes 1, the nearest spot
    // is (0, 6) and the distance about 3.6. A zero length takes t = 0, which avoids the division.
    double t = length2 > 0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double px = x - (s.ax + t * dx), py = y - (s.ay + t * dy);
    const double d = std::sqrt(px * px + py * py);
    if (d < best.distance) {
      best.distance = d;
      // On the centre line itself there is no direction to normalise, so the normal is set to
      // straight up, as y grows downwards.
      if (d > 1e-9) {
        best.nx = px / d;
        best.ny = py / d;
      } else {
        best.nx = 0;
        best.ny = -1;
      }
    }
  }
  return best;
}

}  // namespace mkassets
